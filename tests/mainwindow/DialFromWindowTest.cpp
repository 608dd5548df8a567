// The "dial" button of the editor: the stored numbers of the list's selected
// contact, the chooser when there is more than one, and the port and method
// the settings name at that moment, down to the bytes sent to the modem.
#include <QTest>
#include <string>
#include <vector>

#include "support/MainWindowFixture.h"
#include "telephony/TForm2.h"
#include "widgets/TComboBox97.h"

namespace {

using Log = std::vector<std::string>;

class DialFromWindowTest : public MainWindowTest {
 protected:
  int RowOf(const std::string& name) {
    const QString start = QString::fromStdString(name) + QLatin1Char('\t');
    for (int row = 0; row < Form().ListBox1->Count(); ++row)
      if (Form().ListBox1->Lines()->Line(row).text.startsWith(start)) return row;
    ADD_FAILURE() << "no line for " << name;
    return 0;
  }

  // The contact in the editor through "show detail", then "dial" with Yes
  // to the dialer's question.
  void DialContact(const std::string& name) {
    Form().ListBox1->SetItemIndex(RowOf(name));
    Form().Button_look->click();
    Dial();
  }
  void Dial() {
    boxes.answers.push_back(MsgResult::Yes);
    Form().Button_dial->click();
  }

  // What the chooser was offered, and the answer given to it.
  struct Chooser {
    QStringList items;
    int selected = -1;
  };
  // The chooser picks `row` and closes with OK, or with Cancel for -1.
  void ChooseRow(int row) {
    modal.onExec = [this, row](QDialog& dialog) {
      auto* form2 = qobject_cast<TForm2*>(&dialog);
      EXPECT_EQ(form2, windows->form2.data());
      if (!form2) return int(QDialog::Rejected);
      Chooser seen;
      for (int i = 0; i < form2->ComboBox_dial->count(); ++i)
        seen.items << form2->ComboBox_dial->itemText(i);
      seen.selected = form2->ComboBox_dial->ItemIndex();
      offered.push_back(seen);
      if (row < 0) {
        form2->Button2->click();
      } else {
        form2->ComboBox_dial->SetItemIndex(row);
        form2->Button1->click();
      }
      return form2->result();
    };
  }

  std::vector<Chooser> offered;
};

RawContact Numbers(const std::string& name, const std::string& phone, const std::string& fax,
                   const std::string& mobile) {
  RawContact contact{name, phone};
  contact.fax = fax;
  contact.mobile = mobile;
  return contact;
}

TEST_F(DialFromWindowTest, AnEmptyBookDialsNothingAndSaysNothing) {
  TForm1& form = StartShown({});
  form.Button_addrec->click();
  form.Button_dial->click();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(serial.log.empty());
  EXPECT_TRUE(modal.opened.empty());
}

TEST_F(DialFromWindowTest, AfterAChangedSaveNoLineIsSelectedAndTheDialEndsSilently) {
  TForm1& form = StartShown({{"Ann", "1"}, {"Bob", "2"}});
  form.ListBox1->SetItemIndex(RowOf("Bob"));
  form.Button_look->click();
  QTest::keyClicks(form.Edit5, QStringLiteral("Porto"));
  form.Button_inputok->click();
  ASSERT_EQ(form.ListBox1->ItemIndex(), -1);
  form.Button_dial->click();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(serial.log.empty());
}

TEST_F(DialFromWindowTest, AContactWithOnlyAMobileDialsItAtOnce) {
  StartShown({Numbers("Ann", "", "", "0912 345.6")});
  std::vector<Log> atBoxes;
  boxes.onShow = [&](const MessageRequest&) { atBoxes.push_back(serial.log); };
  DialContact("Ann");
  EXPECT_TRUE(modal.opened.empty()) << "no chooser for one number";
  EXPECT_EQ(serial.log, (Log{"open /dev/ttyS1", "write ATDT0912 345.6\r\n", "write ATH\r\n"}));
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("About to dial: 0912 345.6. Are you sure?"));
  EXPECT_EQ(boxes.shown[1].caption, QStringLiteral("Dialing..."));
  // The number goes out only once the user said Yes.
  EXPECT_EQ(atBoxes, (std::vector<Log>{{"open /dev/ttyS1"},
                                       {"open /dev/ttyS1", "write ATDT0912 345.6\r\n"}}));
}

