#include "telephony/TTelefon.h"

#include <algorithm>

#include "platform/MessageBoxes.h"
#include "platform/core/SerialPort.h"
#include "platform/core/TextCodec.h"

namespace {

// The dialer's texts are English in every language of the program.
const char kOpenWarning[] = "Error opening ";
const char kNotOpened[] = "Not able to open port ";
const char kInitFailed[] = "Error initializing modem ";
const char kDialFailed[] = "Error dialing number ";
const char kControlCharacter[] = "Not able to dial a number that holds a control character.";
const char kAskBefore[] = "About to dial: ";
const char kAskAfter[] = ". Are you sure?";
const char kDialingText[] = "Pick up the receiver.\r\rClick OK to finished phone call...";
const char kDialingCaption[] = "Dialing...";

constexpr char kLineEnd[] = "\r\n";
constexpr char kHangUp[] = "ATH\r\n";

// A line break in a number would end the modem's command early and start
// another one with the rest.
bool HoldsControlCharacter(const std::string& number) {
  return std::any_of(number.begin(), number.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

std::string DialCommand(const std::string& number, TDMethod method) {
  std::string command = "ATDP" + number + kLineEnd;
  if (method == TDMethod::dmTone) command[3] = 'T';
  return command;
}

}  // namespace

QString PortName(TCPort port) { return QStringLiteral("COM%1").arg(static_cast<int>(port) + 1); }

TTelefon::TTelefon(SerialPort& serial, MessageBoxes& boxes, PortDevices devices, QObject* owner)
    : QObject(owner), serial_(serial), boxes_(boxes), devices_(std::move(devices)) {}

TTelefon::~TTelefon() { ClosePort(); }

void TTelefon::Dial() {
  if (HoldsControlCharacter(TelNumber)) {
    ShowError(QString::fromLatin1(kControlCharacter));
    return;
  }
  if (!OpenPort()) {
    ShowError(QString::fromLatin1(kNotOpened));
    return;
  }
  if (!InitStr.empty() && !SendCommand(InitStr + kLineEnd)) {
    ShowError(QString::fromLatin1(kInitFailed));
    ClosePort();
    return;
  }
  const MessageRequest question{
      QString::fromLatin1(kAskBefore) + FromStored(TelNumber) + QString::fromLatin1(kAskAfter),
      QStringLiteral("Confirm"),
      MsgIcon::Question,
      MsgButtons::YesNo,
      std::nullopt,
      MsgResult::Yes};
  if (boxes_.Show(question) != MsgResult::Yes) {
    ClosePort();
    return;
  }
  if (!SendCommand(DialCommand(TelNumber, DMethod))) {
    ShowError(QString::fromLatin1(kDialFailed));
    ClosePort();
    return;
  }
  const MsgResult done =
      boxes_.Show({QString::fromLatin1(kDialingText), QString::fromLatin1(kDialingCaption),
                   MsgIcon::None, MsgButtons::Ok, std::nullopt});
  // A failed hang-up goes unreported: the user holds the handset by now.
  if (done == MsgResult::Ok) SendCommand(kHangUp);
}

bool TTelefon::OpenPort() {
  const QString name = PortName(CPort);
  ClosePort();
  for (;;) {
    if (serial_.Open(devices_(CPort)) == 0) {
      portOpen_ = true;
      return true;
    }
    const MsgResult answer =
        boxes_.Show({QString::fromLatin1(kOpenWarning) + name, QStringLiteral("Warning"),
                     MsgIcon::Warning, MsgButtons::AbortRetry, std::nullopt, MsgResult::Retry});
    if (answer == MsgResult::Abort) return false;
  }
}

void TTelefon::ClosePort() {
  if (!portOpen_) return;
  serial_.Close();
  portOpen_ = false;
}

bool TTelefon::SendCommand(const std::string& text) {
  return portOpen_ && serial_.Write(text) == 0;
}

void TTelefon::ShowError(const QString& text) {
  boxes_.Show({text, QStringLiteral("Error"), MsgIcon::Error, MsgButtons::Ok, std::nullopt});
}
