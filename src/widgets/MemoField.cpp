#include "widgets/MemoField.h"

#include <QTextBlock>
#include <QTextCursor>

MemoField::MemoField(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  // Lines wrap at the field's width, so only the height can run out; the
  // scroll bar comes when it does. The narrow inset of a classic memo lets a
  // field two lines high show two lines without one.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  document()->setDocumentMargin(2);
  connect(this, &QPlainTextEdit::textChanged, this, &MemoField::EnforceLimit);
}

void MemoField::SetMaxLength(int characters) {
  maxLength_ = characters;
  EnforceLimit();
}

QString MemoField::StoredText() const {
  return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void MemoField::SetStoredText(const QString& text) {
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(plain);
}

void MemoField::EnforceLimit() {
  if (enforcing_ || maxLength_ <= 0) return;
  const QString stored = StoredText();
  if (stored.size() <= maxLength_) return;
  // Keep the first maxLength_ stored characters; a CR LF pair is never split.
  QString kept = stored.left(maxLength_);
  if (kept.endsWith(QLatin1Char('\r'))) kept.chop(1);
  enforcing_ = true;
  QTextCursor cursor = textCursor();
  const int position = cursor.position();
  SetStoredText(kept);
  cursor = textCursor();
  cursor.setPosition(std::min(position, static_cast<int>(toPlainText().size())));
  setTextCursor(cursor);
  enforcing_ = false;
}
