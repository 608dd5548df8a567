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
  connect(ListBox1, &QAbstractItemView::doubleClicked, this, [this] { Button_lookClick(); });
  connect(Button_look, &QPushButton::clicked, this, [this] { Button_lookClick(); });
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

void TForm1::Button_lookClick() {
  Run([this] {
    if (ListBox1->ItemIndex() < 0) return;
    ListBox1Click();
    ShowCurrentRecord();
  });
}

void TForm1::Button_addrecClick() {
  Run([this] {
    ClearFields();
    ShowPanel(Panel_add);
    Edit3->setFocus(Qt::OtherFocusReason);
    CurrentPosition = book_->NewContactPosition();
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
  editorRecord_ = CurrentPosition;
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

  const ContactBook::EditorPlace before = CurrentEditorPlace();
  try {
    book_->SaveAt(CurrentPosition, CurrentRecord);
  } catch (const FailedSave&) {
    const ContactBook::PlaceAfterFailure place = book_->PlaceAfterFailedSave(before);
    CurrentPosition = place.position;
    editorRecord_ = place.editorRecord;
    ListBox1->SetItemIndex(place.selectRow);
    throw;
  }
  // The changed line keeps its place until the next reload.
  if (!before.newContact) ListBox1->SetItemIndex(-1);

  ClearFields();
  CurrentPosition = book_->NewContactPosition();
  Edit3->setFocus(Qt::OtherFocusReason);
  ListBox1->viewport()->update();
}

ContactBook::EditorPlace TForm1::CurrentEditorPlace() const {
  return {.position = CurrentPosition,
          .newContact = book_->IsNewContact(CurrentPosition),
          .editorRecord = editorRecord_,
          .selectedRecord = ListBox1->ItemIndex() >= 0 ? GetPosition(*ListBox1) : -1};
}

void TForm1::Button_deleteClick() {
  Run([this] {
    if (ListBox1->ItemIndex() < 0) return;
    // The contact in the editor is the one the user means, whichever line
    // the list has selected.
    if (!Panel_add->isHidden() && editorRecord_ >= 0) {
      const int row = book_->RowOfRecord(editorRecord_);
      if (row < 0) return;
      ListBox1->SetItemIndex(row);
    }
    const MsgResult answer =
        platform_.messages.Show({MessageTable[MsgDeleteRecord], Title(), MsgIcon::Warning,
                                 MsgButtons::OkCancel, std::nullopt});
    if (answer != MsgResult::Ok) return;
    CurrentPosition = GetPosition(*ListBox1);
    book_->Delete(CurrentPosition, CurrentRecord);
  });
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
      book_->Erase();
    } catch (const UnconfirmedError& error) {
      // The book is gone all the same: say so, then end as the erase does.
      ShowErrorBox(platform_.messages, Title(), error.Description());
    }
    close();
  });
}
