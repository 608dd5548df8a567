#include "RealisticBook.h"

#include <unistd.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>

#include "platform/core/TextCodec.h"

namespace {

// Families of two names, several alike up to their last letters, so that
// most names share their first fifteen bytes or more with many others.
const char* const kFamilies[] = {
    "Albuquerque Gon\xC3\xA7"
    "alves",
    "Albuquerque Gomes", "Albuquerque G\xC3\xB3is",
    "Magalh\xC3\xA3"
    "es Ribeiro",
    "Magalh\xC3\xA3"
    "es Ribas",
    "Concei\xC3\xA7\xC3\xA3o Esteves", "Concei\xC3\xA7\xC3\xA3o Est\xC3\xAAv\xC3\xA3o",
    "S\xC3\xA1 Carneiro", "S\xC3\xA1 Correia", "Ferreira da Silva", "Ferreira da Silveira",
    "Sim\xC3\xB5"
    "es Antunes",
    // As an old phone book wrote them: capitals, and a given name first.
    "MARIA FERNANDES", "MARIA FERREIRA", "MARIA F\xC3\x89LIX"};

const char* const kGiven[] = {"Maria Jos\xC3\xA9",
                              "Maria Jo\xC3\xA3o",
                              "Maria In\xC3\xAAs",
                              "Ana Sofia",
                              "Ana Lu\xC3\xADsa",
                              "Jo\xC3\xA3o Pedro",
                              "Jos\xC3\xA9 Ant\xC3\xB3nio",
                              "Zo\xC3\xAB",
                              "\xC3\x89mile",
                              "Fran\xC3\xA7oise",
                              "Fr\xC3\xA9"
                              "d\xC3\xA9ric",
                              "Rui"};

const char* const kCities[] = {"Lisboa", "\xC3\x89vora", "Porto",
                               "Set\xC3\xBA"
                               "bal",
                               "Coimbra"};

const char* const kPhrases[] = {"met at the conference in \xC3\x89vora",
                                "call after 18h",
                                "prefers e-mail, not the phone",
                                "daughter: In\xC3\xAAs; son: Jo\xC3\xA3o",
                                "moved in 2019",
                                "owes me a book (\"Os Maias\")",
                                "allergic to nuts",
                                "works at the caf\xC3\xA9 on the corner"};

template <typename T, std::size_t N>
const T& Pick(std::mt19937& random, const T (&from)[N]) {
  return from[random() % N];
}

std::string Digits(std::mt19937& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
  return digits;
}

// Whole phrases, some on lines of their own, up to `length` bytes: never
// more, and never cut inside a character.
std::string Notes(std::mt19937& random, std::size_t length) {
  std::string notes;
  while (notes.size() < length) {
    if (!notes.empty()) notes += random() % 3 == 0 ? "\n" : ", ";
    notes += Pick(random, kPhrases);
  }
  std::size_t cut = length;
  while (cut > 0 && (static_cast<unsigned char>(notes[cut]) & 0xC0) == 0x80) --cut;
  notes.resize(cut);
  return notes;
}

RealisticContact MakeContact(std::mt19937& random, int i) {
  RealisticContact c;
  c.name = std::string(Pick(random, kFamilies)) + ", " + Pick(random, kGiven);
  if (random() % 2) c.name += std::string(" ") + static_cast<char>('A' + random() % 26) + ".";
  if (random() % 100 < 95) c.phone = "+351 21 " + Digits(random, 7);
  if (random() % 100 < 60) c.mobile = "+351 91 " + Digits(random, 7);
  if (random() % 100 < 5) c.fax = "+351 21 " + Digits(random, 7);
  if (random() % 100 < 70) {
    char birthday[11];
    std::snprintf(birthday, sizeof birthday, "%02d/%02d/%04d", 1 + static_cast<int>(random() % 28),
                  1 + static_cast<int>(random() % 12), 1930 + static_cast<int>(random() % 80));
    c.birthday = birthday;
  }
  if (random() % 100 < 80) {
    // One in a thousand lives on a street whose name no other field holds.
    const char* street = random() % 1000 == 0 ? "Quinta do Lago " : "Rua ";
    c.address = street + Digits(random, 3) + " de Cima, " + Digits(random, 1) + "\xC2\xBA";
    c.city = Pick(random, kCities);
  }
  if (random() % 100 < 80) c.email = "contact" + std::to_string(i) + "@example.org";
  c.notes = Notes(random, random() % 201);
  return c;
}

void AppendVCardText(std::string& out, const std::string& value) {
  for (const char c : value) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\\' || c == ',' || c == ';') out.push_back('\\');
    out.push_back(c);
  }
}

void AppendVCardLine(std::string& out, const char* property, const std::string& value) {
  if (value.empty()) return;
  out += property;
  AppendVCardText(out, value);
  out += "\r\n";
}

