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

// A change that was made, but that the system could not confirm is on disk:
// the folder's entries failed to sync after a rename or a removal. The caller
// must take the change as done.
class UnconfirmedError : public AppError {
 public:
  using AppError::AppError;
};

// An error from a failed system call: the description is the system's text
// for errno, followed by the file the step worked on.
AppError SystemError(int errnoValue, const QString& fileName);
