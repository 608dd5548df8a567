#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <span>

#include "lang/LanguageTables.h"

// What the desktop's screen readers are told about the program's own
// widgets, beyond what Qt tells them of its standard ones.
//
// Installed once, before the first window is shown: the buttons press
// through the accessibility bus without waiting for what the press opens,
// and the program's own widgets below get their proper roles.
void InstallAccessibility();

// A list line as a screen reader speaks it: its columns (split at tabs and
// at the wide blanks that set them apart) joined by a comma, blank ones left
// out, so "Ann Lee<tab>555 1234" reads "Ann Lee, 555 1234".
QString SpokenLine(const QString& line);

// A caption with its accelerator marks taken out: "e&xit" is "exit", "&&" one "&".
QString WithoutAccelerators(const QString& caption);

// Sets the spoken name of every component of a window that a row of the
// table names, in one language; a row whose component the window lacks is
// skipped. For the controls whose look says what they are but whose text
// does not (a search field, a list, a button with a sign for a caption).
void ApplySpokenNames(QWidget& window, std::span<const CaptionRow> rows, Language language);

// Controls that belong together, such as the three fields of one date: a
// screen reader announces the group's name before the control in it.
class FieldGroup : public QWidget {
  Q_OBJECT
 public:
  explicit FieldGroup(QWidget* parent = nullptr);
};

// A label that works as a link: read and pressed as a link, reached with Tab
// (a dotted mark shows it has the focus) and followed with Enter or the space
// bar. Its look and its clicks are its window's.
class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  explicit LinkLabel(QWidget* parent = nullptr);

  // As a click on it does.
  void Activate() { emit Activated(); }

 signals:
  void Activated();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};
