// Files and links opened from the desktop: a vCard or CSV file to import, a
// tel: link to dial, given at start-up or handed over by a later start.

#include "mainwindow/DesktopRequest.h"
#include "mainwindow/TForm1.h"
#include "platform/MessageBoxes.h"

void TForm1::BringToFront() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void TForm1::OpenFromDesktop(const DesktopRequest& request) {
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
