// The keys the window sees before its controls do: Enter opens the selected
// contact, Escape ends the program, Shift+F10 opens the context menu, and the
// list and the number fields get their own keys.

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "mainwindow/TForm1.h"
#include "widgets/KeyPreview.h"
#include "widgets/MemoField.h"
#include "widgets/TTabListBox.h"

void TForm1::ConnectKeys() {
  new KeyPreview(
      *this, [this](QKeyEvent& event) { return FormKeyDown(event); },
      [this](QKeyEvent& event) { FormKeyUp(event); });
}

bool TForm1::FormKeyDown(QKeyEvent& event) {
  const int key = event.key();
  QWidget* focused = QApplication::focusWidget();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (focused == Edit10) {
      // The notes are several lines, whatever modifier is held.
      Edit10->insertPlainText(QStringLiteral("\n"));
      return true;
    }
    // On the result list the key opens the contact on its current line, the
    // one a screen reader has just read out, as a double click does.
    if (focused == ListBox2 && ListBox2->currentIndex().isValid()) {
      ListBox2->SetItemIndex(ListBox2->currentIndex().row());
      ListBox2DblClick();
      return true;
    }
    if (ListBox1->ItemIndex() < 0) return false;
    // Once asked, the key is used up whatever the answer: the editor keeps
    // or is refilled, and must not take the key as well.
    if (MayDiscardEditor("AskDiscard")) Button_lookClick();
    return true;
  }
  if (key == Qt::Key_Escape) {
    if (MayDiscardEditor("AskDiscardAndExit")) Button_end2Click();
    return true;
  }
  if (key == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier && focused) {
    OpenContextMenu(*focused);
    return true;
  }
  if (focused == ListBox1) return ListBox1KeyDown(event);
  for (QLineEdit* filtered : {Edit6, Edit7, Edit8, Edit9, Edit11, Edit12})
    if (focused == filtered) return Edit6KeyPress(event);
  return false;
}

void TForm1::FormKeyUp(QKeyEvent& event) { RepaintButtons(this, event.key()); }

void TForm1::OpenContextMenu(QWidget& control) {
  // Shift+F10 is the Menu key of keyboards that lack one: the same event,
  // at the same place, which the control or the panel under it answers.
  const QPoint at = control.rect().center();
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, control.mapToGlobal(at));
  QCoreApplication::sendEvent(&control, &menu);
}
