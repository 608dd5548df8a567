#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>

#include "dialogs/ReportWindow.h"
#include "support/MainWindowFixture.h"

namespace {

class ImportExportTest : public MainWindowTest {
 protected:
  TForm1& StartWith(const std::vector<RawContact>& book) {
    TForm1& form = StartShown(book);
    // The report window, read and closed as a user does.
    modal.onExec = [this](QDialog& dialog) {
      auto* report = qobject_cast<ReportWindow*>(&dialog);
      if (!report) return 0;
      reports << report->Text();
      return int(QDialog::Accepted);
    };
    return form;
  }
  QStringList reports;
};

TEST_F(ImportExportTest, TheMenuEndsWithImportAndExportThenTheSyncInTheActiveLanguage) {
  struct Case {
    const char* language;
    const char* import;
    const char* export_;
  };
  for (const Case& c : {Case{"Portugu\xEAs", "&Importar...", "&Exportar..."},
                        Case{"English", "&Import...", "&Export..."},
                        Case{"Espa\xF1ol", "&Importar...", "&Exportar..."},
                        Case{"Fran\xE7"
                             "ais",
                             "&Importer...", "&Exporter..."}}) {
    SCOPED_TRACE(c.import);
    windows.reset();
    WriteSettings(QByteArray("[Preferences]\r\nLanguage=") + c.language + "\r\n");
    TForm1& form = Start();
    // The last group: Import, Export, then the two sync items.
    const QList<QAction*> items = form.PopupMenu1->actions();
    ASSERT_GE(items.size(), 5);
    EXPECT_TRUE(items[items.size() - 5]->isSeparator());
    EXPECT_EQ(items[items.size() - 4]->text(), QString::fromLatin1(c.import));
    EXPECT_EQ(items[items.size() - 3]->text(), QString::fromLatin1(c.export_));
  }
}

TEST_F(ImportExportTest, AnExportWritesTheChosenFormatAndShowsTheReport) {
  StartWith({{"Ann Lee", "22 555", "15/03/1970"}, {"Bob", "1"}});
  const QString target = Dir() + QStringLiteral("out");
  fileDialogs.answers.push_back(FileAnswer{target, 0});  // vCard, no suffix typed
  Find<QAction>("PopExport1")->trigger();
  ASSERT_EQ(fileDialogs.asked.size(), 1u);
  EXPECT_EQ(fileDialogs.asked[0].kind, FileRequest::Save);
  QFile written(target + QStringLiteral(".vcf"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray text = written.readAll();
  EXPECT_TRUE(text.startsWith("BEGIN:VCARD\r\n"));
  EXPECT_EQ(text.count("BEGIN:VCARD"), 2);
  EXPECT_TRUE(text.contains("FN:Ann Lee\r\n"));
  ASSERT_EQ(reports.size(), 1);
  EXPECT_FALSE(reports[0].isEmpty());
}

TEST_F(ImportExportTest, AnImportAddsTheContactsReloadsTheListAndReportsWhatItChanged) {
  TForm1& form = StartWith({{"Bob", "1"}});
  const QString source = Dir() + QStringLiteral("in.csv");
  WriteWholeFile(source,
                 "Name,Phone,Birthday\r\n"
                 "Ann Lee,22 555,1970-03-15\r\n"
                 ",33,\r\n"
                 "Zo\xC5\x82"
                 "a,44,not a date\r\n");
  fileDialogs.answers.push_back(FileAnswer{source, 0});
  Find<QAction>("PopImport1")->trigger();
  EXPECT_EQ(fileDialogs.asked.at(0).kind, FileRequest::Open);
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Ann Lee\t22 555", "Bob\t1", "Zo?a\t44"}));
  EXPECT_TRUE(form.ContactFile().IsOpen());
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains(QStringLiteral("?"))) << reports[0].toStdString();
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ImportExportTest, CancelInTheFileDialogDoesNothing) {
  TForm1& form = StartWith({{"Bob", "1"}});
  const QByteArray before = ReadWholeFile(DataFile());
  fileDialogs.answers.push_back(std::nullopt);
  fileDialogs.answers.push_back(std::nullopt);
  Find<QAction>("PopImport1")->trigger();
  Find<QAction>("PopExport1")->trigger();
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_EQ(ReadWholeFile(DataFile()), before);
  EXPECT_EQ(form.ListBox1->Count(), 1);
}

}  // namespace
