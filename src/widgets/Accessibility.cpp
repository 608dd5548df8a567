#include "widgets/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>

#include "widgets/Captions.h"

namespace {

// Runs `action` once the event loop is back, if `object` still exists then.
// A screen reader waits for the answer to its press; a press that opened a
// modal window at once would answer only once the window closed again.
template <typename Object, typename Action>
void AfterThisCall(Object* object, Action action) {
  QTimer::singleShot(0, object, [guard = QPointer<Object>(object), action] {
    if (guard) action(*guard);
  });
}

// A control a reader presses: the press answers first and acts after.
class PressedLater : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    Press();
  }

 protected:
  virtual void Press() = 0;
};

// A push button, the program's flat ones among them.
class PressableButton : public PressedLater {
 public:
  explicit PressableButton(QAbstractButton* button)
      : PressedLater(button, QAccessible::PushButton) {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    const QString name = Button()->accessibleName();
    return name.isEmpty() ? WithoutAccelerators(Button()->text()) : name;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = Button()->isDown();
    state.checkable = Button()->isCheckable();
    state.checked = Button()->isChecked();
    if (const auto* push = qobject_cast<const QPushButton*>(Button()))
      state.defaultButton = push->isDefault();
    return state;
  }

  void Press() override {
    if (!Button()->isEnabled()) return;
    AfterThisCall(Button(), [](QAbstractButton& button) { button.click(); });
  }

 private:
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

class Link : public PressedLater {
 public:
  explicit Link(LinkLabel* label) : PressedLater(label, QAccessible::Link) {}

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
    const QString name = Label()->accessibleName();
    return name.isEmpty() ? Label()->text() : name;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = true;
    return state;
  }

  void Press() override {
    AfterThisCall(Label(), [](LinkLabel& label) { label.Activate(); });
  }

 private:
  LinkLabel* Label() const { return static_cast<LinkLabel*>(widget()); }
};

// The caption of the label set as the widget's buddy, as Qt's own controls
// take their names.
QString BuddyCaption(const QWidget& widget) {
  if (!widget.parentWidget()) return {};
  for (const QLabel* label :
       widget.parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->buddy() == &widget) return WithoutAccelerators(label->text());
  return {};
}

// Qt names a closed drop-down list by its value on this desktop, so that a
// reader announces "COM2" and never what it is for. Here the name is the
// spoken name or the label's, and the value is the description that
// follows it.
class DropDownList : public QAccessibleWidget {
 public:
  explicit DropDownList(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text kind) const override {
    switch (kind) {
      case QAccessible::Name:
        return Box()->accessibleName().isEmpty() ? BuddyCaption(*Box()) : Box()->accessibleName();
      case QAccessible::Value:
      case QAccessible::Description:
        return Box()->currentText();
      default:
        return QAccessibleWidget::text(kind);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = Box()->view()->isVisible();
    state.collapsed = !state.expanded;
    return state;
  }

  // The list that drops down, as Qt's own drop-down lists have it.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == Box()->view() ? 0 : -1;
  }

  QStringList actionNames() const override {
    return QStringList(showMenuAction()) + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    AfterThisCall(Box(), [](QComboBox& box) { box.showPopup(); });
  }

