// A vCard or CSV file, or a tel: link, opened from the desktop: the window
// shows what the import would add and imports only after OK, dials the
// link's number after the modem's question, and says why it does neither.
#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "dialogs/ReportWindow.h"
#include "mainwindow/DesktopRequest.h"
#include "support/MainWindowFixture.h"

namespace {

using Log = std::vector<std::string>;

class OpenFromDesktopTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Each report window read and closed with the button `answer` names.
    modal.onExec = [this](QDialog& dialog) {
      auto* report = qobject_cast<ReportWindow*>(&dialog);
      if (!report) return int(QDialog::Rejected);
      shown.push_back({report->Text(), report->ButtonOk->text(),
                       report->ButtonCancel ? report->ButtonCancel->text() : QString()});
      QPushButton* button = answer == QDialog::Accepted ? report->ButtonOk : report->ButtonCancel;
      if (button) button->click();
      return report->result();
    };
  }

  void Open(const QByteArray& argument) {
    Form().OpenFromDesktop(ReadDesktopRequest(argument, Dir().toLocal8Bit()));
  }

  QByteArray WriteCards() {
    WriteWholeFile(Dir() + QStringLiteral("new.vcf"),
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nTEL:22 555\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoe\r\nTEL:44\r\nEND:VCARD\r\n");
    return "new.vcf";
  }

  struct Shown {
    QString text;
    QString ok;
    QString cancel;  // empty when the window has no Cancel
  };
  std::vector<Shown> shown;
  int answer = QDialog::Accepted;
};

TEST_F(OpenFromDesktopTest, CancelOnWhatTheImportWouldAddLeavesTheBookAsItWas) {
  TForm1& form = StartShown({{"Bob", "1"}});
  const QByteArray before = ReadWholeFile(DataFile());
  answer = QDialog::Rejected;
  Open(WriteCards());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Contacts to import: 2 of 2, from ")))
      << shown[0].text.toStdString();
  EXPECT_EQ(shown[0].ok, QStringLiteral("OK"));
  EXPECT_EQ(shown[0].cancel, QStringLiteral("Cancel"));
  EXPECT_EQ(ReadWholeFile(DataFile()), before);
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Bob\t1"}));
}

TEST_F(OpenFromDesktopTest, OkImportsWhatWasShownWithoutASecondReport) {
  TForm1& form = StartShown({{"Bob", "1"}});
  Open(QByteArray("file://") + Dir().toLocal8Bit() + WriteCards());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Bob", "Ann Lee", "Zoe"}));
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Ann Lee\t22 555", "Bob\t1", "Zoe\t44"}));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(OpenFromDesktopTest, AFileChangedBeforeOkIsImportedAsItIsNowAndReportedAgain) {
  StartShown({});
  const QByteArray file = WriteCards();
  const auto report = modal.onExec;
  modal.onExec = [&](QDialog& dialog) {
    if (shown.empty())
      WriteWholeFile(Dir() + QStringLiteral("new.vcf"),
                     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Uma\r\nEND:VCARD\r\n");
    return report(dialog);
  };
  Open(file);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Contacts imported: 1 of 1")))
      << shown[1].text.toStdString();
  EXPECT_TRUE(shown[1].cancel.isEmpty());
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Uma"}));
}

TEST_F(OpenFromDesktopTest, WhatTheImportWouldAddIsWordedInTheWindowsLanguage) {
  WriteSettings("[Preferences]\r\nLanguage=Portugu\xEAs\r\n");
  StartShown({});
  answer = QDialog::Rejected;
  Open(WriteCards());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Contactos a importar: 2 de 2")))
      << shown[0].text.toStdString();
  EXPECT_EQ(shown[0].cancel, QStringLiteral("Cancelar"));
}

TEST_F(OpenFromDesktopTest, AFileThatAddsNothingHasItsReportAndNoQuestion) {
  StartShown({{"Bob", "1"}});
  const QByteArray before = ReadWholeFile(DataFile());
  WriteWholeFile(Dir() + QStringLiteral("nameless.csv"), "Name,Phone\r\n,33\r\n");
  for (const QByteArray& file : {QByteArray("missing.vcf"), QByteArray("nameless.csv")}) {
    SCOPED_TRACE(file.constData());
    shown.clear();
    Open(file);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].cancel.isEmpty());
    EXPECT_TRUE(shown[0].text.contains(QString::fromLocal8Bit(file)))
        << shown[0].text.toStdString();
  }
  EXPECT_EQ(ReadWholeFile(DataFile()), before);
}

