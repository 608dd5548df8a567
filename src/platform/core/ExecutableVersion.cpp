#include "platform/core/ExecutableVersion.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <cstring>
#include <optional>

namespace {

constexpr quint32 kSectionNames = 3;  // SHT_STRTAB
constexpr quint32 kNotes = 7;         // SHT_NOTE
// The note is ours and a few dozen bytes; a larger section is not it, and
// reading it would only cost memory.
constexpr quint64 kMostNoteBytes = 4096;

// Reads pieces of a file, each only when it lies wholly inside the file.
class Reader {
 public:
  explicit Reader(const QString& path) : file_(path) {}

  bool Open() {
    // A named pipe or a device at the path would block or never end.
    if (!QFileInfo(file_.fileName()).isFile() || !file_.open(QIODevice::ReadOnly)) return false;
    size_ = static_cast<quint64>(file_.size());
    return true;
  }

  bool Holds(quint64 offset, quint64 count) const {
    return offset <= size_ && count <= size_ - offset;
  }

  std::optional<QByteArray> Read(quint64 offset, quint64 count) {
    if (!Holds(offset, count)) return std::nullopt;
    if (!file_.seek(static_cast<qint64>(offset))) return std::nullopt;
    QByteArray bytes = file_.read(static_cast<qint64>(count));
    if (static_cast<quint64>(bytes.size()) != count) return std::nullopt;
    return bytes;
  }

 private:
  QFile file_;
  quint64 size_ = 0;
};

// Numbers in the file's byte order, at offsets the caller has checked.
class Decoder {
 public:
  explicit Decoder(bool bigEndian) : big_(bigEndian) {}

  quint16 U16(const QByteArray& b, qsizetype at) const { return Get<quint16>(b, at); }
  quint32 U32(const QByteArray& b, qsizetype at) const { return Get<quint32>(b, at); }
  quint64 U64(const QByteArray& b, qsizetype at) const { return Get<quint64>(b, at); }

 private:
  template <typename T>
  T Get(const QByteArray& b, qsizetype at) const {
    Q_ASSERT(at >= 0 && at + qsizetype(sizeof(T)) <= b.size());
    const uchar* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return big_ ? qFromBigEndian<T>(p) : qFromLittleEndian<T>(p);
  }

