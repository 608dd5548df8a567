#include "Bench.h"

void RunMainWindowBenchmarks(const BenchContext&) {}
