#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "support/MainWindowFixture.h"
#include "dialogs/ReportWindow.h"

using namespace Qt::StringLiterals;

namespace {

// What the report window showed, read as it opened.
struct Shown {
  QString title, summary, details, ok;
};

class ReportLanguageTest : public MainWindowTest {
 protected:
  void StartIn(const QByteArray& language) {
    WriteSettings("[Preferences]\r\nLanguage=" + language + "\r\n");
    WriteRawFile(DataFile(), {{"Ann Lee", "22 555", "15/03/1970"}, {"Bob", "1"}});
    Start();
    modal.onExec = [this](QDialog& dialog) {
      if (auto* report = qobject_cast<ReportWindow*>(&dialog))
        shown.push_back({report->windowTitle(), report->Summary->text(),
                         report->Report->toPlainText(), report->ButtonOk->text()});
      return int(QDialog::Accepted);
    };
  }
  void Export(const QString& path, int filter) {
    fileDialogs.answers.push_back(FileAnswer{path, filter});
    Find<QAction>("PopExport1")->trigger();
  }
  void Import(const QString& path) {
    fileDialogs.answers.push_back(FileAnswer{path, 0});
    Find<QAction>("PopImport1")->trigger();
  }
  std::vector<Shown> shown;
};

TEST_F(ReportLanguageTest, AnImportIsSummedUpInTheWindowsLanguage) {
  StartIn(
      "Fran\xE7"
      "ais");
  const QString source = Dir() + u"in.csv"_s;
  WriteWholeFile(source, "Name,Phone\r\nZoe,3\r\n,4\r\n");
  Import(source);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, u"Importer"_s);
  EXPECT_EQ(shown[0].summary, u"Contacts import\u00e9s\u00a0: 1 sur 2, de "_s + source +
                                  u" vers "_s + DataFile() + u"."_s);
  EXPECT_TRUE(shown[0].details.startsWith(u"Contact 2 (line 3)"_s))
      << shown[0].details.toStdString();
  EXPECT_FALSE(shown[0].details.contains(u"Imported"_s)) << "the English summary is left out";
}

TEST_F(ReportLanguageTest, EachExportIsSummedUpInTheWindowsLanguage) {
  struct Case {
    QByteArray language;
    int filter;
    QString title;
    QString summary;  // %1 the book, %2 the file
  };
  const Case cases[] = {
      {"Portugu\xEAs", 0, u"Exportar"_s, u"Contactos exportados: 2, de %1 para %2."_s},
      {"English", 1, u"Export"_s, u"Contacts exported: 2, from %1 to %2."_s},
      {"Espa\xF1ol", 2, u"Exportar"_s,
       u"Cumplea\u00f1os exportados: 1 de 2 contactos, de %1 a %2."_s},
      {"Deutsch", 0, u"Export"_s, u"Contacts exported: 2, from %1 to %2."_s},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language.toStdString());
    windows.reset();
    shown.clear();
    StartIn(c.language);
    const QString target = Dir() + u"out%1.txt"_s.arg(++n);
    Export(target, c.filter);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, c.title);
    EXPECT_EQ(shown[0].summary, c.summary.arg(DataFile(), target));
    EXPECT_EQ(shown[0].ok, u"OK"_s);
  }
}

TEST_F(ReportLanguageTest, AFailedExportSaysSoInTheWindowsLanguageAndWhy) {
  StartIn("Espa\xF1ol");
  Export(Dir() + u"no such folder/out.vcf"_s, 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].summary, u"No se export\u00f3 nada."_s);
  EXPECT_FALSE(shown[0].details.isEmpty()) << "the reason";
}

}  // namespace
