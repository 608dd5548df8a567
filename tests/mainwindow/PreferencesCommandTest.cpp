// The preferences as the main window opens them: a dialog built afresh from
// the settings at every opening, beside the window, and what it leaves
// behind for the labels and for the exit command.
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "settings/dialog/TForm4.h"
#include "support/MainWindowFixture.h"
#include "widgets/TComboBox97.h"

namespace {

class PreferencesCommandTest : public MainWindowTest {
 protected:
  // Works the dialog the runner is handed, then ends it with "ok" or
  // "cancel" as the user would.
  void OnOpening(std::function<void(TForm4&)> work, bool ok) {
    modal.onExec = [this, work = std::move(work), ok](QDialog& dialog) {
      auto* form4 = qobject_cast<TForm4*>(&dialog);
      EXPECT_NE(form4, nullptr) << "the runner got another dialog";
      if (!form4) return int(QDialog::Rejected);
      EXPECT_EQ(form4, windows->form4.data()) << "the dialog shown is the current one";
      if (work) work(*form4);
      (ok ? form4->Button1 : form4->Button2)->click();
      return form4->result();
    };
  }

  std::optional<std::string> Settings() const { return folder.ReadSettings(); }
};

TEST_F(PreferencesCommandTest, ButtonAndMenuItemEachOpenAFreshDialogBesideTheWindow) {
  TForm1& form = StartShown();
  form.move(40, 30);
  QAction* item = Find<QAction>("PopOptions1");
  ASSERT_NE(item, nullptr);

  std::vector<QPointer<TForm4>> built;
  std::vector<QPoint> places;
  std::vector<bool> stayOnTopShown;
  OnOpening(
      [&](TForm4& dialog) {
        built.emplace_back(&dialog);
        places.push_back(dialog.pos());
        stayOnTopShown.push_back(dialog.CheckBox2->isChecked());
        // Left ticked in a cancelled opening; the next must not show it.
        dialog.CheckBox2->setChecked(true);
      },
      false);

  form.Button_options->click();
  WriteSettings("[Preferences]\r\nComPort=5\r\n");
  item->trigger();
  form.move(100, 7);
  form.Button_options->click();

  ASSERT_EQ(modal.opened.size(), 3u);
  ASSERT_EQ(built.size(), 3u);
  EXPECT_TRUE(built[0].isNull() && built[1].isNull()) << "each opening replaces the last dialog";
  EXPECT_EQ(built[2].data(), windows->form4.data());
  EXPECT_EQ(places, (std::vector<QPoint>{{231, 175}, {231, 175}, {291, 152}}));
  EXPECT_EQ(stayOnTopShown, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(windows->form4->ComboBox_Com->currentText(), QStringLiteral("COM5"))
      << "read from the file as it was at that opening";
  EXPECT_EQ(Settings(), "[Preferences]\r\nComPort=5\r\n") << "cancel writes nothing";
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PreferencesCommandTest, ALanguageSavedInTheDialogRelabelsTheWindowAtOnce) {
  TForm1& form = StartShown();
  ASSERT_EQ(form.Label1->text(), QStringLiteral("Name"));
  const auto chooseFrench = [](TForm4& dialog) {
    dialog.ComboBox_Lang->SetItemIndex(
        dialog.ComboBox_Lang->findText(QString::fromUtf8("Français")));
  };

  OnOpening(chooseFrench, false);
  form.Button_options->click();
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Name")) << "cancelled";
  EXPECT_EQ(Settings(), std::nullopt);

  OnOpening(chooseFrench, true);
  form.Button_options->click();
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Nom"));
  EXPECT_EQ(form.Button_end2->text(), QStringLiteral("&finir"));
  EXPECT_EQ(Find<QAction>("PopAbout1")->text(), QStringLiteral("A &propos..."));
  EXPECT_EQ(form.MessageTable[MsgNoName], QStringLiteral("Pas de Nom - Veuillez corriger."));
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PreferencesCommandTest, EveryClosingRelabelsTheWindowFromTheFileAsItIsThen) {
  // With no port to save, "ok" writes nothing either: in both cases the
  // labels can only come from what the file holds when the dialog closes.
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "ok" : "cancel");
    windows.reset();
    WriteSettings("[Preferences]\r\nComPort=9\r\n");
    TForm1& form = StartShown();
    ASSERT_EQ(form.Label1->text(), QStringLiteral("Name"));
    OnOpening(
        [this](TForm4&) {
          WriteSettings(
              "[Preferences]\r\nComPort=9\r\nLanguage=Espa\xF1"
              "ol\r\n");
        },
        ok);
    form.Button_options->click();
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Nombre"));
    ASSERT_EQ(boxes.shown.size(), ok ? 1u : 0u);
    if (ok) {
      EXPECT_EQ(boxes.shown[0].text, QStringLiteral("'' is not a valid integer value."));
    }
  }
}

// One opening of the dialog: the Save Position box set (or left alone), then
// "ok" or "cancel".
struct Opening {
  std::optional<bool> savePosition;
  bool ok = false;
};

struct ExitCase {
  const char* name;
  std::optional<QByteArray> stored;
  std::vector<Opening> openings;
  std::optional<std::string> after;
  friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }
};

class ExitPositionTest : public PreferencesCommandTest,
                         public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitPositionTest, TheExitReadsTheBoxOfTheDialogShownLast) {
  const ExitCase& c = GetParam();
  if (c.stored) WriteSettings(*c.stored);
  TForm1& form = StartShown();
  for (const Opening& opening : c.openings) {
    OnOpening(
        [opening](TForm4& dialog) {
          if (opening.savePosition) dialog.CheckBox1->setChecked(*opening.savePosition);
        },
        opening.ok);
    form.Button_options->click();
  }
  form.move(300, 222);
  form.Button_end2->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(Settings(), c.after);
}

const QByteArray kSave = "[Preferences]\r\nFormPosition=Save\r\n";
const char kPosition[] = "FormLeft=300\r\nFormTop=222\r\n";

INSTANTIATE_TEST_SUITE_P(
    Openings, ExitPositionTest,
    ::testing::Values(
        ExitCase{"NoneShownAndTheStartUpDialogSaves", kSave, {}, kSave.toStdString() + kPosition},
        ExitCase{"NoneShownAndNothingStored", std::nullopt, {}, std::nullopt},
        ExitCase{"TickedThenCancelled",
                 std::nullopt,
                 {{true, false}},
                 std::string("[Preferences]\r\n") + kPosition},
        ExitCase{"UntickedThenCancelled", kSave, {{false, false}}, kSave.toStdString()},
        ExitCase{"TickedAndCancelledThenOpenedAgain",
                 std::nullopt,
                 {{true, false}, {std::nullopt, false}},
                 std::nullopt},
        ExitCase{"TickedWithOk",
                 std::nullopt,
                 {{true, true}},
                 std::string("[Preferences]\r\nComPort=2\r\nLanguage=English\r\nConectMethod=dmTone"
                             "\r\nFormStyle=fsNormal\r\nFormPosition=Save\r\nAlertBirthday=0\r\n") +
                     kPosition}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
