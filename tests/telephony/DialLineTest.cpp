// The dialer over the real device calls, on a pseudo-terminal whose far end
// plays the modem. Its terminal end starts as a serial port does, with output
// processing and echo on, so what reaches the far end is what a modem gets.

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <deque>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DialBoxes.h"
#include "PseudoTerminal.h"
#include "platform/core/FileOps.h"
#include "platform/core/SerialPort.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/Unprivileged.h"
#include "telephony/PortDevices.h"
#include "telephony/TTelefon.h"

namespace {

using std::chrono::milliseconds;

// Short, so that a stopped line gives up quickly.
constexpr milliseconds kWriteBound{200};
constexpr milliseconds kDrainBound{100};

const std::string kCompletedDial = "ATDT123456\r\nATH\r\n";

class DialLineTest : public ::testing::Test {
 protected:
  DialLineTest() : device(line.Path()) {
    telefon = std::make_unique<TTelefon>(serial, boxes, [this](TCPort port) {
      asked.push_back(port);
      return device;
    });
  }

  // What had reached the modem when each box came up; at the "Dialing..."
  // box it waits for `dialBytes` bytes.
  void RecordSentAtEachBox(std::size_t dialBytes) {
    boxes.onShow = [this, dialBytes](const MessageRequest& box) {
      sentAtBox.push_back(line.Received(box.caption == "Dialing..." ? dialBytes : 0));
    };
  }

  PseudoTerminal line;
  PosixSerialPort serial{kWriteBound, kDrainBound};
  ScriptedMessageBoxes boxes;
  std::string device;  // what the port stands for
  std::vector<TCPort> asked;
  std::vector<std::string> sentAtBox;
  std::unique_ptr<TTelefon> telefon;
};

void ExpectSameSettings(const struct termios& actual, const struct termios& expected) {
  EXPECT_EQ(actual.c_iflag, expected.c_iflag);
  EXPECT_EQ(actual.c_oflag, expected.c_oflag);
  EXPECT_EQ(actual.c_cflag, expected.c_cflag);
  EXPECT_EQ(actual.c_lflag, expected.c_lflag);
  EXPECT_TRUE(
      std::equal(std::begin(actual.c_cc), std::end(actual.c_cc), std::begin(expected.c_cc)));
  EXPECT_EQ(cfgetispeed(&actual), cfgetispeed(&expected));
  EXPECT_EQ(cfgetospeed(&actual), cfgetospeed(&expected));
}

// A line that takes a few bytes at a time: its far end has not read for a
// while, so a write puts only the first bytes through and the rest must wait
// until the modem reads.
enum class Line { Ready, NearlyFull };

struct BytesCase {
  const char* name;
  TDMethod method;
  std::string number;
  std::string dial;
  Line line = Line::Ready;
};

void PrintTo(const BytesCase& c, std::ostream* out) { *out << c.name; }

class DialBytesTest : public DialLineTest, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(DialBytesTest, TheModemGetsTheDialCommandAfterTheQuestionAndTheHangUpAfterOk) {
  const BytesCase& c = GetParam();
  telefon->DMethod = c.method;
  telefon->TelNumber = c.number;
  RecordSentAtEachBox(c.dial.size());
  if (c.line == Line::NearlyFull) {
    boxes.onShow = [this, record = boxes.onShow](const MessageRequest& box) {
      record(box);
      if (box.caption != "Confirm") return;
      line.FillLeavingRoom(5);
      line.ReadSlowlyAfter(milliseconds(50));
    };
  }

  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon->Dial();

