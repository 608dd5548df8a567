// What the dial command takes from the contact and from the settings file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/TIniFile.h"
#include "store/TContactRecord.h"
#include "telephony/DialCommand.h"
#include "telephony/PortDevices.h"

namespace {

// A settings file built byte by byte; without bytes there is no file.
class SettingsFile {
 public:
  explicit SettingsFile(const std::optional<std::string>& bytes) {
    EXPECT_TRUE(dir_.isValid());
    if (!bytes) return;
    QFile file(Path());
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes->data(), static_cast<qint64>(bytes->size())),
              static_cast<qint64>(bytes->size()));
  }
  QString Path() const { return dir_.filePath(QStringLiteral("Kadrel.INI")); }

 private:
  QTemporaryDir dir_;
};

struct NumbersCase {
  const char* name;
  std::string phone, fax, mobile;
  std::vector<std::string> numbers;
};

void PrintTo(const NumbersCase& c, std::ostream* out) { *out << c.name; }

class NumbersToDialTest : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(NumbersToDialTest, PresentNumbersComeInTheOrderPhoneFaxMobileAsStored) {
  const NumbersCase& c = GetParam();
  TContactRecord record;
  record.Name.assign("Ann Lee");
  record.Phone.assign(c.phone);
  record.Fax.assign(c.fax);
  record.Mobile.assign(c.mobile);

  EXPECT_EQ(NumbersToDial(record), c.numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, NumbersToDialTest,
    ::testing::Values(
        NumbersCase{"None", "", "", "", {}},
        NumbersCase{"OnlyMobile", "", "", "912 345 678", {"912 345 678"}},
        NumbersCase{"FaxAndMobile", "", "21 555 01", "912.345.678", {"21 555 01", "912.345.678"}},
        NumbersCase{"AllThree", "21 555 00", "21 555 01", "912", {"21 555 00", "21 555 01", "912"}},
        // Blanks alone still make a number; bytes stay as stored.
        NumbersCase{"BlanksAndAccents", "   ", "", "N\xBA 5", {"   ", "N\xBA 5"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SettingsCase {
  const char* name;
  std::optional<std::string> file;
  TCPort current;
  TCPort port;
  TDMethod method;
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class DialSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(DialSettingsTest, ComPortOneToSixPicksThePortAndOnlyDmPulseDialsPulse) {
  const SettingsCase& c = GetParam();
  const SettingsFile file(c.file);

  const DialSettings settings = ReadDialSettings(TIniFile(file.Path()), c.current);

  EXPECT_EQ(settings.port, c.port);
  EXPECT_EQ(settings.method, c.method);
}

std::string Preferences(const std::string& lines) { return "[Preferences]\r\n" + lines; }

INSTANTIATE_TEST_SUITE_P(
    Files, DialSettingsTest,
    ::testing::Values(
        // Absent keys read as their defaults, 2 and "dmTone".
        SettingsCase{"NoFile", std::nullopt, TCPort::COM5, TCPort::COM2, TDMethod::dmTone},
        SettingsCase{"Com1Pulse", Preferences("ComPort=1\r\nConectMethod=dmPulse\r\n"),
                     TCPort::COM2, TCPort::COM1, TDMethod::dmPulse},
        SettingsCase{"Com5", Preferences("ComPort=5\r\n"), TCPort::COM2, TCPort::COM5,
                     TDMethod::dmTone},
        SettingsCase{"Com6", Preferences("ComPort=6\r\nConectMethod=dmTone\r\n"), TCPort::COM2,
                     TCPort::COM6, TDMethod::dmTone},
        SettingsCase{"Hexadecimal", Preferences("ComPort=0x3\r\n"), TCPort::COM1, TCPort::COM3,
                     TDMethod::dmTone},
        SettingsCase{"NineKeepsThePort", Preferences("ComPort=9\r\n"), TCPort::COM4, TCPort::COM4,
                     TDMethod::dmTone},
        SettingsCase{"ZeroKeepsThePort", Preferences("ComPort=0\r\n"), TCPort::COM6, TCPort::COM6,
                     TDMethod::dmTone},
        SettingsCase{"NotANumberIsTwo", Preferences("ComPort=abc\r\n"), TCPort::COM6, TCPort::COM2,
                     TDMethod::dmTone},
        SettingsCase{"PulseWithBlanks", Preferences("ConectMethod=  dmPulse \r\n"), TCPort::COM2,
                     TCPort::COM2, TDMethod::dmPulse},
        SettingsCase{"PulseInOtherCaseIsTone", Preferences("ConectMethod=dmpulse\r\n"),
                     TCPort::COM2, TCPort::COM2, TDMethod::dmTone},
        SettingsCase{"KeysOutsidePreferencesCountNot",
                     "[Ports]\r\nComPort=4\r\nConectMethod=dmPulse\r\n", TCPort::COM2, TCPort::COM2,
                     TDMethod::dmTone}),
    [](const auto& info) { return std::string(info.param.name); });

struct DeviceCase {
  const char* name;
  std::optional<std::string> file;
  TCPort port;
  std::string device;
};

void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.name; }

class PortDeviceTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(PortDeviceTest, APortIsItsSerialLineUnlessThePortsSectionPointsItElsewhere) {
  const DeviceCase& c = GetParam();
  const SettingsFile file(c.file);

  EXPECT_EQ(PortDevice(TIniFile(file.Path()), c.port), c.device);
}

const std::string kPorts = "[Preferences]\r\nCOM2=/dev/ttyACM1\r\n[Ports]\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, PortDeviceTest,
    ::testing::Values(
        DeviceCase{"NoFileCom1", std::nullopt, TCPort::COM1, "/dev/ttyS0"},
        DeviceCase{"NoFileCom6", std::nullopt, TCPort::COM6, "/dev/ttyS5"},
        DeviceCase{"UsbModem", kPorts + "COM2=/dev/ttyACM0\r\n", TCPort::COM2, "/dev/ttyACM0"},
        DeviceCase{"OtherPortsKeepTheirLine", kPorts + "COM2=/dev/ttyACM0\r\n", TCPort::COM3,
                   "/dev/ttyS2"},
        DeviceCase{"AnyLetterCase", "[ports]\r\ncom5=/dev/ttyUSB0\r\n", TCPort::COM5,
                   "/dev/ttyUSB0"},
        DeviceCase{"QuotedWithBlanks", kPorts + "COM4= \"/dev/my modem\" \r\n", TCPort::COM4,
                   "/dev/my modem"},
        DeviceCase{"EmptyIsTheLine", kPorts + "COM2=\r\n", TCPort::COM2, "/dev/ttyS1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
