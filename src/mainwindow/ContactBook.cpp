#include "mainwindow/ContactBook.h"

#include "store/ContactLine.h"
#include "store/TContactFile.h"
#include "widgets/TTabListBox.h"

namespace {

// One box tells both: what failed, and that the list could not be read back
// after it.
QString BothFailures(const AppError& failure, const AppError& reload) {
  return failure.Description() + QStringLiteral(".\n") + reload.Description();
}

}  // namespace

// The contact list reads the lines it shows from the book's file.
class ContactBook::FileTexts : public LineTexts {
 public:
  explicit FileTexts(const ContactBook& book) : book_(book) {}
  QString Text(int record) const override { return book_.LineText(record); }

 private:
  const ContactBook& book_;
};

ContactBook::ContactBook(TabListModel& lines, StartOver startOver)
    : lines_(lines), startOver_(std::move(startOver)), texts_(std::make_shared<FileTexts>(*this)) {}

// The list outlives the book: it keeps no line that would read from it.
ContactBook::~ContactBook() { lines_.Reset({}); }

QString ContactBook::LineText(int record) const {
  if (!file_) return ContactLineText(TContactRecord());
  RecordBytes bytes;
  try {
    file_->PeekStored(record, bytes.data());
  } catch (const AppError&) {
    return ContactLineText(TContactRecord());
  }
  return ContactLineText(DecodeRecord(bytes.data()));
}

void ContactBook::Open(const QString& programDir, FileOps& files) {
  if (file_ && file_->FileName() == programDir + QLatin1String(kDataFileName)) return;
  file_ = std::make_unique<TContactFile>(programDir, files);
}

void ContactBook::Load(TContactRecord& current, const RecordHook& onRecord,
                       std::optional<ListBeforeDelete> before) {
  LoadContactList(*file_, current, lines_, onRecord, std::move(before), texts_);
}

int ContactBook::LineCount() const { return lines_.Count(); }

int ContactBook::RowOfRecord(int record) const {
  for (int row = 0; row < lines_.Count(); ++row)
    if (lines_.Record(row) == record) return row;
  return -1;
}

int ContactBook::SaveAt(int position, TContactRecord& current) {
  const bool isNew = IsNewContact(position);
  // A new contact's number is the number of lines; should the list ever
  // disagree with the file, appending there would overwrite a contact.
  if (isNew && file_->RecordCount() != LineCount())
    throw AppError(QStringLiteral("The contact list does not match the data file %1; "
                                  "nothing was saved")
                       .arg(file_->FileName()));
  const int row = isNew ? -1 : RowOfRecord(position);
  if (!isNew && row < 0)
    throw AppError(QStringLiteral("The contact being changed is no longer in the list"));

  try {
    file_->WriteAt(position, current);
  } catch (const AppError& failure) {
    try {
      Load(current, nullptr);
    } catch (const AppError& reload) {
      throw FailedSave(BothFailures(failure, reload));
    }
    throw FailedSave(failure.Description());
  }
  ListLine line{ContactLineText(current), position, ContactLineBytes(current)};
  if (isNew) return lines_.Insert(std::move(line));
  lines_.ReplaceAt(row, std::move(line));
  return row;
}

ContactBook::PlaceAfterFailure ContactBook::PlaceAfterFailedSave(const EditorPlace& before) const {
  const int count = LineCount();
  PlaceAfterFailure place{before.position, before.editorRecord, 0};
  if (before.newContact || before.position >= count) {
    place.position = count;
    if (place.editorRecord >= count) place.editorRecord = -1;
  }
  const int keep = place.position < count ? place.position : before.selectedRecord;
  const int row = keep >= 0 ? RowOfRecord(keep) : -1;
  if (row >= 0) place.selectRow = row;
  return place;
}

void ContactBook::Delete(int record, TContactRecord& current) {
  try {
    file_->DeleteAt(record, current);
  } catch (const UnconfirmedError& error) {
    ReloadAfterFailure(error, record);
    throw;
  } catch (const AppError& error) {
    // Whatever the file now holds, the list and the record numbers follow
    // it, and the file is open again for the next command.
    ReloadAfterFailure(error);
    throw;
  }
  Reload(record);
}

void ContactBook::SortByName(TContactRecord& current) {
  std::vector<std::uint32_t> order;
  try {
    order = file_->SortByName(current);
  } catch (const AppError& error) {
    ReloadAfterFailure(error);
    throw;
  }
  std::vector<int> renumbered(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) renumbered[order[i]] = static_cast<int>(i);
  if (!lines_.Renumber(renumbered, static_cast<int>(order.size()))) {
    Reload();
    return;
  }
  startOver_(ListBeforeDelete{{}, -1, true});
}

void ContactBook::Erase() {
  try {
    file_->EraseFile();
  } catch (const UnconfirmedError&) {
    throw;  // the book is gone: there is nothing to start over on
  } catch (const AppError& error) {
    ReloadAfterFailure(error);
    throw;
  }
}

void ContactBook::Reload(std::optional<int> removed) {
  std::optional<ListBeforeDelete> before;
  if (removed) before = ListBeforeDelete{lines_.TakeAll(), *removed};
  startOver_(std::move(before));
}

void ContactBook::ReloadAfterFailure(const AppError& failure, std::optional<int> removed) {
  try {
    Reload(removed);
  } catch (const AppError& reload) {
    throw AppError(BothFailures(failure, reload));
  }
}
