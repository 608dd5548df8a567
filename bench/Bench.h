#pragma once

#include <QString>
#include <chrono>
#include <cstdio>
#include <functional>

// Shared by the benchmark groups: timing, best of several, and the one output
// line per operation.
struct BenchContext {
  int n;            // number of contacts
  QString workDir;  // a fresh temporary folder, with a trailing separator
  int repeats;      // best of this many
};

// Runs setup (untimed) then body (timed) `repeats` times; returns the best
// time in seconds.
inline double BestOf(int repeats, const std::function<void()>& setup,
                     const std::function<void()>& body) {
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) {
    setup();
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (took.count() < best) best = took.count();
  }
  return best;
}

inline void PrintLine(const char* operation, int n, double ours, double baseline) {
  std::printf("%s n=%d ours=%.6f baseline=%.6f ratio=%.3f\n", operation, n, ours, baseline,
              baseline > 0 ? ours / baseline : 0.0);
  std::fflush(stdout);
}

// Each group lives in its own file.
void RunStoreBenchmarks(const BenchContext& context);
void RunMainWindowBenchmarks(const BenchContext& context);
void RunPanelBenchmarks(const BenchContext& context);
void RunOutputBenchmarks(const BenchContext& context);
void RunExchangeBenchmarks(const BenchContext& context);
void RunConcurrencyBenchmarks(const BenchContext& context);
void RunSyncBenchmarks(const BenchContext& context);
