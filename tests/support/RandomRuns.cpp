#include "support/RandomRuns.h"

#include <QString>

bool LongRun() { return qEnvironmentVariableIntValue("KADREL_LONG_RUN") != 0; }

std::uint64_t BaseSeed() {
  bool given = false;
  const qulonglong seed = qEnvironmentVariable("KADREL_MODEL_SEED").toULongLong(&given);
  return given ? seed : 20260101;
}
