#pragma once

#include <QString>
#include <string>

#include "telephony/TTelefon.h"

class FileOps;
class TIniFile;

// The section of the settings file that points a port at another device:
//   [Ports]
//   COM2=/dev/ttyACM0
inline constexpr char kPortsSection[] = "Ports";

// The device of `port`: its key COM1 to COM6 in the section Ports when that
// is set, else the serial line of the same rank, /dev/ttyS0 to /dev/ttyS5.
std::string PortDevice(const TIniFile& ini, TCPort port);

// PortDevice over the settings file at `iniPath`, read afresh at each call.
PortDevices SettingsPortDevices(const QString& iniPath, FileOps& files);