 private:
  QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// An item of one of the program's menus. Qt's own item runs its command
// before it answers the press, and leaves the menu open meanwhile: an item
// that opens a modal window would keep the reader waiting until the window
// closed. This one closes the menu, as a key or a click does, answers, and
// then runs the command.
class MenuEntry : public QAccessibleObject, public QAccessibleActionInterface {
 public:
  MenuEntry(QAction* action, QMenu* menu) : QAccessibleObject(action), menu_(menu) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return QAccessibleObject::interface_cast(type);
  }

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(menu_);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }

  QAccessible::Role role() const override {
    return Action()->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }

  QString text(QAccessible::Text kind) const override {
    switch (kind) {
      case QAccessible::Name:
        return WithoutAccelerators(Action()->text());
      case QAccessible::Accelerator:
        return QKeySequence::mnemonic(Action()->text()).toString(QKeySequence::NativeText);
      default:
        return {};
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!menu_ || !menu_->isVisible()) state.invisible = true;
    state.focusable = !Action()->isSeparator();
    state.focused = menu_ && menu_->activeAction() == Action();
    state.selected = state.focused;
    state.disabled = !Action()->isEnabled();
    state.checkable = Action()->isCheckable();
    state.checked = Action()->isChecked();
    return state;
  }

  QRect rect() const override {
    if (!menu_) return {};
    const QRect local = menu_->actionGeometry(Action());
    return QRect(menu_->mapToGlobal(local.topLeft()), local.size());
  }

  QStringList actionNames() const override {
    return Action()->isSeparator() ? QStringList() : QStringList(pressAction());
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  void doAction(const QString& action) override {
    if (action != pressAction() || !Action()->isEnabled() || Action()->isSeparator()) return;
    if (menu_) menu_->hide();
    AfterThisCall(Action(), [](QAction& entry) { entry.trigger(); });
  }

 private:
  QAction* Action() const { return static_cast<QAction*>(object()); }

  QPointer<QMenu> menu_;
};

QMenu* MenuOf(const QAction& action) {
  for (QObject* owner : action.associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(owner)) return menu;
  return nullptr;
}

QAccessibleInterface* ProgramWidgets(const QString& className, QObject* object) {
  if (object && className == QLatin1String("QAction")) {
    auto* action = static_cast<QAction*>(object);
    QMenu* menu = MenuOf(*action);
    // Items that open a menu of their own keep Qt's interface.
    return menu && !action->menu() ? new MenuEntry(action, menu) : nullptr;
  }
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (className == QLatin1String("TIeButtn")) {
    return new PressableButton(static_cast<QAbstractButton*>(widget));
  }
  if (className == QLatin1String("QPushButton")) {
    // A button with a menu drops it down: Qt's own interface says so.
    auto* button = static_cast<QPushButton*>(widget);
    return button->menu() ? nullptr : new PressableButton(button);
  }
  if (className == QLatin1String("TComboBox97"))
    return new DropDownList(static_cast<QComboBox*>(widget));
  if (className == QLatin1String("LinkLabel")) return new Link(static_cast<LinkLabel*>(widget));
  if (className == QLatin1String("FieldGroup"))
    return new QAccessibleWidget(widget, QAccessible::Grouping);
  // Qt reads a plain frame (the panels, the bevels round groups of
  // controls) as a frame, which readers take for a window of its own.
  if (className == QLatin1String("QFrame")) return new QAccessibleWidget(widget, QAccessible::Pane);
  // The main window is a plain widget, which Qt would announce as a mere
  // area of the screen.
  if (className == QLatin1String("TForm1"))
    return new QAccessibleWidget(widget, QAccessible::Window);
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  QAccessible::installFactory(ProgramWidgets);
  installed = true;
}

QString SpokenLine(const QString& line) {
  static const QRegularExpression kColumnBreak(QStringLiteral("\\t| {3,}"));
  QStringList spoken;
  for (const QString& column : line.split(kColumnBreak)) {
    const QString words = column.trimmed();
    if (!words.isEmpty()) spoken << words;
  }
  return spoken.join(QStringLiteral(", "));
}

QString WithoutAccelerators(const QString& caption) {
  QString plain;
  plain.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 >= caption.size()) break;
      ++i;
    }
    plain += caption[i];
  }
  return plain;
}

void ApplySpokenNames(QWidget& window, std::span<const CaptionRow> rows, Language language) {
  for (const CaptionRow& row : rows)
    if (auto* widget =
            qobject_cast<QWidget*>(FindOwnComponent(window, QString::fromLatin1(row.component))))
      widget->setAccessibleName(CaptionText(row, language));
}

FieldGroup::FieldGroup(QWidget* parent) : QWidget(parent) {}

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::TabFocus); }

void LinkLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
    QLabel::keyPressEvent(event);
    return;
  }
  event->accept();
  Activate();
}

void LinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect mark;
  mark.initFrom(this);
  // Shown however the focus came, not only after a key moved it.
  mark.state |= QStyle::State_KeyboardFocusChange;
  mark.backgroundColor = palette().color(backgroundRole());
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
}
