#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// Xvfb on a display number it picks itself, so that it never meets another
// X server on this machine, and, when a test asks, a window manager on it.
// Both end with the object, or with the test program should it crash.
class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  ~VirtualDisplay();

  // Nothing when it runs; otherwise why not.
  std::optional<QString> Start(const QString& screen = QStringLiteral("640x480x24"));
  // Starts `program` (a window manager, found on the PATH) on the display
  // and waits until it has taken the screen, as the EWMH says a window
  // manager announces itself. Nothing when it runs; otherwise why not.
  std::optional<QString> StartWindowManager(const QString& program);

  // The system's environment with this display, and Qt told to use it; the
  // window manager's settings are read from (and written to) a folder of
  // this object's own.
  QProcessEnvironment Environment() const;

  // The output of xprop run with these arguments on this display, or
  // nothing when it could not be run.
  std::optional<QString> Xprop(const QStringList& arguments) const;

 private:
  void Stop(QProcess& process);

  QProcess server_;
  QProcess manager_;
  QString display_;
  std::unique_ptr<QTemporaryDir> home_;
};