  bool big_;
};

struct Section {
  quint32 name = 0;
  quint32 type = 0;
  quint64 offset = 0;
  quint64 size = 0;
};

// The places of the ELF header's fields and the section header's, which
// differ between the 32- and the 64-bit form.
struct Form {
  bool is64;
  qsizetype headerSize() const { return is64 ? 64 : 52; }
  qsizetype sectionHeaderOffset() const { return is64 ? 0x28 : 0x20; }
  qsizetype sectionEntrySizeField() const { return is64 ? 0x3a : 0x2e; }
  quint16 sectionEntryMinimum() const { return is64 ? 64 : 40; }
};

constexpr quint64 Align4(quint64 n) { return (n + 3) & ~quint64{3}; }

using Numbers = std::array<quint32, VersionNote::kNumbers>;

// Walks the notes of our section; 4-byte padding, as the build writes them.
std::optional<Numbers> FindVersion(const QByteArray& notes, const Decoder& d) {
  constexpr quint64 kHeader = 12;
  constexpr quint64 kNameSize = sizeof(VersionNote::kName);
  constexpr quint64 kDescSize = VersionNote::kNumbers * 4;
  const quint64 size = static_cast<quint64>(notes.size());
  quint64 at = 0;
  while (kHeader <= size - at) {
    const quint64 nameSize = d.U32(notes, at);
    const quint64 descSize = d.U32(notes, at + 4);
    const quint32 type = d.U32(notes, at + 8);
    const quint64 name = at + kHeader;
    // Both sizes are below 2^32, so none of these sums can wrap.
    if (Align4(nameSize) > size - name) return std::nullopt;
    const quint64 desc = name + Align4(nameSize);
    if (descSize > size - desc) return std::nullopt;
    if (type == VersionNote::kType && nameSize == kNameSize && descSize == kDescSize &&
        std::memcmp(notes.constData() + name, VersionNote::kName, kNameSize) == 0) {
      Numbers numbers;
      for (quint32 i = 0; i < VersionNote::kNumbers; ++i) numbers[i] = d.U32(notes, desc + 4 * i);
      return numbers;
    }
    const quint64 next = desc + Align4(descSize);
    if (next >= size) return std::nullopt;
    at = next;
  }
  return std::nullopt;
}

std::optional<Numbers> ReadVersion(const QString& path) {
  Reader file(path);
  if (!file.Open()) return std::nullopt;
  const std::optional<QByteArray> ident = file.Read(0, 16);
  if (!ident || !ident->startsWith("\x7f"
                                   "ELF"))
    return std::nullopt;
  const char elfClass = ident->at(4), byteOrder = ident->at(5), version = ident->at(6);
  if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2) || version != 1)
    return std::nullopt;
  const Form form{elfClass == 2};
  const Decoder d(byteOrder == 2);

  const std::optional<QByteArray> header = file.Read(0, form.headerSize());
  if (!header) return std::nullopt;
  const quint64 tableOffset = form.is64 ? d.U64(*header, form.sectionHeaderOffset())
                                        : d.U32(*header, form.sectionHeaderOffset());
  const qsizetype sizes = form.sectionEntrySizeField();
  const quint16 entrySize = d.U16(*header, sizes);
  const quint16 count = d.U16(*header, sizes + 2);
  const quint16 namesIndex = d.U16(*header, sizes + 4);
  // A count of 0 with the real one elsewhere, and the escape index for the
  // names, only appear in files with tens of thousands of sections; ours
  // has a few dozen.
  if (tableOffset == 0 || entrySize < form.sectionEntryMinimum() || namesIndex >= count)
    return std::nullopt;
  const std::optional<QByteArray> table = file.Read(tableOffset, quint64{count} * entrySize);
  if (!table) return std::nullopt;

  auto section = [&](quint16 index) {
    const qsizetype at = qsizetype{index} * entrySize;
    Section s;
    s.name = d.U32(*table, at);
    s.type = d.U32(*table, at + 4);
    s.offset = form.is64 ? d.U64(*table, at + 0x18) : d.U32(*table, at + 0x10);
    s.size = form.is64 ? d.U64(*table, at + 0x20) : d.U32(*table, at + 0x14);
    return s;
  };
  const Section names = section(namesIndex);
  // With the table inside the file, no name's offset in it can wrap.
  if (names.type != kSectionNames || !file.Holds(names.offset, names.size)) return std::nullopt;

  // The name with its terminating NUL, which also tells ".note.kadrel.version"
  // from a longer name that begins with it.
  const quint64 nameBytes = sizeof(VersionNote::kSection);
  for (quint16 i = 0; i < count; ++i) {
    const Section s = section(i);
    if (s.type != kNotes || s.name > names.size || nameBytes > names.size - s.name) continue;
    const std::optional<QByteArray> name = file.Read(names.offset + s.name, nameBytes);
    if (!name || std::memcmp(name->constData(), VersionNote::kSection, nameBytes) != 0) continue;
    if (s.size > kMostNoteBytes) return std::nullopt;
    const std::optional<QByteArray> notes = file.Read(s.offset, s.size);
    if (!notes) return std::nullopt;
    return FindVersion(*notes, d);
  }
  return std::nullopt;
}

}  // namespace

QString VersionSuffix(const QString& executablePath) {
  const std::optional<Numbers> numbers = ReadVersion(executablePath);
  if (!numbers) return {};
  return QStringLiteral("   (v%1.%2.%3.%4)")
      .arg((*numbers)[0])
      .arg((*numbers)[1])
      .arg((*numbers)[2])
      .arg((*numbers)[3]);
}
