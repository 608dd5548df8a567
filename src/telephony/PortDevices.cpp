#include "telephony/PortDevices.h"

#include <QFile>

#include "settings/TIniFile.h"

std::string PortDevice(const TIniFile& ini, TCPort port) {
  const QString device =
      ini.ReadString(QString::fromLatin1(kPortsSection), PortName(port), QString());
  if (device.isEmpty()) return "/dev/ttyS" + std::to_string(static_cast<int>(port));
  return QFile::encodeName(device).toStdString();
}

PortDevices SettingsPortDevices(const QString& iniPath, FileOps& files) {
  return [iniPath, &files](TCPort port) { return PortDevice(TIniFile(iniPath, files), port); };
}
