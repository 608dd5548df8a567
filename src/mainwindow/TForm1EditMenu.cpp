// The context menu of the single-line fields: cut, copy, paste, delete and
// select all, acting on the field that has the focus.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "mainwindow/TForm1.h"
#include "widgets/Captions.h"

void TForm1::ConnectEditMenu() {
  for (const char* name : {"PopCut3", "PopCopy3", "PopPaste3", "PopDelete3", "PopSelectAll3"}) {
    QAction* item = FindOwn<QAction>(*this, name);
    connect(item, &QAction::triggered, this, [this, item] { PopupMenu3Click(item); });
  }
  // The menu's own opening comes here too, and matches no item.
  connect(PopupMenu3, &QMenu::aboutToShow, this, [this] { PopupMenu3Click(PopupMenu3); });
  for (QLineEdit* field :
       {Edit1, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit11, Edit12, Edit13}) {
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QWidget::customContextMenuRequested, this, [this, field](const QPoint& at) {
      // The field right-clicked is the one the items act on.
      field->setFocus(Qt::PopupFocusReason);
      PopupMenu3->popup(field->mapToGlobal(at));
    });
  }
}

void TForm1::PopupMenu3Click(QObject* sender) {
  QWidget* active = QApplication::focusWidget();
  if (!active || active->window() != this) return;
  const QString item = sender->objectName();
  if (auto* field = qobject_cast<QLineEdit*>(active)) {
    if (item == QLatin1String("PopCut3")) {
      field->cut();
    } else if (item == QLatin1String("PopCopy3")) {
      field->copy();
    } else if (item == QLatin1String("PopPaste3")) {
      // The clipboard's text replaces the whole field, whatever was selected.
      field->clear();
      field->paste();
    } else if (item == QLatin1String("PopDelete3")) {
      if (field->hasSelectedText()) field->del();
    } else if (item == QLatin1String("PopSelectAll3")) {
      field->selectAll();
    }
    return;
  }
  // The notes take the same text commands, but select all is for the
  // single-line fields only; a list or a button has no text to work on.
  auto* notes = qobject_cast<QPlainTextEdit*>(active);
  if (!notes) return;
  if (item == QLatin1String("PopCut3")) {
    notes->cut();
  } else if (item == QLatin1String("PopCopy3")) {
    notes->copy();
  } else if (item == QLatin1String("PopPaste3")) {
    notes->clear();
    notes->paste();
  } else if (item == QLatin1String("PopDelete3")) {
    notes->textCursor().removeSelectedText();
  }
}
