// "Import..." and "Export...": the book in and out of the formats other
// programs read, with the report of what was done.

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "dialogs/ReportWindow.h"
#include "exchange/Exchange.h"
#include "mainwindow/TForm1.h"
#include "platform/FileDialogs.h"
#include "platform/ModalRunner.h"
#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"
#include "widgets/Captions.h"

namespace {

struct ExportChoice {
  const char* filter;
  const char* suffix;
  ExportFormat format;
};

const ExportChoice kExports[] = {
    {"vCard (*.vcf)", "vcf", ExportFormat::VCard},
    {"CSV (*.csv)", "csv", ExportFormat::Csv},
    {"Birthday calendar (*.ics)", "ics", ExportFormat::Birthdays},
};

// The report window's texts in one language, or as designed.
class ReportTexts {
 public:
  explicit ReportTexts(std::optional<Language> language) : language_(language) {}

  QString operator()(const char* row) const {
    const CaptionRow* caption = FindCaption(ReportCaptions(), row);
    if (!caption) return {};
    return language_ ? CaptionText(*caption, *language_) : DesignText(*caption);
  }

  QString Title(const ExchangeResult& result) const {
    return (*this)(result.kind == ExchangeKind::Import ? "ImportTitle" : "ExportTitle");
  }

  // What an import would add, before it is done.
  QString Preview(const ExchangeResult& result) const {
    return (*this)("ImportPreview")
        .arg(QString::number(result.written), QString::number(result.total), result.file,
             result.book);
  }

  QString Summary(const ExchangeResult& result) const {
    const bool import = result.kind == ExchangeKind::Import;
    if (result.status == ExchangeStatus::Failed)
      return (*this)(import ? "ImportFailed" : "ExportFailed");
    const QString written = QString::number(result.written);
    const QString total = QString::number(result.total);
    switch (result.kind) {
      case ExchangeKind::Import:
        return (*this)("ImportSummary").arg(written, total, result.file, result.book);
      case ExchangeKind::ExportVCard:
      case ExchangeKind::ExportCsv:
        return (*this)("ExportSummary").arg(written, result.book, result.file);
      case ExchangeKind::ExportBirthdays:
        break;
    }
    return (*this)("BirthdaysSummary").arg(written, total, result.book, result.file);
  }

 private:
  std::optional<Language> language_;
};

}  // namespace

void TForm1::ConnectExchange() {
  connect(FindOwn<QAction>(*this, "PopImport1"), &QAction::triggered, this,
          [this] { PopImport1Click(); });
  connect(FindOwn<QAction>(*this, "PopExport1"), &QAction::triggered, this,
          [this] { PopExport1Click(); });
}

ExchangeSettings TForm1::CurrentExchangeSettings() const {
  return ExchangeSettingsAt(datePattern_, platform_.clock);
}

void TForm1::ShowReport(const ExchangeResult& result) {
  const TIniFile ini(Settings::FileName(programDir_), platform_.files);
  const ReportTexts texts(LanguageFromSetting(Settings::ReadText(ini, Settings::Language)));
  ReportWindow window(texts.Title(result), texts.Summary(result), ReportDetails(result),
                      texts("ButtonOk"), this);
  platform_.modal.Exec(window);
}

void TForm1::ImportFromDesktop(const QByteArray& file) {
  Run([this, &file] {
    const ExchangeResult preview = ImportBook(FilePath(file), book_->File(),
                                              CurrentExchangeSettings(), platform_.files,
                                              ImportStep::Preview);
    // A file that cannot be read, or adds nothing, has only its report.
    if (preview.status == ExchangeStatus::Failed || preview.written == 0) {
      ShowReport(preview);
      return;
    }
    const TIniFile ini(Settings::FileName(programDir_), platform_.files);
    const ReportTexts texts(LanguageFromSetting(Settings::ReadText(ini, Settings::Language)));
    ReportWindow window(texts.Title(preview), texts.Preview(preview), ReportDetails(preview),
                        texts("ButtonOk"), this);
    window.OfferCancel(texts("ButtonCancel"));
    if (platform_.modal.Exec(window) != QDialog::Accepted) return;
    const ExchangeResult result =
        ImportBook(FilePath(file), book_->File(), CurrentExchangeSettings(), platform_.files);
    ReloadList();
    // The user has read what it adds; only a different outcome (the file
    // changed meanwhile, or the write failed) is worth a second report.
    if (result.status == ExchangeStatus::Failed || result.written != preview.written)
      ShowReport(result);
  });
}

void TForm1::PopImport1Click() {
  Run([this] {
    const std::optional<FileAnswer> answer = platform_.fileDialogs.Ask(
        {FileRequest::Open,
         QStringLiteral("Import contacts"),
         {QStringLiteral("Contacts (*.vcf *.vcard *.csv)"), QStringLiteral("All files (*)")},
         {}});
    if (!answer) return;
    const ExchangeResult result =
        ImportBook(answer->path, book_->File(), CurrentExchangeSettings());
    // The import replaces the data file: the list follows it, and the file
    // is open again, before the user reads the report.
    ReloadList();
    ShowReport(result);
  });
}

void TForm1::PopExport1Click() {
  Run([this] {
    QStringList filters;
    for (const ExportChoice& choice : kExports) filters << QString::fromLatin1(choice.filter);
    const std::optional<FileAnswer> answer =
        platform_.fileDialogs.Ask({FileRequest::Save, QStringLiteral("Export contacts"), filters,
                                   QStringLiteral("Kadrel.vcf")});
    if (!answer) return;
    const ExportChoice& choice =
        kExports[std::clamp(answer->filter, 0, static_cast<int>(std::size(kExports)) - 1)];
    QString path = answer->path;
    if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + QLatin1String(choice.suffix);
    const ExchangeResult result =
        ExportBook(choice.format, path, book_->File(), CurrentExchangeSettings());
    ShowReport(result);
  });
}
