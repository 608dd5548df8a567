#pragma once

#include <sys/resource.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

// Shared by the benchmark groups: timing, best of several, and the one output
// line per operation.
struct BenchContext {
  int n;            // number of contacts
  QString workDir;  // a fresh temporary folder, with a trailing separator
  int repeats;      // best of this many
};

// One operation's cost: the wall time and the CPU time (every thread's, user
// and system) of its best run, and the most resident memory it added over
// what the process held as it began, in any run.
struct Timing {
  double wall = 0;
  double cpu = 0;
  double peakMiB = 0;
};

// A figure made of others (a command with one step done another way): the
// times add up, the memory is the larger.
inline Timing operator+(const Timing& a, const Timing& b) {
  return {a.wall + b.wall, a.cpu + b.cpu, std::max(a.peakMiB, b.peakMiB)};
}
inline Timing operator-(const Timing& a, const Timing& b) {
  return {a.wall - b.wall, a.cpu - b.cpu, std::max(a.peakMiB, b.peakMiB)};
}

namespace bench_detail {

inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// "VmHWM" or "VmRSS" of this process, in KiB.
inline long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::stol(line.substr(length + 1));
  }
  return 0;
}

// Brings the high-water mark of resident memory down to what is resident
// now, so that the next reading is the peak of what follows alone.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace bench_detail

// Runs setup (untimed) then body (timed) `repeats` times.
inline Timing Measure(int repeats, const std::function<void()>& setup,
                      const std::function<void()>& body) {
  Timing best{1e30, 0, 0};
  for (int i = 0; i < repeats; ++i) {
    setup();
    const long residentBefore = bench_detail::StatusKiB("VmRSS");
    bench_detail::ResetPeak();
    const double cpuBefore = bench_detail::CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = bench_detail::CpuSeconds() - cpuBefore;
    const long peak = bench_detail::StatusKiB("VmHWM") - residentBefore;
    best.peakMiB = std::max(best.peakMiB, peak / 1024.0);
    if (took.count() < best.wall) {
      best.wall = took.count();
      best.cpu = cpu;
    }
  }
  return best;
}

inline void PrintLine(const char* operation, int n, const Timing& ours, const Timing& baseline) {
  std::printf(
      "%s n=%d ours=%.6f baseline=%.6f ratio=%.3f ours_cpu=%.6f baseline_cpu=%.6f "
      "ours_peak_mib=%.1f baseline_peak_mib=%.1f\n",
      operation, n, ours.wall, baseline.wall, baseline.wall > 0 ? ours.wall / baseline.wall : 0.0,
      ours.cpu, baseline.cpu, ours.peakMiB, baseline.peakMiB);
  std::fflush(stdout);
}

// Each group lives in its own file.
void RunStoreBenchmarks(const BenchContext& context);
void RunMainWindowBenchmarks(const BenchContext& context);
// The child that the start-up line times: the windows over the book in
// `dir`, until they are shown and idle.
int RunStartupChild(const QString& dir);
void RunPanelBenchmarks(const BenchContext& context);
void RunOutputBenchmarks(const BenchContext& context);
void RunExchangeBenchmarks(const BenchContext& context);
void RunConcurrencyBenchmarks(const BenchContext& context);
void RunSyncBenchmarks(const BenchContext& context);
