// The dialer's dialogue with the user, over a device that fails on demand.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "DialBoxes.h"
#include "platform/core/FileOps.h"
#include "support/RecordingSerialPort.h"
#include "support/ScriptedMessageBoxes.h"
#include "telephony/PortDevices.h"
#include "telephony/TTelefon.h"

namespace {

const char kDevice[] = "/dev/ttyUSB0";

// Everything the user can tell a box by: caption, text, icon, buttons and the
// button Enter presses.
std::string Look(const MessageRequest& box) {
  static const char* const kIcons[] = {"no icon", "information", "warning", "error", "question"};
  static const char* const kButtons[] = {"OK", "OK/Cancel", "Yes/No", "Abort/Retry"};
  static const char* const kResults[] = {"OK", "Cancel", "Yes", "No", "Abort", "Retry"};
  std::string look = (box.caption + QStringLiteral(": ") + box.text).toStdString() + " [" +
                     kIcons[static_cast<int>(box.icon)] + ", " +
                     kButtons[static_cast<int>(box.buttons)];
  if (box.defaultButton)
    look += std::string(", default ") + kResults[static_cast<int>(*box.defaultButton)];
  if (box.topLeft) look += ", placed";
  return look + "]";
}

const std::string kWarningLook = kWarningCom2 + " [warning, Abort/Retry, default Retry]";
const std::string kQuestionLook = Question("123456") + " [question, Yes/No, default Yes]";
const std::string kDialingLook = kDialingBox + " [no icon, OK]";
const std::string kNotOpenedLook = kNotOpened + " [error, OK]";
const std::string kInitFailedLook = kInitFailed + " [error, OK]";
const std::string kDialFailedLook = kDialFailed + " [error, OK]";

const std::string kOpen = std::string("open ") + kDevice;
const std::string kDial = "write ATDT123456\r\n";
const std::string kHangUp = "write ATH\r\n";

struct DialogueCase {
  const char* name;
  std::string initStr;
  std::deque<int> openResults;
  std::deque<int> writeResults;
  std::deque<MsgResult> answers;  // what the user answers, box by box
  std::vector<std::string> boxes;
  std::vector<std::string> device;  // what was done with it
  bool leftOpen;
};

void PrintTo(const DialogueCase& c, std::ostream* out) { *out << c.name; }

class DialogueTest : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(DialogueTest, EachStepShowsItsBoxAndEndsAsItShould) {
  const DialogueCase& c = GetParam();
  RecordingSerialPort serial;
  serial.openResults = c.openResults;
  serial.writeResults = c.writeResults;
  ScriptedMessageBoxes boxes;
  boxes.answers = c.answers;
  TTelefon telefon(serial, boxes, [](TCPort) { return std::string(kDevice); });
  telefon.InitStr = c.initStr;

  telefon.Dial();

  std::vector<std::string> looks;
  for (const MessageRequest& box : boxes.shown) looks.push_back(Look(box));
  EXPECT_EQ(looks, c.boxes);
  EXPECT_EQ(serial.log, c.device);
  EXPECT_EQ(serial.IsOpen(), c.leftOpen);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DialogueTest,
    ::testing::Values(
        DialogueCase{"Completed",
                     "",
                     {},
                     {},
                     {MsgResult::Yes},
                     {kQuestionLook, kDialingLook},
                     {kOpen, kDial, kHangUp},
                     true},
        DialogueCase{
            "AnsweredNo", "", {}, {}, {MsgResult::No}, {kQuestionLook}, {kOpen, "close"}, false},
        DialogueCase{"OpenAborted",
                     "",
                     {ENOENT},
                     {},
                     {MsgResult::Abort},
                     {kWarningLook, kNotOpenedLook},
                     {kOpen},
                     false},
        DialogueCase{"OpenRetried",
                     "",
                     {EBUSY, EBUSY},
                     {},
                     {MsgResult::Retry, MsgResult::Retry, MsgResult::Yes},
                     {kWarningLook, kWarningLook, kQuestionLook, kDialingLook},
                     {kOpen, kOpen, kOpen, kDial, kHangUp},
                     true},
        DialogueCase{"Initialised",
                     "AT&F",
                     {},
                     {},
                     {MsgResult::Yes},
                     {kQuestionLook, kDialingLook},
                     {kOpen, "write AT&F\r\n", kDial, kHangUp},
                     true},
        DialogueCase{"InitialisationFailed",
                     "AT&F",
                     {},
                     {EIO},
                     {},
                     {kInitFailedLook},
                     {kOpen, "write AT&F\r\n", "close"},
                     false},
        DialogueCase{"DialFailed",
                     "",
                     {},
                     {ETIMEDOUT},
                     {MsgResult::Yes},
                     {kQuestionLook, kDialFailedLook},
                     {kOpen, kDial, "close"},
                     false},
        // Nothing follows a failed hang-up.
        DialogueCase{"HangUpFailed",
                     "",
                     {},
                     {0, ENXIO},
                     {MsgResult::Yes},
                     {kQuestionLook, kDialingLook},
                     {kOpen, kDial, kHangUp},
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialerPortsTest, TheNextDialClosesThePortBeforeOpeningItAgainAndTheEndClosesIt) {
  RecordingSerialPort serial;
  ScriptedMessageBoxes boxes;
  auto telefon =
      std::make_unique<TTelefon>(serial, boxes, [](TCPort) { return std::string(kDevice); });

  boxes.answers = {MsgResult::Yes, MsgResult::Yes};
  telefon->Dial();
  telefon->Dial();
  EXPECT_EQ(serial.log,
            (std::vector<std::string>{kOpen, kDial, kHangUp, "close", kOpen, kDial, kHangUp}));

  telefon.reset();
  EXPECT_EQ(serial.log.back(), "close");
  EXPECT_FALSE(serial.IsOpen());
}

TEST(DialerPortsTest, EachPortOpensItsOwnSerialLineAndTheWarningNamesIt) {
  QTemporaryDir noSettings;
  ASSERT_TRUE(noSettings.isValid());
  const PortDevices devices =
      SettingsPortDevices(noSettings.filePath(QStringLiteral("Kadrel.INI")), SystemFileOps());
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    RecordingSerialPort serial;
    serial.openResults = {ENOENT};
    ScriptedMessageBoxes boxes;
    TTelefon telefon(serial, boxes, devices);
    telefon.CPort = static_cast<TCPort>(n - 1);
    boxes.answers = {MsgResult::Abort};

    telefon.Dial();

    EXPECT_EQ(serial.log, std::vector<std::string>{"open /dev/ttyS" + std::to_string(n - 1)});
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].text.toStdString(), "Error opening COM" + std::to_string(n));
  }
}

}  // namespace
