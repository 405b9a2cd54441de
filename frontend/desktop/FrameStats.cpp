/*
 * Collects frame times in seconds and sums them up as one line in milliseconds. Wall and CPU
 * samples are kept in separate lists, and the CPU part is left out of the report when none were
 * added.
 */
#include "frontend/desktop/FrameStats.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>

namespace tovrin {

double FrameStats::Percentile(double p) const { return PercentileOf(samples_, p); }

double FrameStats::ProcessCpuSeconds() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Takes the list by value because nth_element reorders it.
double FrameStats::PercentileOf(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  // Rounds to the nearest rank: p 0.95 of 300 samples gives index 284. For an even count the
  // median is the upper of the two middle samples, not their mean.
  size_t k = static_cast<size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

double FrameStats::Median() const { return Percentile(0.5); }

double FrameStats::PeakMemoryMiB() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

std::string FrameStats::Report(int width, int height) const {
  char buf[256];
  char cpu[64] = "";
  if (!cpu_.empty()) std::snprintf(cpu, sizeof cpu, "; CPU median %.2f ms", PercentileOf(cpu_, 0.5) * 1000.0);
  std::snprintf(buf, sizeof buf, "render: median %.2f ms, p95 %.2f ms over %zu frames at %dx%d%s; peak memory %.1f MiB",
                Median() * 1000.0, Percentile(0.95) * 1000.0, count(), width, height, cpu, PeakMemoryMiB());
  return buf;
}

}  // namespace tovrin
