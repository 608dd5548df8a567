#include "telephony/DialCommand.h"

#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"
#include "store/TContactRecord.h"

std::vector<std::string> NumbersToDial(const TContactRecord& record) {
  std::vector<std::string> numbers;
  for (const std::string_view number :
       {record.Phone.value(), record.Fax.value(), record.Mobile.value()}) {
    if (!number.empty()) numbers.emplace_back(number);
  }
  return numbers;
}

DialSettings ReadDialSettings(const TIniFile& ini, TCPort current) {
  const int number = Settings::ReadNumber(ini, Settings::ComPort);
  const TCPort port = number >= 1 && number <= 6 ? static_cast<TCPort>(number - 1) : current;
  const bool pulse = Settings::ReadText(ini, Settings::ConectMethod) == QStringLiteral("dmPulse");
  return {port, pulse ? TDMethod::dmPulse : TDMethod::dmTone};
}
