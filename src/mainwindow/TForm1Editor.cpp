// The record editor panel and the list panel's commands that lead to it.

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "lang/LanguageTables.h"
#include "mainwindow/RecordEditor.h"
#include "mainwindow/TForm1.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBoxes.h"
#include "platform/core/TextCodec.h"
#include "widgets/MemoField.h"
#include "widgets/TTabListBox.h"

void TForm1::ConnectEditor() {
  connect(Button_addrec, &QPushButton::clicked, this, [this] { Button_addrecClick(); });
  connect(Button_find, &QPushButton::clicked, this, [this] { Button_findClick(); });
  connect(Button_inputok, &QPushButton::clicked, this, [this] { Button_inputokClick(); });
  connect(Button_delete, &QPushButton::clicked, this, [this] { Button_deleteClick(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  connect(Edit7, &QLineEdit::textChanged, this, [this] { Edit7Change(); });
  connect(Edit8, &QLineEdit::textChanged, this, [this] { Edit8Change(); });
}

bool TForm1::ListBox1KeyDown(QKeyEvent& event) {
  if (event.key() != Qt::Key_Delete) return false;
  Button_deleteClick();
  return true;
}

bool TForm1::Edit6KeyPress(QKeyEvent& event) {
  // Tab and Shift+Tab move the focus on; they are never typed characters.
  if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) return false;
  // Keys that type nothing (arrows, Home, Delete) are the field's own.
  const QString typed = event.text();
  if (typed.isEmpty()) return false;
  for (const QChar c : typed)
    if (!IsNumberFieldCharacter(c)) return true;
  return false;
}

void TForm1::Button_addrecClick() {
  Run([this] {
    ClearFields();
    ShowPanel(Panel_add);
    Edit3->setFocus(Qt::OtherFocusReason);
    CurrentPosition = ListBox1->Count();
  });
}

void TForm1::Button_findClick() {
  Run([this] {
    ShowPanel(Panel_look);
    Button_inputok->setEnabled(true);
    if (ListBox1->ItemIndex() < 0) ListBox1->SetItemIndex(0);
    ListBox1->setFocus(Qt::OtherFocusReason);
  });
}

void TForm1::ShowCurrentRecord() {
  if (ListBox1->ItemIndex() < 0) return;
  ShowPanel(Panel_add);
  CurrentPosition = GetPosition(*ListBox1);
  shownRecord_ = CurrentPosition;
  const TContactRecord& r = CurrentRecord;
  Edit3->setText(FromStored(r.Name.value()));
  Edit4->setText(FromStored(r.Address.value()));
  Edit5->setText(FromStored(r.City.value()));
  Edit6->setText(FromStored(r.Phone.value()));
  Edit11->setText(FromStored(r.Fax.value()));
  Edit12->setText(FromStored(r.Mobile.value()));
  Edit13->setText(FromStored(r.Email.value()));
  Edit10->SetStoredText(FromStored(r.Notes.value()));
  const BirthdayFields birthday = SplitBirthday(r.Birthday.value());
  if (birthday.first.isEmpty() && birthday.second.isEmpty() && birthday.year.isEmpty()) {
    Edit7->clear();
    Edit8->clear();
    Edit9->clear();
    // Filled after the panel gave it the focus: select what it now holds.
    Edit3->setFocus(Qt::OtherFocusReason);
    Edit3->selectAll();
  } else {
    // Setting the first two runs their change handlers, which carry the
    // focus on to the year field.
    Edit7->setText(birthday.first);
    Edit8->setText(birthday.second);
    Edit9->setText(birthday.year);
  }
  loaded_ = ReadEditor();
}

void TForm1::Edit7Change() {
  if (Edit7->text().size() == 2) Edit8->setFocus(Qt::OtherFocusReason);
}

void TForm1::Edit8Change() {
  if (Edit8->text().size() != 2) return;
  Edit9->setText(QStringLiteral("20"));
  Edit9->setFocus(Qt::OtherFocusReason);
  Edit9->selectAll();
}

int TForm1::RowOfRecord(int record) const {
  for (int row = 0; row < ListBox1->Count(); ++row)
    if (ListBox1->Lines()->Line(row).record == record) return row;
  return -1;
}

void TForm1::Button_inputokClick() {
  Run([this] { SaveRecord(); });
}

EditorFields TForm1::ReadEditor() const {
  return {.name = Edit3->text(),
          .address = Edit4->text(),
          .city = Edit5->text(),
          .phone = Edit6->text(),
          .fax = Edit11->text(),
          .mobile = Edit12->text(),
          .email = Edit13->text(),
          .notes = Edit10->StoredText(),
          .birthday1 = Edit7->text(),
          .birthday2 = Edit8->text(),
          .birthdayYear = Edit9->text()};
}

QString TForm1::Question(const char* row) const {
  const CaptionRow* text = FindCaption(EditorQuestions(), row);
  if (!text) return {};
  return language_ ? CaptionText(*text, *language_) : DesignText(*text);
}

bool TForm1::MayDiscardEditor(const char* question) {
  if (ReadEditor() == loaded_) return true;
  return platform_.messages.Show({Question(question), Title(), MsgIcon::Warning, MsgButtons::YesNo,
                                  std::nullopt, MsgResult::No}) == MsgResult::Yes;
}

bool TForm1::MayStoreAsQuestionMarks(const EditorFields& fields) {
  const std::vector<char32_t> unstorable = UnstorableCharacters(fields);
  if (unstorable.empty()) return true;
  return platform_.messages.Show({Question("AskUnstorable").arg(NameCharacters(unstorable)),
                                  Title(), MsgIcon::Warning, MsgButtons::OkCancel, std::nullopt}) ==
         MsgResult::Ok;
}

void TForm1::SaveRecord() {
  const EditorFields fields = ReadEditor();
  SaveResult result = BuildRecord(fields, datePattern_, platform_.clock.Today().year());
  if (result.outcome == SaveResult::NoName) {
    platform_.messages.Show(
        {MessageTable[MsgNoName], Title(), MsgIcon::None, MsgButtons::Ok, std::nullopt});
    return;
  }
  if (result.outcome == SaveResult::BadDate) {
    Edit9->setText(result.yearField);
    platform_.messages.Show({result.birthdayText + MessageTable[MsgBadDate] + QLatin1Char('\r') +
                                 MessageTable[MsgDateFormat],
                             Title(), MsgIcon::None, MsgButtons::Ok, std::nullopt});
    Edit7->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Cancel leaves the editor as it was, the year field too.
  if (!MayStoreAsQuestionMarks(fields)) return;
  Edit9->setText(result.yearField);
  CurrentRecord = result.record;

  const bool isNew = CurrentPosition == ListBox1->Count();
  // A new contact's number is the number of lines; should the list ever
  // disagree with the file, appending there would overwrite a contact.
  if (isNew && ContactFile().RecordCount() != ListBox1->Count())
    throw AppError(QStringLiteral("The contact list does not match the data file %1; "
                                  "nothing was saved")
                       .arg(ContactFile().FileName()));
  const int row = isNew ? -1 : RowOfRecord(CurrentPosition);
  if (!isNew && row < 0)
    throw AppError(QStringLiteral("The contact being changed is no longer in the list"));

  // The file first, and on failure the list is read back from what the file
  // then holds: new record numbers come from the number of lines.
  try {
    file_->WriteAt(CurrentPosition, CurrentRecord);
  } catch (const AppError& error) {
    RefreshAfterFailedSave(error);
    throw;
  }
  ListLine line = LineOf(CurrentRecord, CurrentPosition);
  if (isNew) {
    ListBox1->Lines()->Insert(std::move(line));
  } else {
    // The changed line keeps its place until the next reload.
    ListBox1->Lines()->ReplaceAt(row, std::move(line));
    ListBox1->SetItemIndex(-1);
  }

  ClearFields();
  CurrentPosition = ListBox1->Count();
  Edit3->setFocus(Qt::OtherFocusReason);
  ListBox1->viewport()->update();
}

void TForm1::Button_deleteClick() {
  Run([this] {
    if (ListBox1->ItemIndex() < 0) return;
    // The contact in the editor is the one the user means, whichever line
    // the list has selected.
    if (!Panel_add->isHidden() && shownRecord_ >= 0) {
      const int row = RowOfRecord(shownRecord_);
      if (row < 0) return;
      ListBox1->SetItemIndex(row);
    }
    const MsgResult answer =
        platform_.messages.Show({MessageTable[MsgDeleteRecord], Title(), MsgIcon::Warning,
                                 MsgButtons::OkCancel, std::nullopt});
    if (answer != MsgResult::Ok) return;
    CurrentPosition = GetPosition(*ListBox1);
    const int removed = CurrentPosition;
    try {
      file_->DeleteAt(removed, CurrentRecord);
    } catch (const UnconfirmedError& error) {
      ReloadAfterFailure(error, removed);
      throw;
    } catch (const AppError& error) {
      // Whatever the file now holds, the list and the record numbers follow
      // it, and the file is open again for the next command.
      ReloadAfterFailure(error);
      throw;
    }
    ReloadList(removed);
  });
}

void TForm1::RefreshAfterFailedSave(const AppError& failure) {
  // The editor keeps what the user typed, so that the save can be tried
  // again; only the list and the numbers are brought back in line.
  const int selected = ListBox1->ItemIndex() >= 0 ? GetPosition(*ListBox1) : -1;
  const bool wasNew = CurrentPosition >= ListBox1->Count();
  const int editing = CurrentPosition;
  std::optional<AppError> reloadFailure;
  try {
    // The list only; this is no load that announces birthdays.
    LoadContactList(*file_, CurrentRecord, *ListBox1->Lines(), nullptr, std::nullopt);
  } catch (const AppError& reload) {
    reloadFailure = reload;
  }
  const int count = ListBox1->Count();
  if (wasNew || editing >= count) {
    CurrentPosition = count;
    if (shownRecord_ >= count) shownRecord_ = -1;
  }
  const int keep = CurrentPosition < count ? CurrentPosition : selected;
  const int row = keep >= 0 ? RowOfRecord(keep) : -1;
  ListBox1->SetItemIndex(row >= 0 ? row : 0);
  if (reloadFailure)
    throw AppError(failure.Description() + QStringLiteral(".\n") + reloadFailure->Description());
}

void TForm1::Button6Click() {
  Run([this] {
    const auto ask = [this](MessageSlot first, MessageSlot second) {
      return platform_.messages.Show(
                 {MessageTable[first] + QLatin1Char('\r') + MessageTable[second], Title(),
                  MsgIcon::Warning, MsgButtons::YesNo, kBoxPlace, MsgResult::No}) == MsgResult::Yes;
    };
    if (!ask(MsgErase1, MsgErase2)) return;
    if (!ask(MsgEraseSure1, MsgEraseSure2)) return;
    try {
      file_->EraseFile();
    } catch (const UnconfirmedError& error) {
      // The book is gone all the same: say so, then end as the erase does.
      ShowErrorBox(platform_.messages, Title(), error.Description());
      close();
      return;
    } catch (const AppError& error) {
      ReloadAfterFailure(error);
      throw;
    }
    close();
  });
}
