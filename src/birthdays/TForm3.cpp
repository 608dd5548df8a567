#include "birthdays/TForm3.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "platform/WindowFrame.h"
#include "widgets/Accessibility.h"
#include "widgets/KeyPreview.h"
#include "widgets/Layout.h"
#include "widgets/TextFit.h"

namespace {

// Lines of one fixed height, as the list was drawn.
class LineHeightDelegate : public QStyledItemDelegate {
 public:
  LineHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

}  // namespace

TForm3::TForm3(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form3"));
  setModal(false);
  new KeyPreview(*this, nullptr, [this](QKeyEvent& event) { FormKeyUp(event); });
  // Ends where the button below it begins; it was drawn one pixel into it.
  ListBox1 = Layout::Place<QListWidget>(this, "ListBox1", 8, 8, 329, 64);
  ListBox1->setFont(Layout::Bold8());
  ListBox1->setUniformItemSizes(true);
  ListBox1->setItemDelegate(new LineHeightDelegate(13, ListBox1));
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Button1 = Layout::Button(this, "Button1", 8, 72, 329, 17, "ok");
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // It opens below the main window, which may stand near the screen's foot.
  KeepOnScreenWhenShown(*this);
  FormCreate();
}

void TForm3::FormCreate() {
  setFixedSize(Button1->x() + Button1->width() + 7, Button1->y() + Button1->height() + 5);
  FitToTexts(*this);
}

void TForm3::Button1Click() { close(); }

void TForm3::FormKeyUp(QKeyEvent& event) { RepaintButtons(this, event.key()); }

void TForm3::ShowMonth(const QString& caption, const QStringList& lines) {
  ListBox1->clear();
  setWindowTitle(QStringLiteral("  ") + caption);
  ListBox1->setAccessibleName(caption);
  for (const QString& line : lines) {
    auto* item = new QListWidgetItem(line, ListBox1);
    item->setData(Qt::AccessibleTextRole, SpokenLine(line));
  }
  show();
  raise();
  activateWindow();
  ListBox1->setFocus(Qt::OtherFocusReason);
}
