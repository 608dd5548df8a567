// The exit closes the data file, so it fails on a file some command left
// closed: every command that closes, rewrites or reopens the file must leave
// it open for the exit that may come next.
#include <QAction>
#include <QTest>
#include <functional>

#include "support/MainWindowFixture.h"
#include "widgets/TIeButtn.h"

namespace {

// Ann is born today (24 December), so the birthday list has a line.
const std::vector<RawContact> kBook{
    {"Cid", "3", "01/01/1990"}, {"Ann", "1", "24/12/1950"}, {"Bea", "2", "          "}};

class ExitAfterCommandTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // Reports and dialogs are read and closed as a user does.
    modal.onExec = [](QDialog&) { return int(QDialog::Accepted); };
  }

  void Export(int format, const QString& target) {
    fileDialogs.answers.push_back(FileAnswer{target, format});
    Find<QAction>("PopExport1")->trigger();
  }

  void Import(const QString& source) {
    fileDialogs.answers.push_back(FileAnswer{source, 0});
    Find<QAction>("PopImport1")->trigger();
  }
};

struct Command {
  const char* name;
  std::function<void()> run;
};

TEST_F(ExitAfterCommandTest, TheExitWorksAfterEveryCommandThatTouchesTheFile) {
  const Command commands[] = {
      {"export as vCard", [this] { Export(0, Dir() + "out.vcf"); }},
      {"export as CSV", [this] { Export(1, Dir() + "out.csv"); }},
      {"export the birthdays", [this] { Export(2, Dir() + "out.ics"); }},
      {"an export that fails", [this] { Export(1, Dir() + "missing/folder/out.csv"); }},
      {"an export cancelled",
       [this] {
         fileDialogs.answers.push_back(std::nullopt);
         Find<QAction>("PopExport1")->trigger();
       }},
      {"import",
       [this] {
         WriteWholeFile(Dir() + "in.csv", "Name,Phone\r\nDan,4\r\n");
         Import(Dir() + "in.csv");
       }},
      {"an import that fails", [this] { Import(Dir() + "missing.csv"); }},
      {"delete",
       [this] {
         Form().ListBox1->SetItemIndex(1);
         boxes.answers.push_back(MsgResult::Ok);
         Form().Button_delete->click();
       }},
      {"print all to the printer",
       [this] {
         boxes.answers.push_back(MsgResult::Ok);
         Find<QAction>("PopPrinter2")->trigger();
       }},
      {"print all to memory",
       [this] {
         boxes.answers.push_back(MsgResult::Ok);
         Find<QAction>("PopMemory2")->trigger();
       }},
      {"show detail, then save the change",
       [this] {
         Form().ListBox1->SetItemIndex(0);
         Form().Button_look->click();
         Form().Edit4->setText(QStringLiteral("changed"));
         Form().Button_inputok->click();
       }},
      {"save a new contact",
       [this] {
         Form().Button_addrec->click();
         Form().Edit3->setText(QStringLiteral("Dan"));
         Form().Button_inputok->click();
       }},
      {"search",
       [this] {
         Form().Edit1->setText(QStringLiteral("a"));
         Form().Button_search->click();
       }},
      {"birthday list, then open its contact",
       [this] {
         Form().Button_anivers->click();
         Form().ListBox2->SetItemIndex(0);
         emit Form().ListBox2->doubleClicked(QModelIndex());
       }},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.name);
    windows.reset();
    TForm1& form = StartShown(kBook);
    command.run();
    boxes.shown.clear();
    form.Button_end2->click();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
    EXPECT_FALSE(form.isVisible());
  }
}

}  // namespace
