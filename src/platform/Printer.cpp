#include "platform/Printer.h"

#include <cups/cups.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <iterator>
#include <memory>

namespace {

PrintResult Printed() { return {true, {}}; }
PrintResult Failed(const QString& why) { return {false, why}; }

// The longest start of `text` no wider than `width`, never less than one
// character, and never half of a surrogate pair.
qsizetype FittingLength(const QString& text, const QFontMetricsF& metrics, qreal width) {
  qsizetype fits = 1;
  qsizetype tooLong = text.size();
  while (tooLong - fits > 1) {
    const qsizetype middle = fits + (tooLong - fits) / 2;
    if (metrics.horizontalAdvance(text.left(middle)) <= width) {
      fits = middle;
    } else {
      tooLong = middle;
    }
  }
  if (fits < text.size() && text[fits - 1].isHighSurrogate()) ++fits;
  return fits;
}

// Narrow paper: the rest of a line goes on in the next one rather than being
// lost past the edge.
QStringList Wrapped(const QString& line, const QFontMetricsF& metrics, qreal width) {
  QStringList pieces;
  QString rest = line;
  while (rest.size() > 1 && metrics.horizontalAdvance(rest) > width) {
    const qsizetype fits = FittingLength(rest, metrics, width);
    if (fits >= rest.size()) break;
    pieces.push_back(rest.left(fits));
    rest.remove(0, fits);
  }
  pieces.push_back(rest);
  return pieces;
}

// Paints the lines on `printer`; the failure, if any.
std::optional<QString> PaintLines(QPrinter& printer, const PrintRequest& request, int& pages) {
  pages = 0;
  QFont font(request.fontFace);
  font.setPointSize(8);
  // Another fixed-pitch face when this one is missing, so the columns hold.
  font.setStyleHint(QFont::TypeWriter);
  QPainter painter;
  if (!painter.begin(&printer)) return QStringLiteral("The printer could not start the listing");
  pages = 1;
  painter.setFont(font);
  const QFontMetricsF metrics(painter.font(), painter.device());
  const QRectF area = printer.pageRect(QPrinter::DevicePixel);
  const qreal step = metrics.lineSpacing();
  qreal top = 0;
  for (qsizetype line = 0; line < request.lines.size(); ++line) {
    for (const QString& piece : Wrapped(request.lines[line], metrics, area.width())) {
      if (top > 0 && top + step > area.height()) {
        if (!printer.newPage()) {
          painter.end();
          return QStringLiteral("The printer could not start a new page");
        }
        ++pages;
        top = 0;
      }
      if (!piece.isEmpty()) painter.drawText(QPointF(0, top + metrics.ascent()), piece);
      top += step;
    }
  }
  if (!painter.end()) return QStringLiteral("The printer could not finish the listing");
  return std::nullopt;
}

using IppResponse = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

// Why the queue would not print a job now: stopped (the job would wait in it
// unseen) or not accepting jobs. Nothing when it would, or when the
// scheduler does not answer: the submission then tells.
std::optional<QString> QueueRefusal(const QString& queue) {
  const QByteArray name = queue.toUtf8();
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", name.constData());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const wanted[] = {"printer-state", "printer-state-message",
                                       "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(wanted)), nullptr, wanted);
  const IppResponse response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), &ippDelete);
  if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return std::nullopt;

  ipp_attribute_t* accepting =
      ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  if (accepting && !ippGetBoolean(accepting, 0))
    return QStringLiteral("The printer \"%1\" is not accepting jobs").arg(queue);
  ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
  if (state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED) {
    QString why = QStringLiteral("The printer \"%1\" is stopped").arg(queue);
    ipp_attribute_t* message =
        ippFindAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT);
    const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
    if (text && *text) why += QStringLiteral(": ") + QString::fromUtf8(text);
    return why;
  }
  return std::nullopt;
}

// Hands the painted document to the scheduler and hears its answer, which
// Qt's own submission drops.
PrintResult Submit(const QString& queue, const QString& fileName, const QString& jobName,
                   const QPageLayout& paper) {
  cups_option_t* options = nullptr;
  int count = 0;
  const QByteArray media = paper.pageSize().key().toUtf8();
  if (!media.isEmpty()) count = cupsAddOption("media", media.constData(), count, &options);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(),
                                 fileName.toLocal8Bit().constData(), jobName.toUtf8().constData(),
                                 count, options);
  cupsFreeOptions(count, options);
  if (job == 0)
    return Failed(QStringLiteral("The listing could not be printed: ") +
                  QString::fromUtf8(cupsLastErrorString()));
  return Printed();
}

}  // namespace

QPageLayout QtPrinter::DefaultPaper() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                     QPageLayout::Millimeter);
}

PrintResult QtPrinter::Print(const PrintRequest& request) {
  return target_ ? PrintToFile(request) : PrintToQueue(request);
}

PrintResult QtPrinter::PrintToFile(const PrintRequest& request) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(target_->fileName);
  printer.setPageLayout(target_->paper);
  printer.setDocName(request.jobName);
  if (const std::optional<QString> failure = PaintLines(printer, request, pages_))
    return Failed(*failure + QStringLiteral(" in ") + target_->fileName);
  return Printed();
}

PrintResult QtPrinter::PrintToQueue(const PrintRequest& request) {
  pages_ = 0;
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return Failed(QString::fromLatin1(kNoDefaultPrinter));
  // An instance ("queue/instance") prints on its queue.
  const QString queue = info.printerName().section(QLatin1Char('/'), 0, 0);
  if (const std::optional<QString> refusal = QueueRefusal(queue)) return Failed(*refusal);

  const QTemporaryDir folder;
  if (!folder.isValid())
    return Failed(QStringLiteral("The listing could not be prepared: ") + folder.errorString());
  // Named without ".pdf", the file is written by the printer's own engine, on
  // its paper and within its printable area, instead of being sent.
  const QString fileName = folder.filePath(QStringLiteral("listing"));
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setOutputFileName(fileName);
  printer.setDocName(request.jobName);
  if (const std::optional<QString> failure = PaintLines(printer, request, pages_))
    return Failed(*failure);
  return Submit(queue, fileName, request.jobName, printer.pageLayout());
}
