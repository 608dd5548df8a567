#include "widgets/Captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include "widgets/Layout.h"

QWidget* OwningWindow(const QObject* component) {
  for (const QObject* o = component; o; o = o->parent()) {
    const auto* widget = qobject_cast<const QWidget*>(o);
    // A popup menu is a window of its own to the window system, but it
    // belongs to the window that opens it.
    if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget))
      return const_cast<QWidget*>(widget);
  }
  return nullptr;
}

QObject* FindOwnComponent(QWidget& window, const QString& name) {
  for (QObject* candidate : window.findChildren<QObject*>(name))
    if (OwningWindow(candidate) == &window) return candidate;
  return nullptr;
}

void ApplyCaptions(QWidget& window, std::span<const CaptionRow> rows, Language language) {
  for (const CaptionRow& row : rows) {
    QObject* component = FindOwnComponent(window, QString::fromLatin1(row.component));
    const QString text = CaptionText(row, language);
    if (auto* label = qobject_cast<QLabel*>(component)) {
      SetLabelText(label, text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
      button->setText(text);
    } else if (auto* action = qobject_cast<QAction*>(component)) {
      action->setText(text);
    }
  }
}
