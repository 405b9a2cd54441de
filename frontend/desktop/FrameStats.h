#pragma once
#include <string>
#include <vector>

namespace tovrin {

// Times of the renderer's frames (drawing and waiting for the GPU, without
// the game's own work) and the process's peak memory, for --stats.
class FrameStats {
 public:
  void Add(double seconds) { samples_.push_back(seconds); }
  size_t count() const { return samples_.size(); }
  double Median() const;
  double Percentile(double p) const;  // p in 0..1
  static double PeakMemoryMiB();
  // One line: "render: median 3.21 ms, p95 4.02 ms over 300 frames at 1080x1920; peak memory 123.4 MiB".
  std::string Report(int width, int height) const;

 private:
  std::vector<double> samples_;
};

}  // namespace tovrin
