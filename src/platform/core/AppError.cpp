#include "platform/core/AppError.h"

#include <cstring>

AppError SystemError(int errnoValue, const QString& fileName) {
  return AppError(QString::fromLocal8Bit(std::strerror(errnoValue)) + QStringLiteral(": ") +
                  fileName);
}
