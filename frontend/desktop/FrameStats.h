#pragma once
#include <string>
#include <vector>

namespace tovrin {

// Times of the renderer's frames (drawing and waiting for the GPU, without
// the game's own work) and the process's peak memory, for --stats.
class FrameStats {
 public:
  void Add(double seconds) { samples_.push_back(seconds); }
  // The CPU time all of the process's threads spent in the same frame (a
  // software renderer draws on them); steadier than wall time on a busy machine.
  void AddCpu(double seconds) { cpu_.push_back(seconds); }
  // CPU seconds used by the whole process so far.
  static double ProcessCpuSeconds();
  size_t count() const { return samples_.size(); }
  double Median() const;
  double Percentile(double p) const;  // p in 0..1
  static double PeakMemoryMiB();
  // One line: "render: median 3.21 ms, p95 4.02 ms over 300 frames at 1080x1920; peak memory 123.4 MiB",
  // with "; CPU median 5.10 ms" before the memory when CPU times were added.
  std::string Report(int width, int height) const;

 private:
  static double PercentileOf(std::vector<double> v, double p);
  std::vector<double> samples_, cpu_;
};

}  // namespace tovrin
