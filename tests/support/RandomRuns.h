#pragma once

#include <cstdint>

// The random runs' length and start: KADREL_LONG_RUN=1 runs them far longer,
// KADREL_MODEL_SEED=N starts them from another seed, so that a failure seen
// once can be run again.
bool LongRun();
std::uint64_t BaseSeed();