// dd/MM/yyyy as yyyy-MM-dd.
std::string IsoDate(const std::string& birthday) {
  if (birthday.empty()) return {};
  return birthday.substr(6, 4) + "-" + birthday.substr(3, 2) + "-" + birthday.substr(0, 2);
}

void AppendCsvField(std::string& out, const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    out += value;
    return;
  }
  out.push_back('"');
  for (const char c : value) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

std::string Stored(const std::string& utf8) {
  return ToStored(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace

std::vector<RealisticContact> RealisticContacts(int n) {
  std::mt19937 random(1999);
  std::vector<RealisticContact> contacts;
  contacts.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) contacts.push_back(MakeContact(random, i));
  return contacts;
}

void ForEachRealisticBlock(int n,
                           const std::function<void(const std::uint8_t*, std::size_t)>& put) {
  constexpr int kBlockRecords = 16384;
  std::mt19937 random(1999);
  std::vector<RealisticContact> contacts;
  std::vector<std::uint8_t> block;
  for (int first = 0; first < n; first += kBlockRecords) {
    const int count = std::min(kBlockRecords, n - first);
    contacts.clear();
    for (int i = 0; i < count; ++i) contacts.push_back(MakeContact(random, first + i));
    const std::vector<TContactRecord> records = AsRecords(contacts);
    block.resize(records.size() * kRecordSize);
    for (std::size_t i = 0; i < records.size(); ++i)
      EncodeRecord(records[i], block.data() + i * kRecordSize);
    put(block.data(), block.size());
  }
}

std::vector<std::uint8_t> RealisticBookBytes(int n) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(n) * kRecordSize);
  ForEachRealisticBlock(n, [&](const std::uint8_t* block, std::size_t size) {
    bytes.insert(bytes.end(), block, block + size);
  });
  return bytes;
}

void WriteRealisticBook(const QString& path, int n) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  ForEachRealisticBlock(n, [&](const std::uint8_t* block, std::size_t size) {
    if (file.write(reinterpret_cast<const char*>(block), static_cast<qint64>(size)) !=
        static_cast<qint64>(size))
      std::abort();
  });
  if (!file.flush() || ::fsync(file.handle()) != 0) std::abort();
}

std::string AsVCards(const std::vector<RealisticContact>& contacts) {
  std::string out;
  for (const RealisticContact& c : contacts) {
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    AppendVCardLine(out, "FN:", c.name);
    if (!c.address.empty() || !c.city.empty()) {
      out += "ADR;TYPE=HOME:;;";
      AppendVCardText(out, c.address);
      out.push_back(';');
      AppendVCardText(out, c.city);
      out += ";;;\r\n";
    }
    AppendVCardLine(out, "TEL;TYPE=HOME,VOICE:", c.phone);
    AppendVCardLine(out, "TEL;TYPE=CELL:", c.mobile);
    AppendVCardLine(out, "TEL;TYPE=FAX:", c.fax);
    AppendVCardLine(out, "EMAIL;TYPE=INTERNET:", c.email);
    AppendVCardLine(out, "BDAY:", IsoDate(c.birthday));
    AppendVCardLine(out, "NOTE:", c.notes);
    out += "END:VCARD\r\n";
  }
  return out;
}

std::string AsCsv(const std::vector<RealisticContact>& contacts) {
  std::string out = "Name,Address,City,Phone,Fax,Mobile,Birthday,E-mail,Notes\r\n";
  for (const RealisticContact& c : contacts) {
    for (const std::string* value : {&c.name, &c.address, &c.city, &c.phone, &c.fax, &c.mobile}) {
      AppendCsvField(out, *value);
      out.push_back(',');
    }
    out += IsoDate(c.birthday) + ",";
    AppendCsvField(out, c.email);
    out.push_back(',');
    AppendCsvField(out, c.notes);
    out += "\r\n";
  }
  return out;
}

std::vector<TContactRecord> AsRecords(const std::vector<RealisticContact>& contacts) {
  std::vector<TContactRecord> records;
  records.reserve(contacts.size());
  for (const RealisticContact& c : contacts) {
    TContactRecord& r = records.emplace_back();
    r.Name.assign(Stored(c.name));
    r.Address.assign(Stored(c.address));
    r.City.assign(Stored(c.city));
    r.Phone.assign(c.phone);
    r.Fax.assign(c.fax);
    r.Mobile.assign(c.mobile);
    r.Birthday.assign(c.birthday.empty() ? std::string(10, ' ') : c.birthday);
    r.Email.assign(c.email);
    std::string notes;
    for (const char ch : c.notes) notes += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    r.Notes.assign(Stored(notes));
  }
  return records;
}