TEST_F(DialFromWindowTest, TheChooserIsTheNumberDialogInItsPlace) {
  StartShown({Numbers("Ann", "1", "2", "")});
  modal.onExec = [](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("  Number to dial ..."));
    EXPECT_EQ(dialog.size(), QSize(226, 92));
    EXPECT_EQ(dialog.pos(), QPoint(417, 294));
    return int(QDialog::Rejected);
  };
  Form().ListBox1->SetItemIndex(0);
  Form().Button_look->click();
  Form().Button_dial->click();
  EXPECT_EQ(modal.opened.size(), 1u);
}

struct ChooserCase {
  const char* name;
  RawContact contact;
  QStringList items;  // as offered, the first selected
  int chosen;         // -1: Cancel
  Log log;
  friend void PrintTo(const ChooserCase& c, std::ostream* os) { *os << c.name; }
};

class ChooserTest : public DialFromWindowTest, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(ChooserTest, TheChooserOffersThePresentNumbersInOrderAndDialsTheChosenOne) {
  const ChooserCase& c = GetParam();
  StartShown({c.contact});
  ChooseRow(c.chosen);
  Form().ListBox1->SetItemIndex(0);
  Form().Button_look->click();
  if (c.chosen >= 0) boxes.answers.push_back(MsgResult::Yes);
  Form().Button_dial->click();
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].items, c.items);
  EXPECT_EQ(offered[0].selected, 0);
  EXPECT_EQ(serial.log, c.log);
  if (c.chosen < 0) {
    EXPECT_TRUE(boxes.shown.empty()) << "no question after Cancel";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ChooserTest,
    ::testing::Values(ChooserCase{"FaxAndMobileFaxFirst",
                                  Numbers("Ann", "", "22 111", "91 222"),
                                  {"22 111", "91 222"},
                                  0,
                                  {"open /dev/ttyS1", "write ATDT22 111\r\n", "write ATH\r\n"}},
                      ChooserCase{"FaxAndMobileTheMobileChosen",
                                  Numbers("Ann", "", "22 111", "91 222"),
                                  {"22 111", "91 222"},
                                  1,
                                  {"open /dev/ttyS1", "write ATDT91 222\r\n", "write ATH\r\n"}},
                      ChooserCase{"AllThreePhoneFirst",
                                  Numbers("Ann", "21 000", "22 111", "91 222"),
                                  {"21 000", "22 111", "91 222"},
                                  2,
                                  {"open /dev/ttyS1", "write ATDT91 222\r\n", "write ATH\r\n"}},
                      ChooserCase{"APhoneOfBlanksIsANumber",
                                  Numbers("Ann", "  ", "", "91 222"),
                                  {"  ", "91 222"},
                                  0,
                                  {"open /dev/ttyS1", "write ATDT  \r\n", "write ATH\r\n"}},
                      ChooserCase{"CancelOpensNoPort",
                                  Numbers("Ann", "", "22 111", "91 222"),
                                  {"22 111", "91 222"},
                                  -1,
                                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialFromWindowTest, NoNumberAtAllSaysSoAndDialsNothing) {
  StartShown({Numbers("Ann", "", "", "")});
  Form().ListBox1->SetItemIndex(0);
  Form().Button_look->click();
  Form().Button_dial->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("No phone number ..!  Please correct."));
  EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::Ok);
  EXPECT_TRUE(modal.opened.empty());
  EXPECT_TRUE(serial.log.empty());
}

