#include "exchange/ExchangeReport.h"

#include <QHash>
#include <QStringList>

namespace {

QString Contacts(int n) {
  return n == 1 ? QStringLiteral("1 contact") : QStringLiteral("%1 contacts").arg(n);
}

QString FieldName(ContactField field) {
  switch (field) {
    case ContactField::Name:
      return QStringLiteral("name");
    case ContactField::Address:
      return QStringLiteral("address");
    case ContactField::City:
      return QStringLiteral("city");
    case ContactField::Phone:
      return QStringLiteral("phone number");
    case ContactField::Fax:
      return QStringLiteral("fax number");
    case ContactField::Mobile:
      return QStringLiteral("mobile number");
    case ContactField::Birthday:
      return QStringLiteral("birthday");
    case ContactField::Email:
      return QStringLiteral("e-mail address");
    case ContactField::Notes:
      break;
  }
  return QStringLiteral("notes");
}

QString Quoted(const QString& text) {
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
  shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return QLatin1Char('"') + shown + QLatin1Char('"');
}

QString NoteText(const ExchangeNote& note, ExchangeKind kind) {
  const QString field = FieldName(note.field);
  switch (note.kind) {
    case ExchangeNote::NoName:
      return QStringLiteral("rejected: it has no name");
    case ExchangeNote::Incomplete:
      return QStringLiteral("rejected: the file ends inside it");
    case ExchangeNote::Unstorable:
      return QStringLiteral("%1: %2 Windows-1252 cannot hold became \"?\"")
          .arg(field, note.count == 1 ? QStringLiteral("1 character")
                                      : QStringLiteral("%1 characters").arg(note.count));
    case ExchangeNote::Cut:
      return QStringLiteral("%1 cut to %2 characters").arg(field).arg(note.count);
    case ExchangeNote::LineBreaks:
      return QStringLiteral("%1: line breaks became blanks").arg(field);
    case ExchangeNote::BirthdayWithoutYear:
      return QStringLiteral("birthday %1 has no year: left out").arg(Quoted(note.value));
    case ExchangeNote::LeftOut:
      if (note.count > 0)
        return QStringLiteral("%1: %2 more left out: the book keeps one")
            .arg(field)
            .arg(note.count);
      return QStringLiteral("%1 %2 left out: the book keeps one").arg(field, Quoted(note.value));
    case ExchangeNote::CutShort:
      return QStringLiteral("rejected: cut short, the next card begins before its end");
    case ExchangeNote::PostalCodeLeftOut:
      return QStringLiteral("postal code %1 left out: the city field has no room for it")
          .arg(Quoted(note.value));
    case ExchangeNote::RegionLeftOut:
      return QStringLiteral("region %1 left out: the book has no field for it")
          .arg(Quoted(note.value));
    case ExchangeNote::CountryLeftOut:
      return QStringLiteral("country %1 left out: the book has no field for it")
          .arg(Quoted(note.value));
    case ExchangeNote::BirthdayNotADate:
      break;
  }
  const QString what = QStringLiteral("birthday %1 is not a date: ").arg(Quoted(note.value));
  switch (kind) {
    case ExchangeKind::Import:
      return what + QStringLiteral("left out");
    case ExchangeKind::ExportVCard:
      return what + QStringLiteral("written as text");
    case ExchangeKind::ExportCsv:
      return what + QStringLiteral("written as stored");
    case ExchangeKind::ExportBirthdays:
      break;
  }
  return what + QStringLiteral("no event");
}

// `named` is how many columns have the note's name: beside another of its
// name, a column is told by its place.
QString FileNoteText(const FileNote& note, int named) {
  QString where = note.name.isEmpty() ? QStringLiteral("Columns the header row gives no name were")
                                      : QStringLiteral("Column '%1' was").arg(note.name);
  if (!note.name.isEmpty() && named > 1)
    where = QStringLiteral("Column '%1' (column %2) was").arg(note.name).arg(note.column);
  const QString holders = note.count == 1 ? QStringLiteral("1 contact holds")
                                          : QStringLiteral("%1 contacts hold").arg(note.count);
  return QStringLiteral("%1 not imported: %2 a value there.").arg(where, holders);
}

QString Headline(const ExchangeResult& r) {
  switch (r.kind) {
    case ExchangeKind::Import:
      return QStringLiteral("Imported %1 of %2 from %3 into %4.")
          .arg(QString::number(r.written), Contacts(r.total), r.file, r.book);
    case ExchangeKind::ExportVCard:
    case ExchangeKind::ExportCsv:
      return QStringLiteral("Exported %1 from %2 to %3.").arg(Contacts(r.written), r.book, r.file);
    case ExchangeKind::ExportBirthdays:
      break;
  }
  return QStringLiteral("Exported the birthdays of %1 of %2 from %3 to %4.")
      .arg(QString::number(r.written), Contacts(r.total), r.book, r.file);
}

}  // namespace

void Finish(ExchangeResult& result) {
  if (!result.error.isEmpty()) {
    result.status = ExchangeStatus::Failed;
  } else if (!result.contacts.empty() || !result.fileNotes.empty() ||
             !result.unconfirmed.isEmpty() || result.readAsWindows1252) {
    result.status = ExchangeStatus::DoneWithNotes;
  } else {
    result.status = ExchangeStatus::Done;
  }
  result.report = ReportText(result);
}

QString ReportText(const ExchangeResult& result) {
  if (!result.error.isEmpty()) return result.error + QLatin1Char('\n');
  QStringList lines{Headline(result)};
  if (result.readAsWindows1252)
    lines << QStringLiteral("%1 is not UTF-8: read as Windows-1252.").arg(result.file);
  QHash<QString, int> named;
  for (const FileNote& note : result.fileNotes) ++named[note.name];
  for (const FileNote& note : result.fileNotes) lines << FileNoteText(note, named[note.name]);
  for (const ContactNotes& contact : result.contacts) {
    QString where = QStringLiteral("Contact %1").arg(contact.position);
    if (contact.line > 0) where += QStringLiteral(" (line %1)").arg(contact.line);
    if (!contact.name.isEmpty()) where += QLatin1Char(' ') + Quoted(contact.name);
    QStringList said;
    for (const ExchangeNote& note : contact.notes) said << NoteText(note, result.kind);
    lines << where + QStringLiteral(": ") + said.join(QStringLiteral("; ")) + QLatin1Char('.');
  }
  if (!result.unconfirmed.isEmpty())
    lines << QStringLiteral("The system could not confirm the change is on disk: %1")
                 .arg(result.unconfirmed);
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString ReportDetails(const ExchangeResult& result) {
  const QString text = ReportText(result);
  if (!result.error.isEmpty()) return text;
  return text.section(QLatin1Char('\n'), 1);
}
