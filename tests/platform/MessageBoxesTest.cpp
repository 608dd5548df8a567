// The real message box: what Enter, Esc, the close box and a click answer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>
#include <ostream>

#include "platform/MessageBoxes.h"

namespace {

enum class Act { Enter, Escape, CloseBox, ClickAbort };

struct AnswerCase {
  const char* name;
  MsgButtons buttons;
  std::optional<MsgResult> defaultButton;
  Act act;
  MsgResult answer;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class MessageBoxAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

void Perform(QMessageBox& box, Act act) {
  switch (act) {
    case Act::Enter:
      QTest::keyClick(&box, Qt::Key_Return);
      break;
    case Act::Escape:
      QTest::keyClick(&box, Qt::Key_Escape);
      break;
    case Act::CloseBox:
      box.close();
      break;
    case Act::ClickAbort:
      box.button(QMessageBox::Abort)->click();
      break;
  }
}

TEST_P(MessageBoxAnswerTest, TheBoxAnswersWhatTheUserMeant) {
  const AnswerCase& c = GetParam();
  bool stuck = false;
  QTimer user;
  user.setInterval(10);
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    user.stop();
    Perform(*box, c.act);
    // A key the box ignores would leave it open for ever.
    QTimer::singleShot(2000, box, [&stuck, box] {
      stuck = true;
      box->done(QMessageBox::Cancel);
    });
  });
  user.start();

  MessageRequest request{QStringLiteral("text"), QStringLiteral("caption"),
                         MsgIcon::Warning,       c.buttons,
                         std::nullopt,           c.defaultButton};
  const MsgResult answer = QtMessageBoxes().Show(request);

  EXPECT_FALSE(stuck);
  EXPECT_EQ(answer, c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxAnswerTest,
    ::testing::Values(AnswerCase{"AbortRetryEnterIsRetry", MsgButtons::AbortRetry, MsgResult::Retry,
                                 Act::Enter, MsgResult::Retry},
                      AnswerCase{"AbortRetryEscapeIsRetry", MsgButtons::AbortRetry,
                                 MsgResult::Retry, Act::Escape, MsgResult::Retry},
                      AnswerCase{"AbortRetryCloseBoxIsRetry", MsgButtons::AbortRetry,
                                 MsgResult::Retry, Act::CloseBox, MsgResult::Retry},
                      AnswerCase{"AbortRetryClickAbortIsAbort", MsgButtons::AbortRetry,
                                 MsgResult::Retry, Act::ClickAbort, MsgResult::Abort},
                      AnswerCase{"YesNoEnterIsYes", MsgButtons::YesNo, MsgResult::Yes, Act::Enter,
                                 MsgResult::Yes},
                      AnswerCase{"YesNoEscapeIsNo", MsgButtons::YesNo, MsgResult::Yes, Act::Escape,
                                 MsgResult::No},
                      AnswerCase{"YesNoCloseBoxIsNo", MsgButtons::YesNo, MsgResult::Yes,
                                 Act::CloseBox, MsgResult::No},
                      AnswerCase{"YesNoWithNoAsDefaultEnterIsNo", MsgButtons::YesNo, MsgResult::No,
                                 Act::Enter, MsgResult::No},
                      AnswerCase{"YesNoWithNoAsDefaultEscapeIsNo", MsgButtons::YesNo, MsgResult::No,
                                 Act::Escape, MsgResult::No},
                      AnswerCase{"OkCancelEscapeIsCancel", MsgButtons::OkCancel, std::nullopt,
                                 Act::Escape, MsgResult::Cancel},
                      AnswerCase{"OkEscapeIsOk", MsgButtons::Ok, std::nullopt, Act::Escape,
                                 MsgResult::Ok}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
