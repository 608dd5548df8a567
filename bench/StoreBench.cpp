#include "Bench.h"

void RunStoreBenchmarks(const BenchContext&) {}
