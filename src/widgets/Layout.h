#pragma once

#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QWidget;
class TIeButtn;
class TTabListBox;

// The program's windows were drawn in pixels for MS Sans Serif at 96 dots per
// inch; these place their controls the way the drawing does, one call per
// control, so that a window's layout function reads like its table.
namespace Layout {

// The faces the layout was drawn for are Windows fonts; these name the
// nearest ones a Linux desktop has. main() and the tests both call it, so
// tests measure what users see.
void InstallFontSubstitutes();

// Type of `pixels` height in the layout's face.
QFont SansSerif(int pixels, bool bold, bool italic = false);
// The bold 8-point type of most controls.
const QFont& Bold8();

template <typename W>
W* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
  W* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

// Gives a placed label its caption and type, at its designed width at least.
void DressLabel(QLabel* label, const char* caption, const QFont& font);
QLabel* Label(QWidget* parent, const char* name, int left, int top, int width, int height,
              const char* caption, const QFont& font);
// The same for a kind of label of the program's own.
template <typename L>
L* LabelAs(QWidget* parent, const char* name, int left, int top, int width, int height,
           const char* caption, const QFont& font) {
  L* label = Place<L>(parent, name, left, top, width, height);
  DressLabel(label, caption, font);
  return label;
}
QPushButton* Button(QWidget* parent, const char* name, int left, int top, int width, int height,
                    const char* caption);
QLineEdit* Edit(QWidget* parent, const char* name, int left, int top, int width, int height,
                int maxLength);
TIeButtn* FlatButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                     const char* caption, const QFont& font);
TTabListBox* List(QWidget* parent, const char* name, int left, int top, int width, int height);
// A borderless flat panel; `*menu`, when set, opens wherever it is
// right-clicked outside a control with a menu of its own.
QFrame* Panel(QWidget* parent, const char* name, int width, int height, QMenu* const* menu);

}  // namespace Layout

// Sets a label's caption (a carriage return starts a new line) and lets the
// label grow to it, never below its designed width.
void SetLabelText(QLabel* label, const QString& text);
