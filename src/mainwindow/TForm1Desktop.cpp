// Files and links opened from the desktop: a vCard or CSV file to import, a
// tel: link to dial, given at start-up or handed over by a later start.

#include <QApplication>
#include <QTimer>
#include <utility>

#include "mainwindow/DesktopRequest.h"
#include "mainwindow/TForm1.h"
#include "platform/MessageBoxes.h"

namespace {

// How often a held request looks whether the window is free again.
constexpr int kHeldRetryMs = 100;

}  // namespace

void TForm1::BringToFront() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

bool TForm1::Busy() const {
  return commandsRunning_ > 0 || QApplication::activeModalWidget() != nullptr;
}

void TForm1::HoldFromDesktop(const DesktopRequest& request) {
  heldFromDesktop_.push_back(request);
  if (!heldTimer_) {
    heldTimer_ = new QTimer(this);
    heldTimer_->setInterval(kHeldRetryMs);
    connect(heldTimer_, &QTimer::timeout, this, [this] { OpenHeldFromDesktop(); });
  }
  heldTimer_->start();
}

void TForm1::OpenHeldFromDesktop() {
  if (Busy()) return;
  heldTimer_->stop();
  // Each one runs to its end before the next; any that come meanwhile are
  // held again behind them.
  std::vector<DesktopRequest> held = std::exchange(heldFromDesktop_, {});
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (Busy() || !heldFromDesktop_.empty()) {
      heldFromDesktop_.insert(heldFromDesktop_.begin(), held.begin() + i, held.end());
      heldTimer_->start();
      return;
    }
    OpenFromDesktop(held[i]);
  }
}

void TForm1::OpenFromDesktop(const DesktopRequest& request) {
  if (Busy() || !heldFromDesktop_.empty()) {
    HoldFromDesktop(request);
    return;
  }
  BringToFront();
  switch (request.kind) {
    case DesktopRequest::Import:
      ImportFromDesktop(request.file);
      return;
    case DesktopRequest::Dial:
      Run([this, &request] { DialNumber(request.number); });
      return;
    case DesktopRequest::Refused:
      break;
  }
  platform_.messages.Show({request.error, Title(), MsgIcon::Warning, MsgButtons::Ok, std::nullopt});
}