struct PortCase {
  const char* name;
  std::vector<QByteArray> settings;  // one for each dial in turn
  std::vector<std::string> devices;  // opened by each dial
  friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }
};

class PortTest : public DialFromWindowTest, public ::testing::WithParamInterface<PortCase> {};

TEST_P(PortTest, EachDialTakesThePortTheSettingsNameThen) {
  const PortCase& c = GetParam();
  StartShown({{"Ann", "555"}});
  for (const QByteArray& settings : c.settings) {
    WriteSettings("[Preferences]\r\n" + settings);
    DialContact("Ann");
  }
  std::vector<std::string> opened;
  for (const std::string& entry : serial.log)
    if (entry.starts_with("open ")) opened.push_back(entry.substr(5));
  EXPECT_EQ(opened, c.devices);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PortTest,
    ::testing::Values(PortCase{"NoneIsCom2", {""}, {"/dev/ttyS1"}},
                      PortCase{"One", {"ComPort=1\r\n"}, {"/dev/ttyS0"}},
                      PortCase{"SixIsCom6", {"ComPort=6\r\n"}, {"/dev/ttyS5"}},
                      PortCase{"NineAfterStartIsCom2", {"ComPort=9\r\n"}, {"/dev/ttyS1"}},
                      PortCase{"NineKeepsThePortOfTheDialBefore",
                               {"ComPort=6\r\n", "ComPort=9\r\n"},
                               {"/dev/ttyS5", "/dev/ttyS5"}},
                      PortCase{"AChangedDeviceCountsAtTheNextDial",
                               {"ComPort=4\r\n", "ComPort=4\r\n[Ports]\r\nCOM4=/dev/ttyACM0\r\n"},
                               {"/dev/ttyS3", "/dev/ttyACM0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialFromWindowTest, PulseThenToneFollowsTheSettingAtEachDial) {
  StartShown({{"Ann", "555"}});
  WriteSettings("[Preferences]\r\nConectMethod=dmPulse\r\n");
  DialContact("Ann");
  WriteSettings("[Preferences]\r\nConectMethod=dmTone\r\n");
  Dial();
  EXPECT_EQ(serial.log, (Log{"open /dev/ttyS1", "write ATDP555\r\n", "write ATH\r\n", "close",
                             "open /dev/ttyS1", "write ATDT555\r\n", "write ATH\r\n"}));
}

TEST_F(DialFromWindowTest, TheStoredNumberIsDialledNotWhatTheEditorShows) {
  StartShown({{"Ann", "555"}});
  Form().ListBox1->SetItemIndex(0);
  Form().Button_look->click();
  Form().Edit6->setText(QStringLiteral("999"));
  Dial();
  EXPECT_EQ(serial.written, "ATDT555\r\nATH\r\n");
}

TEST_F(DialFromWindowTest, ANewContactBeingTypedIsStillAppendedAfterADial) {
  TForm1& form = StartShown({{"Bob", "2"}, {"Ann", "1"}});
  form.ListBox1->SetItemIndex(RowOf("Bob"));
  form.Button_addrec->click();
  QTest::keyClicks(form.Edit3, QStringLiteral("Cid"));
  ASSERT_EQ(form.CurrentPosition, 2);
  Dial();
  EXPECT_EQ(serial.written, "ATDT2\r\nATH\r\n") << "the list's selected contact";
  EXPECT_EQ(form.CurrentPosition, 2);
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Cid")) << "the editor is left alone";
  form.Button_inputok->click();
  const QByteArray bytes = ReadWholeFile(DataFile());
  ASSERT_EQ(bytes.size(), 3 * 284);
  EXPECT_EQ(bytes.left(2 * 284), RawRecord({"Bob", "2"}) + RawRecord({"Ann", "1"}));
  EXPECT_EQ(bytes.mid(2 * 284, 4), QByteArray("\x03"
                                              "Cid"));
}

}  // namespace