TEST_F(OpenFromDesktopTest, ATelLinkIsDialledAfterTheModemsQuestion) {
  StartShown({});
  boxes.answers.push_back(MsgResult::Yes);
  Open("tel:+351-21-000-0000;phone-context=x");
  EXPECT_EQ(serial.log, (Log{"open /dev/ttyS1", "write ATDT+351210000000\r\n", "write ATH\r\n"}));
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("+351210000000")))
      << boxes.shown[0].text.toStdString();
}

// A link handed over while the window still shows what a file would add
// waits for that window to close: no second window over it, and the import
// and the dial one after the other, in the order they came.
TEST_F(OpenFromDesktopTest, ARequestThatComesWhileAnotherIsOpenWaitsForItsEnd) {
  TForm1& form = StartShown({{"Bob", "1"}});
  const QByteArray file = WriteCards();
  const auto report = modal.onExec;
  Log dialledDuringPreview{"not asked"};
  modal.onExec = [&](QDialog& dialog) {
    Open("tel:0912");
    QTest::qWait(300);
    dialledDuringPreview = serial.log;
    return report(dialog);
  };
  boxes.answers.push_back(MsgResult::Yes);
  Open(file);
  EXPECT_TRUE(dialledDuringPreview.empty());
  modal.onExec = report;
  QTRY_COMPARE_WITH_TIMEOUT(serial.log.size(), 3u, 5000);
  EXPECT_EQ(serial.log, (Log{"open /dev/ttyS1", "write ATDT0912\r\n", "write ATH\r\n"}));
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Bob", "Ann Lee", "Zoe"}));
  EXPECT_EQ(ListTexts(*form.ListBox1).size(), 3);
}

// A request from the desktop that comes while a command's window is open
// (here the sync settings) waits for the command to end.
TEST_F(OpenFromDesktopTest, ARequestThatComesDuringACommandWaitsForItsEnd) {
  StartShown({});
  bool dialledDuringCommand = true;
  modal.onExec = [&](QDialog& dialog) {
    Open("tel:0912");
    QTest::qWait(300);
    dialledDuringCommand = !serial.log.empty();
    return int(dialog.result());
  };
  boxes.answers.push_back(MsgResult::Yes);
  Find<QAction>("PopSyncSettings1")->trigger();
  EXPECT_FALSE(dialledDuringCommand);
  QTRY_COMPARE_WITH_TIMEOUT(serial.log.size(), 3u, 5000);
}

TEST_F(OpenFromDesktopTest, NoAnswerToTheModemsQuestionDialsNothing) {
  StartShown({});
  boxes.answers.push_back(MsgResult::No);
  Open("tel:0912");
  EXPECT_EQ(serial.log, (Log{"open /dev/ttyS1", "close"}));
}

TEST_F(OpenFromDesktopTest, ALinkWithoutANumberIsRefusedInABoxAndNothingIsDialled) {
  TForm1& form = StartShown({});
  // The window comes to the front first, even from the task bar.
  form.showMinimized();
  boxes.onShow = [&form](const MessageRequest&) { EXPECT_FALSE(form.isMinimized()); };
  Open("tel:0912-CALL-ME");
  EXPECT_TRUE(serial.log.empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(boxes.shown[0].caption, form.Title());
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("tel:0912-CALL-ME")))
      << boxes.shown[0].text.toStdString();
}

}  // namespace
