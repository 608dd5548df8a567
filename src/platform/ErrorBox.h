#pragma once

#include <QString>
#include <exception>

#include "platform/MessageBoxes.h"
#include "platform/core/AppError.h"

// The error box: the description with a full stop added when it has none,
// the program's title as caption, an error icon and OK.
void ShowErrorBox(MessageBoxes& boxes, const QString& title, const QString& description);

// Every event handler is entered through this, so that no error crosses the
// event loop: a failed step ends the command and the user reads why.
// Returns false when the handler failed.
template <typename Handler>
bool Guarded(MessageBoxes& boxes, const QString& title, Handler&& handler) {
  try {
    handler();
    return true;
  } catch (const AppError& error) {
    ShowErrorBox(boxes, title, error.Description());
  } catch (const std::exception& error) {
    ShowErrorBox(boxes, title, QString::fromLocal8Bit(error.what()));
  }
  return false;
}
