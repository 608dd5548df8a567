// The birthday panel and the search, which share it: the birthday list, the
// month dialog, leaving the panel, opening a contact from it; and the alert
// for today's birthdays while the contact list loads.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "birthdays/BirthdayLines.h"
#include "birthdays/TForm3.h"
#include "mainwindow/TForm1.h"
#include "platform/MessageBoxes.h"
#include "platform/core/TextCodec.h"
#include "search/ContactSearch.h"
#include "widgets/TIeButtn.h"
#include "widgets/TTabListBox.h"

namespace {

const QPoint kNotFoundPlace(250, 280);

}  // namespace

void TForm1::ConnectBirthdays() {
  connect(Button_anivers, &QPushButton::clicked, this, [this] { Button_aniversClick(); });
  connect(Button_search, &QAbstractButton::clicked, this, [this] { Button_searchClick(); });
  connect(Button_listok, &QPushButton::clicked, this, [this] { Button_listokClick(); });
  connect(ListBox2, &QAbstractItemView::doubleClicked, this, [this] { ListBox2DblClick(); });
  for (QPushButton* button : MonthButtons)
    connect(button, &QPushButton::clicked, this, [this, button] { Button10Click(button); });
}

void TForm1::Button_aniversClick() {
  Run([this] {
    // Read first: a failed read leaves the panel as it was.
    const BirthdayLines found = ReadBirthdayLines(book_->File(), CurrentRecord, datePattern_,
                                                  platform_.clock.Today().year());
    ListBox2->Lines()->Reset(found.lines);
    ShowPanel(Panel_anivers);
    Panel_month->show();
    Label8->show();
    NameControls();
    Button10Click(MonthButtons[platform_.clock.Today().month() - 1]);
    // One date stored under other regional settings costs its own line, not
    // the whole list.
    if (found.badDate)
      throw AppError(QStringLiteral("'%1' is not a valid date").arg(*found.badDate));
  });
}

void TForm1::Button10Click(QPushButton* button) {
  if (!dialogs_.form3) return;
  TForm3& dialog = *dialogs_.form3;
  const QRect frame = frameGeometry();
  dialog.move(frame.left(), frame.top() + frame.height() - 5);
  const int month = MonthOfCaption(button->text(), platform_.locale.shortMonthNames);
  QStringList lines;
  for (int row = 0; row < ListBox2->Count(); ++row) {
    const QString& line = ListBox2->Lines()->Line(row).text;
    if (LineMonth(line) == month) lines << DialogLine(line);
  }
  dialog.ShowMonth(button->text(), lines);
}

void TForm1::Button_listokClick() {
  ShowPanel(Panel_look);
  LeaveResults();
}

void TForm1::LeaveResults() {
  Panel_month->hide();
  Label8->hide();
  NameControls();
  if (dialogs_.form3) dialogs_.form3->close();
  ListBox2->Lines()->Reset({});
}

void TForm1::ListBox2DblClick() {
  Run([this] {
    if (ListBox2->ItemIndex() < 0) return;
    const int record = GetPosition(*ListBox2);
    book_->File().ReadAt(record, CurrentRecord);
    Button_listokClick();
    Button_inputok->setEnabled(false);
    // The contact list follows the opened contact, so that delete and dial
    // act on the contact the editor shows.
    const int row = book_->RowOfRecord(record);
    if (row < 0) return;
    ListBox1->SetItemIndex(row);
    ShowCurrentRecord();
  });
}

void TForm1::Button_searchClick() {
  Run([this] {
    const QString text = Edit1->text();
    if (text.isEmpty()) return;
    const std::optional<std::string> bytes = SearchBytes(text);
    const std::vector<ListLine> found =
        bytes ? FindContacts(book_->File(), CurrentRecord, *bytes) : std::vector<ListLine>{};
    if (found.empty()) {
      // The list and the panel in view stay as they were.
      platform_.messages.Show({MessageTable[MsgNotFound], QStringLiteral("Information"),
                               MsgIcon::Information, MsgButtons::Ok, kNotFoundPlace});
      Edit1->clear();
      return;
    }
    Edit1->clear();
    // Search lines are no birthday lines: no month button may read them.
    LeaveResults();
    ListBox2->Lines()->Reset(found);
    ShowPanel(Panel_anivers);
  });
}

void TForm1::AlertBirthday(const TContactRecord& record) {
  if (!IsBirthdayToday(record.Birthday.value(), datePattern_, platform_.clock.Today())) return;
  platform_.messages.Show({FromStored(record.Name.value()), QStringLiteral("Today's birthdays"),
                           MsgIcon::Information, MsgButtons::Ok, std::nullopt});
}
