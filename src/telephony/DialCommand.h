#pragma once

#include <string>
#include <vector>

#include "telephony/TTelefon.h"

struct TContactRecord;
class TIniFile;

// The numbers a dial offers: those present in the order phone, fax, mobile,
// as stored. A number is present when it is not empty; blanks alone count.
std::vector<std::string> NumbersToDial(const TContactRecord& record);

struct DialSettings {
  TCPort port;
  TDMethod method;
};

// The port and dial method of the next dial, read from the settings at each
// dial: ComPort 1 to 6 picks that port and any other value keeps `current`;
// ConectMethod "dmPulse" dials pulse, any other value tone.
DialSettings ReadDialSettings(const TIniFile& ini, TCPort current);
