#pragma once

#include <QObject>
#include <QString>
#include <span>

#include "lang/LanguageTables.h"

class QWidget;

// The program's windows reuse component names (a dialog has its own Label1
// and Button1), and the dialogs are Qt children of the main window. These
// look a name up among one window's own components only: its controls, and
// the menus and menu items it owns, never those of a window inside it.
QWidget* OwningWindow(const QObject* component);
QObject* FindOwnComponent(QWidget& window, const QString& name);

template <typename T>
T* FindOwn(QWidget& window, const char* name) {
  return qobject_cast<T*>(FindOwnComponent(window, QString::fromLatin1(name)));
}

// Sets the caption of every row of a window's caption table, in one
// language: labels (growing to their text), buttons, check boxes, radio
// buttons and menu items. A row whose component the window lacks is skipped.
void ApplyCaptions(QWidget& window, std::span<const CaptionRow> rows, Language language);
