// "Import..." and "Export...": the book in and out of the formats other
// programs read, with the report of what was done.

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>

#include "dialogs/ReportWindow.h"
#include "exchange/Exchange.h"
#include "mainwindow/TForm1.h"
#include "platform/FileDialogs.h"
#include "platform/ModalRunner.h"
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

}  // namespace

void TForm1::ConnectExchange() {
  connect(FindOwn<QAction>(*this, "PopImport1"), &QAction::triggered, this,
          [this] { PopImport1Click(); });
  connect(FindOwn<QAction>(*this, "PopExport1"), &QAction::triggered, this,
          [this] { PopExport1Click(); });
}

ExchangeSettings TForm1::CurrentExchangeSettings() const {
  return {datePattern_, platform_.clock.Today(), QDateTime::currentDateTimeUtc()};
}

void TForm1::ShowReport(const QString& caption, const QString& report) {
  ReportWindow window(caption, report, this);
  platform_.modal.Exec(window);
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
    ShowReport(QStringLiteral("Import"), result.report);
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
    ShowReport(QStringLiteral("Export"), result.report);
  });
}