  EXPECT_EQ(Briefs(boxes.shown), (std::vector<std::string>{Question(c.number), kDialingBox}));
  EXPECT_EQ(sentAtBox, (std::vector<std::string>{"", c.dial}));
  EXPECT_EQ(line.Received(5), "ATH\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DialBytesTest,
    ::testing::Values(BytesCase{"Tone", TDMethod::dmTone, "123456", "ATDT123456\r\n"},
                      BytesCase{"Pulse", TDMethod::dmPulse, "123456", "ATDP123456\r\n"},
                      BytesCase{"BlanksAndDots", TDMethod::dmTone, "0 21.555 12",
                                "ATDT0 21.555 12\r\n"},
                      BytesCase{"OnlyBlanks", TDMethod::dmPulse, "  ", "ATDP  \r\n"},
                      BytesCase{"Empty", TDMethod::dmTone, "", "ATDT\r\n"},
                      BytesCase{"ALineThatTakesAFewBytesAtATime", TDMethod::dmTone, "123456",
                                "ATDT123456\r\n", Line::NearlyFull}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialLineTest, TheInitialisationCommandGoesOutBeforeTheQuestion) {
  telefon->InitStr = "ATZ";
  RecordSentAtEachBox(12);

  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon->Dial();

  EXPECT_EQ(sentAtBox, (std::vector<std::string>{"ATZ\r\n", "ATDT123456\r\n"}));
  EXPECT_EQ(line.Received(5), "ATH\r\n");
}

TEST_F(DialLineTest, AnsweringNoSendsNothingAndGivesTheLineBackAsItWas) {
  const struct termios before = line.Settings();
  boxes.answers = {MsgResult::No};

  telefon->Dial();

  EXPECT_EQ(Briefs(boxes.shown), std::vector<std::string>{Question("123456")});
  EXPECT_EQ(line.Received(), "");
  EXPECT_FALSE(line.Held());
  ExpectSameSettings(line.Settings(), before);
}

TEST_F(DialLineTest, ACompletedDialKeepsThePortUntilTheNextDialOrTheEnd) {
  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon->Dial();
  EXPECT_EQ(line.Received(kCompletedDial.size()), kCompletedDial);
  EXPECT_TRUE(line.Held());

  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon->Dial();
  EXPECT_EQ(line.Received(kCompletedDial.size()), kCompletedDial);
  EXPECT_TRUE(line.Held());

  telefon.reset();
  EXPECT_FALSE(line.Held());
}

// Root opens a device however exclusive it is, so this runs as nobody.
TEST_F(DialLineTest, NoOtherProgramOpensThePortWhileItIsHeldAndTheProgramItselfReopensIt) {
  if (RunUnprivilegedIfRoot()) return;
  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon->Dial();
  const int other = ::open(line.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const int error = errno;
  EXPECT_LT(other, 0);
  EXPECT_EQ(error, EBUSY);
  if (other >= 0) ::close(other);

  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon->Dial();
  EXPECT_EQ(line.Received(2 * kCompletedDial.size()), kCompletedDial + kCompletedDial);

  telefon.reset();
  const int later = ::open(line.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(later, 0);
  if (later >= 0) ::close(later);
}

TEST_F(DialLineTest, SpeedFormatAndFlowControlStayAsSetAndAllComesBackAtClose) {
  struct termios chosen = line.Settings();
  ASSERT_EQ(cfsetispeed(&chosen, B2400), 0);
  ASSERT_EQ(cfsetospeed(&chosen, B2400), 0);
  chosen.c_cflag |= CRTSCTS;
  chosen.c_iflag |= IXOFF;
  ASSERT_EQ(::tcsetattr(line.Terminal(), TCSANOW, &chosen), 0);
  const struct termios before = line.Settings();
  std::optional<struct termios> during;
  boxes.onShow = [&](const MessageRequest&) { during = line.Settings(); };

  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon->Dial();

  ASSERT_TRUE(during);
  EXPECT_EQ(during->c_cflag, before.c_cflag);
  EXPECT_EQ(during->c_iflag, before.c_iflag);
  EXPECT_EQ(cfgetospeed(&*during), B2400);
  telefon.reset();
  ExpectSameSettings(line.Settings(), before);
}

TEST_F(DialLineTest, TheModemsRepliesAreNotSentBackToIt) {
  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon->Dial();
  ASSERT_EQ(line.Received(kCompletedDial.size()), kCompletedDial);

  ASSERT_EQ(::write(line.Modem(), "OK\n", 3), 3);
  // Once the reply can be read at the terminal end, the line discipline has
  // handled it, echo included.
  pollfd terminal{line.Terminal(), POLLIN, 0};
  ASSERT_EQ(::poll(&terminal, 1, 5000), 1);
  char reply[16];
  EXPECT_EQ(::read(line.Terminal(), reply, sizeof reply), 3);

  pollfd modem{line.Modem(), POLLIN, 0};
  EXPECT_EQ(::poll(&modem, 1, 200), 0);
  EXPECT_EQ(line.Received(), "");
}

struct StoppedCase {
  const char* name;
  std::string initStr;
  std::deque<MsgResult> answers;
  std::vector<std::string> boxes;
};

void PrintTo(const StoppedCase& c, std::ostream* out) { *out << c.name; }

class StoppedLineTest : public DialLineTest, public ::testing::WithParamInterface<StoppedCase> {};

// The output stays suspended, as after the modem's XOFF or a CTS held low.
TEST_P(StoppedLineTest, AWriteTheLineNeverTakesEndsInTheErrorAndThePortIsGivenUp) {
  const StoppedCase& c = GetParam();
  telefon->InitStr = c.initStr;
  boxes.answers = c.answers;
  ASSERT_EQ(::tcflow(line.Terminal(), TCOOFF), 0);

  telefon->Dial();

  EXPECT_EQ(Briefs(boxes.shown), c.boxes);
  EXPECT_FALSE(line.Held());
  ASSERT_EQ(::tcflow(line.Terminal(), TCOON), 0);
  EXPECT_EQ(line.Received(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Writes, StoppedLineTest,
    ::testing::Values(StoppedCase{"Dial", "", {MsgResult::Yes}, {Question("123456"), kDialFailed}},
                      StoppedCase{"Initialisation", "ATZ", {}, {kInitFailed}}),
    [](const auto& info) { return std::string(info.param.name); });

struct HangUpCase {
  const char* name;
  const char* caption;  // the box during which the modem goes away
  std::vector<std::string> boxes;
};

void PrintTo(const HangUpCase& c, std::ostream* out) { *out << c.name; }

class FarEndGoneTest : public DialLineTest, public ::testing::WithParamInterface<HangUpCase> {};

TEST_P(FarEndGoneTest, AModemThatGoesAwayIsAFailedWriteNeverACrash) {
  const HangUpCase& c = GetParam();
  boxes.onShow = [&](const MessageRequest& box) {
    if (box.caption == c.caption) line.HangUp();
  };

  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon->Dial();

  EXPECT_EQ(Briefs(boxes.shown), c.boxes);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FarEndGoneTest,
    ::testing::Values(
        HangUpCase{"BeforeTheDialCommand", "Confirm", {Question("123456"), kDialFailed}},
        // The hang-up's result is ignored.
        HangUpCase{"BeforeTheHangUp", "Dialing...", {Question("123456"), kDialingBox}}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Blocker { Missing, NotATerminal, LockedByAnother };

struct OpenCase {
  const char* name;
  Blocker blocker;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class PortNotOpenedTest : public DialLineTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(PortNotOpenedTest, TheWarningOffersRetryUntilAbortThenTheErrorAndNothingIsSent) {
  switch (GetParam().blocker) {
    case Blocker::Missing:
      device = "/dev/kadrel-no-such-modem";
      break;
    case Blocker::NotATerminal:
      device = "/dev/null";
      break;
    case Blocker::LockedByAnother:
      ASSERT_EQ(::flock(line.Terminal(), LOCK_EX | LOCK_NB), 0);
      break;
  }
  boxes.answers = {MsgResult::Retry, MsgResult::Abort};

  telefon->Dial();

  EXPECT_EQ(Briefs(boxes.shown),
            (std::vector<std::string>{kWarningCom2, kWarningCom2, kNotOpened}));
  EXPECT_EQ(asked, (std::vector<TCPort>{TCPort::COM2, TCPort::COM2}));
  EXPECT_EQ(line.Received(), "");
}

INSTANTIATE_TEST_SUITE_P(Devices, PortNotOpenedTest,
                         ::testing::Values(OpenCase{"Missing", Blocker::Missing},
                                           OpenCase{"NotATerminal", Blocker::NotATerminal},
                                           OpenCase{"LockedByAnother", Blocker::LockedByAnother}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialLineTest, RetryDialsOnceTheOtherProgramHasLetGo) {
  ASSERT_EQ(::flock(line.Terminal(), LOCK_EX | LOCK_NB), 0);
  boxes.answers = {MsgResult::Retry, MsgResult::Yes};
  boxes.onShow = [&](const MessageRequest& box) {
    if (box.caption == "Warning") ::flock(line.Terminal(), LOCK_UN);
  };

  telefon->Dial();

  EXPECT_EQ(Briefs(boxes.shown),
            (std::vector<std::string>{kWarningCom2, Question("123456"), kDialingBox}));
  EXPECT_EQ(line.Received(kCompletedDial.size()), kCompletedDial);
}

class ControlCharacterTest : public DialLineTest,
                             public ::testing::WithParamInterface<std::string> {};

TEST_P(ControlCharacterTest, ANumberWithAControlCharacterIsRefusedBeforeThePortIsOpened) {
  telefon->TelNumber = GetParam();

  telefon->Dial();

  EXPECT_EQ(Briefs(boxes.shown), std::vector<std::string>{kControlCharacter});
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(line.Held());
  EXPECT_EQ(line.Received(), "");
}

INSTANTIATE_TEST_SUITE_P(Numbers, ControlCharacterTest,
                         ::testing::Values("123\r\nATH", "555\n", "\t555",
                                           "55\x7f"
                                           "5",
                                           std::string("55\0"
                                                       "5",
                                                       4)));

void PutSettings(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
            static_cast<qint64>(bytes.size()));
}

TEST(DialPortsTest, EachDialLooksThePortsDeviceUpInTheSettingsAfresh) {
  PseudoTerminal first;
  PseudoTerminal second;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString settings = dir.filePath(QStringLiteral("Kadrel.INI"));
  PosixSerialPort serial(kWriteBound, kDrainBound);
  ScriptedMessageBoxes boxes;
  TTelefon telefon(serial, boxes, SettingsPortDevices(settings, SystemFileOps()));

  PutSettings(settings, "[Preferences]\r\nComPort=2\r\n[Ports]\r\nCOM2=" + first.Path() + "\r\n");
  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon.Dial();
  EXPECT_EQ(first.Received(kCompletedDial.size()), kCompletedDial);

  PutSettings(settings, "[Ports]\r\nCOM2=" + second.Path() + "\r\n");
  boxes.answers.push_back(MsgResult::Yes);  // yes, dial it
  telefon.Dial();
  EXPECT_EQ(second.Received(kCompletedDial.size()), kCompletedDial);
  EXPECT_EQ(first.Received(), "");
  EXPECT_FALSE(first.Held());
}

}  // namespace
