// "print all": the whole book in name order on the default printer, or on
// the clipboard for a spreadsheet.

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "mainwindow/TForm1.h"
#include "output/ClipboardText.h"
#include "output/Listing.h"
#include "platform/MessageBoxes.h"
#include "widgets/Captions.h"

void TForm1::ConnectOutput() {
  connect(Button_print, &QPushButton::clicked, this, [this] { Button_printClick(); });
  connect(FindOwn<QAction>(*this, "Printall1"), &QAction::triggered, this,
          [this] { Button_printClick(); });
  connect(FindOwn<QAction>(*this, "PopPrinter2"), &QAction::triggered, this,
          [this] { PopPrinter2Click(); });
  connect(FindOwn<QAction>(*this, "PopMemory2"), &QAction::triggered, this,
          [this] { PopMemory2Click(); });
}

void TForm1::Button_printClick() {
  Run([this] {
    if (ListBox1->Count() == 0) {
      platform_.messages.Show({QStringLiteral("You have no items to list yet ..."),
                               QStringLiteral("Warning"), MsgIcon::Warning, MsgButtons::Ok,
                               std::nullopt});
      return;
    }
    // Below the "print all" button, whether it or the context menu asked.
    // From another panel's menu the button's panel lies hidden below the
    // window, so the place is taken where the button stands with its panel
    // in view, at the window's origin.
    const QPoint corner(Button_print->x(), Button_print->y() + Button_print->height());
    PopupMenu2->popup(mapToGlobal(corner));
  });
}

void TForm1::PopPrinter2Click() {
  Run([this] {
    if (platform_.messages.Show(
            {QStringLiteral("About to print a full record listing !!  Continue?"),
             QStringLiteral("Warning"), MsgIcon::Warning, MsgButtons::OkCancel, std::nullopt}) !=
        MsgResult::Ok)
      return;
    book_->SortByName(CurrentRecord);
    PrintListing(book_->File(), CurrentRecord, platform_.printer, Title());
  });
}

void TForm1::PopMemory2Click() {
  Run([this] {
    const QString question = QStringLiteral(
        "About to copy all records to memory.  Continue?\r\rYou may then paste everything to an "
        "Excel spreadsheet,\ralready nicely divided by columns.");
    if (platform_.messages.Show({question, QStringLiteral("Warning"), MsgIcon::Warning,
                                 MsgButtons::OkCancel, std::nullopt}) != MsgResult::Ok)
      return;
    book_->SortByName(CurrentRecord);
    CopyAllToClipboard(book_->File(), CurrentRecord, platform_.clipboard);
  });
}
