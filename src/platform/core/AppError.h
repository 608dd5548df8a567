#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the program: a failed file, settings or conversion
// step throws it with the description the user reads in the error box.
class AppError : public std::runtime_error {
 public:
  explicit AppError(const QString& description)
      : std::runtime_error(description.toStdString()), description_(description) {}

  const QString& Description() const { return description_; }

 private:
  QString description_;
};

// An error from a failed system call: the description is the system's text
// for errno, followed by the file the step worked on.
AppError SystemError(int errnoValue, const QString& fileName);
