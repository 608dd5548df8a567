// The settings file as any bytes at all: edited by hand, written by another
// program, cut short. Input: a byte choosing the key to write, a byte choosing
// its section and whether a number or a text is written, four bytes of a
// number, the length of a text value, the value, then the file.
//
// Properties:
// - Reading never fails and never touches the file.
// - A written key reads back as written: a number as the number, a text as
//   the text.
// - Every other key, in every section the file names, reads as it did.
#include <QFileInfo>
#include <algorithm>

#include "FuzzSupport.h"
#include "platform/core/TextCodec.h"
#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"

namespace {

// Key names may come from the file itself, which allows more than a writer
// may use: a name that begins like a header or a comment would be read as
// one once written on a line of its own.
bool Writable(const QString& key) {
  return !key.isEmpty() && key[0] != QLatin1Char('[') && key[0] != QLatin1Char(';');
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void AddOnce(QStringList& names, const QString& name) {
  for (const QString& known : names)
    if (known.compare(name, Qt::CaseInsensitive) == 0) return;
  names << name;
}

// The section and key names a file shows, taken loosely: a name too many
// only reads as missing before and after.
void NamesIn(std::string_view file, QStringList& sections, QStringList& keys) {
  while (!file.empty()) {
    const std::size_t lf = file.find('\n');
    std::string_view line = Trim(file.substr(0, lf));
    file.remove_prefix(lf == std::string_view::npos ? file.size() : lf + 1);
    if (!line.empty() && line.back() == '\r') line = Trim(line.substr(0, line.size() - 1));
    if (line.empty() || line.front() == ';') continue;
    const std::size_t close = line.rfind(']');
    if (line.front() == '[' && close != std::string_view::npos) {
      AddOnce(sections, FromStored(Trim(line.substr(1, close - 1))));
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && eq > 0) AddOnce(keys, FromStored(Trim(line.substr(0, eq))));
  }
}

// A value that reads back as itself: no line break, no blanks at its ends,
// not within quotes, no longer than a value can be.
QString Readable(std::string_view bytes) {
  QString value = FromStored(bytes);
  value.replace(QLatin1Char('\r'), QLatin1Char('_')).replace(QLatin1Char('\n'), QLatin1Char('_'));
  while (!value.isEmpty() &&
         (value.front() == QLatin1Char(' ') || value.front() == QLatin1Char('\t')))
    value.remove(0, 1);
  while (!value.isEmpty() &&
         (value.back() == QLatin1Char(' ') || value.back() == QLatin1Char('\t')))
    value.chop(1);
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
    value += QLatin1Char('x');
  return value;
}

const QString kMissing = QStringLiteral("\x01missing");

struct Reading {
  QString section;
  QString key;
  QString value;
};

std::vector<Reading> ReadAll(const TIniFile& ini, const QStringList& sections,
                             const QStringList& keys) {
  std::vector<Reading> all;
  for (const QString& section : sections)
    for (const QString& key : keys)
      all.push_back({section, key, ini.ReadString(section, key, kMissing)});
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t keyChoice = input.Byte();
  const std::uint8_t mode = input.Byte();
  const int number = static_cast<int>(input.Long());
  const QString text = Readable(input.Bytes(input.Byte()));
  const std::string_view fileBytes = input.Rest();
  // An empty file stands for none at all every other time.
  const bool noFile = fileBytes.empty() && (mode & 0x80);

  const fuzz::Scratch& scratch = fuzz::Scratch::Folder();
  scratch.Clear();
  const QString path = Settings::FileName(scratch.Dir());
  if (!noFile) scratch.Write(kSettingsFileName, fileBytes);

  TIniFile ini(path);
  for (int i = 0; i < Settings::Count(); ++i) {
    const SettingKey& key = *Settings::All()[i];
    Settings::ReadText(ini, key);
    Settings::ReadNumber(ini, key);
    Settings::ReadFlag(ini, key);
  }

  QStringList sections{QString::fromLatin1(kPreferencesSection), QStringLiteral("Absent")};
  QStringList keys;
  for (int i = 0; i < Settings::Count(); ++i) keys << QString::fromLatin1(Settings::All()[i]->name);
  NamesIn(fileBytes, sections, keys);
  // Enough to reach into every corner of a small file, few enough to stay fast.
  sections = sections.mid(0, 12);
  keys = keys.mid(0, 24);
  const std::vector<Reading> before = ReadAll(ini, sections, keys);
  if (noFile) {
    FUZZ_CHECK(!QFileInfo::exists(path), "reading never creates the file");
  } else {
    FUZZ_CHECK(fuzz::View(scratch.Read(kSettingsFileName)) == fileBytes,
               "reading never changes the file");
  }

  QStringList writable;
  for (const QString& key : keys)
    if (Writable(key)) writable << key;
  const QString key = writable[keyChoice % writable.size()];
  const QString section = sections[(mode & 0x3F) % sections.size()];
  if (mode & 0x40) {
    ini.WriteInteger(section, key, number);
    FUZZ_CHECK(ini.ReadInteger(section, key, number == 0 ? 1 : 0) == number,
               "a written number reads back");
  } else {
    ini.WriteString(section, key, text);
    FUZZ_CHECK(ini.ReadString(section, key, kMissing) == text, "a written text reads back");
  }

  const std::vector<Reading> after = ReadAll(ini, sections, keys);
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bool written = before[i].section.compare(section, Qt::CaseInsensitive) == 0 &&
                         before[i].key.compare(key, Qt::CaseInsensitive) == 0;
    if (!written) FUZZ_CHECK(after[i].value == before[i].value, "every other key keeps its value");
  }
  return 0;
}
