#include "dialogs/ReportWindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/WindowFrame.h"

namespace {

// Wide enough for a path and a few words, narrow enough to read.
constexpr int kWidest = 720;
constexpr int kTallest = 480;
constexpr int kNarrowest = 320;

// The height `text` takes laid out `width` pixels wide in `font`, line by
// line as the report's text area lays it out: wrapped at words and, for a
// long path, within one.
int WrappedHeight(const QFont& font, const QString& text, qreal width) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  qreal height = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(line, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
      row.setLineWidth(width);
      height += row.height();
    }
    layout.endLayout();
  }
  return static_cast<int>(std::ceil(height));
}

int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

}  // namespace

ReportWindow::ReportWindow(const QString& caption, const QString& summary, const QString& details,
                           const QString& ok, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("ReportWindow"));
  setWindowTitle(caption);
  Summary = new QLabel(summary, this);
  Summary->setObjectName(QStringLiteral("Summary"));
  Summary->setTextFormat(Qt::PlainText);
  Summary->setWordWrap(true);
  Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Report = new QPlainTextEdit(this);
  Report->setObjectName(QStringLiteral("Report"));
  Report->setReadOnly(true);
  // A caret the arrow keys move, so that a screen reader reads the report
  // line by line; it is named by the window it stands in.
  Report->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  Report->setAccessibleName(caption);
  Report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Report->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Report->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Report->setPlainText(details.endsWith(QLatin1Char('\n')) ? details.chopped(1) : details);
  Report->setVisible(!Report->toPlainText().isEmpty());
  ButtonOk = new QPushButton(ok, this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Summary);
  layout->addWidget(Report, 1);
  buttons_ = new QHBoxLayout;
  buttons_->addStretch(1);
  buttons_->addWidget(ButtonOk);
  layout->addLayout(buttons_);
  SizeToText();
}

void ReportWindow::OfferCancel(const QString& cancel) {
  if (ButtonCancel) return;
  ButtonCancel = new QPushButton(cancel, this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons_->addWidget(ButtonCancel);
  SizeToText();
}

QString ReportWindow::Text() const {
  const QString details = Report->toPlainText();
  return details.isEmpty() ? Summary->text() : Summary->text() + QLatin1Char('\n') + details;
}

QSize ReportWindow::MaximumSize() {
  QSize most(kWidest, kTallest);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    most = most.boundedTo(screen->availableGeometry().size() * 4 / 5);
  return most;
}

void ReportWindow::SizeToText() {
  const QSize most = MaximumSize();
  const QMargins margins = layout()->contentsMargins();
  const QString details = Report->toPlainText();
  // Around the text area's lines: its frame, the document's margin on
  // either side (and the pixel below the last line the text area wants in
  // view too), the text cursor's pixel, and room for a scroll bar.
  const int margin = static_cast<int>(std::ceil(Report->document()->documentMargin()));
  const int frame = 2 * Report->frameWidth() + 2 * margin + 1;
  const int aside = frame + 1 + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Report);

  int text = WidestLine(Summary->fontMetrics(), Summary->text());
  if (!details.isEmpty()) text = std::max(text, WidestLine(Report->fontMetrics(), details) + aside);
  const int least = std::min(std::max(kNarrowest, TitleBarWidth(windowTitle())), most.width());
  const int width = std::clamp(text + margins.left() + margins.right(), least, most.width());
  const int inner = width - margins.left() - margins.right();

  if (!details.isEmpty()) {
    const int wanted = WrappedHeight(Report->font(), details, inner - aside) + frame;
    const int others = margins.top() + margins.bottom() + 2 * layout()->spacing() +
                       Summary->heightForWidth(inner) + ButtonOk->sizeHint().height();
    // Past the largest size the report scrolls; it always shows a line.
    Report->setFixedHeight(
        std::max(Report->fontMetrics().height() + frame, std::min(wanted, most.height() - others)));
  }
  setFixedSize(width, layout()->totalHeightForWidth(width));
}
