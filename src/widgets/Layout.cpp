#include "widgets/Layout.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "widgets/TIeButtn.h"
#include "widgets/TTabListBox.h"
#include "widgets/TextField.h"
#include "widgets/TextFit.h"

namespace {

class FlatPanel : public QFrame {
 public:
  FlatPanel(QWidget* parent, QMenu* const* menu) : QFrame(parent), menu_(menu) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
  }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (menu_ && *menu_) (*menu_)->popup(event->globalPos());
  }

 private:
  QMenu* const* menu_;
};

}  // namespace

namespace Layout {

void InstallFontSubstitutes() {
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono"),
                                                             QStringLiteral("DejaVu Sans Mono")});
}

QFont SansSerif(int pixels, bool bold, bool italic) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

const QFont& Bold8() {
  static const QFont font = SansSerif(11, true);
  return font;
}

void DressLabel(QLabel* label, const char* caption, const QFont& font) {
  DesignWidth(*label);
  label->setFont(font);
  SetLabelText(label, QString::fromUtf8(caption));
}

QLabel* Label(QWidget* parent, const char* name, int left, int top, int width, int height,
              const char* caption, const QFont& font) {
  return LabelAs<QLabel>(parent, name, left, top, width, height, caption, font);
}

QPushButton* Button(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const char* caption) {
  QPushButton* button = Place<QPushButton>(parent, name, left, top, width, height);
  button->setText(QString::fromUtf8(caption));
  button->setFont(Bold8());
  button->setAutoDefault(false);
  return button;
}

QLineEdit* Edit(QWidget* parent, const char* name, int left, int top, int width, int height,
                int maxLength) {
  QLineEdit* edit = Place<TextField>(parent, name, left, top, width, height);
  edit->setFont(Bold8());
  edit->setMaxLength(maxLength);
  edit->setTextMargins(0, 0, 0, 0);
  return edit;
}

TIeButtn* FlatButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                     const char* caption, const QFont& font) {
  TIeButtn* button = Place<TIeButtn>(parent, name, left, top, width, height);
  button->setText(QString::fromUtf8(caption));
  button->setFont(font);
  return button;
}

TTabListBox* List(QWidget* parent, const char* name, int left, int top, int width, int height) {
  TTabListBox* list = Place<TTabListBox>(parent, name, left, top, width, height);
  list->setFont(Bold8());
  list->SetLineHeight(13);
  return list;
}

QFrame* Panel(QWidget* parent, const char* name, int width, int height, QMenu* const* menu) {
  QFrame* panel = new FlatPanel(parent, menu);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setGeometry(0, 0, width, height);
  return panel;
}

}  // namespace Layout

void SetLabelText(QLabel* label, const QString& text) {
  label->setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
  // The layout's fonts are only approximated here, so a caption may need more
  // room than was drawn for it.
  label->resize(std::max(DesignWidth(*label), label->sizeHint().width()), label->height());
}
