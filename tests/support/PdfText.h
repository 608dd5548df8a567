#pragma once

#include <algorithm>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// A PDF read back as text with poppler's tools, for checking what reached
// the paper.

inline bool HavePoppler() {
  return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
}

inline QString ToolOutput(const QString& program, const QStringList& arguments) {
  QProcess tool;
  tool.start(program, arguments);
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// The pages of the PDF, each as its lines laid out on a grid of 4.8 points,
// the advance of 8-point Courier New and of the faces that stand in for it,
// so that blanks come back as they were printed. The page's left margin is
// taken off, so that a line at the left edge of the printable area starts
// in the first column; blanks at line ends (which the tool drops or keeps as
// it likes) and empty lines after the last text are left out.
inline QList<QStringList> PdfPages(const QString& pdf) {
  const QString text =
      ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-fixed"),
                                               QStringLiteral("4.8"), pdf, QStringLiteral("-")});
  QStringList pages = text.split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.pop_back();
  QList<QStringList> result;
  for (const QString& page : pages) {
    QStringList lines = page.split(QLatin1Char('\n'));
    qsizetype margin = -1;
    for (QString& line : lines) {
      while (line.endsWith(QLatin1Char(' '))) line.chop(1);
      if (line.isEmpty()) continue;
      const qsizetype indent = line.indexOf(QRegularExpression(QStringLiteral("[^ ]")));
      if (margin < 0 || indent < margin) margin = indent;
    }
    for (QString& line : lines) line.remove(0, std::max<qsizetype>(margin, 0));
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    result.push_back(lines);
  }
  return result;
}

inline QStringList PdfLines(const QString& pdf) {
  QStringList lines;
  for (const QStringList& page : PdfPages(pdf)) lines += page;
  return lines;
}

// Lines as the tool gives them back: without trailing blanks.
inline QStringList Trimmed(QStringList lines) {
  for (QString& line : lines) {
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
  }
  return lines;
}

// The names of the fonts the PDF uses, without the subset tag ("ABCDEF+").
inline QStringList PdfFonts(const QString& pdf) {
  const QStringList lines = ToolOutput(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'));
  QStringList names;
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QString name = lines[i].section(QLatin1Char(' '), 0, 0);
    if (!name.isEmpty()) names.push_back(name.section(QLatin1Char('+'), -1));
  }
  return names;
}
