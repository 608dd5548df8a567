#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <vector>

#include "support/QtPrinters.h"
#include "platform/core/ExecutableVersion.h"
#include "support/ProgramCopies.h"

namespace {

const QString kProgramSuffix = QStringLiteral("   (v" KADREL_VERSION ")");

// ---- the built program ----

class BuiltProgramTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  const QString program = QStringLiteral(KADREL_EXE);
  QTemporaryDir folder;
};

TEST_F(BuiltProgramTest, TheProgramCarriesTheProjectsVersion) {
  EXPECT_EQ(VersionSuffix(program), kProgramSuffix);
}

TEST_F(BuiltProgramTest, AProgramWhoseNoteWasRemovedHasNoVersion) {
  const QString copy = Path("Kadrel");
  ASSERT_TRUE(Objcopy({QStringLiteral("--remove-section=.note.kadrel.version"), program, copy}));
  EXPECT_EQ(VersionSuffix(copy), QString());
}

// Packagers strip programs; the note is part of the loaded image and stays.
TEST_F(BuiltProgramTest, AStrippedProgramKeepsItsVersion) {
  const QString copy = Path("Kadrel");
  ASSERT_TRUE(Objcopy({QStringLiteral("--strip-all"), program, copy}));
  EXPECT_EQ(VersionSuffix(copy), kProgramSuffix);
}

TEST_F(BuiltProgramTest, ATruncatedProgramHasNoVersion) {
  const qint64 size = QFileInfo(program).size();
  // The section table sits at the end of the file, the note near its start.
  for (const qint64 kept : {qint64{16}, qint64{64}, qint64{4096}, size / 2, size - 1}) {
    SCOPED_TRACE(kept);
    const QString copy = Path("Kadrel");
    ASSERT_TRUE(CopyTruncated(program, copy, kept));
    EXPECT_EQ(VersionSuffix(copy), QString());
  }
}

// ---- files built byte by byte ----

struct Note {
  QByteArray name;  // with its NUL, as namesz counts it
  quint32 type;
  std::vector<quint32> desc;
};

const Note kVersionNote{QByteArray("Kadrel", 7), 1, {2, 3, 0, 17}};
const QString kBuiltSuffix = QStringLiteral("   (v2.3.0.17)");

struct Form {
  bool is64;
  bool bigEndian;
  const char* name;
};
const Form kForms[] = {{true, false, "64-bit little-endian"},
                       {false, false, "32-bit little-endian"},
                       {true, true, "64-bit big-endian"},
                       {false, true, "32-bit big-endian"}};

// A minimal ELF file: its header, the section names, the notes, and a
// section table of three (none, the names, the notes). Keeps where each
// field lies, so that a case can damage exactly one.
struct ElfImage {
  Form form;
  QByteArray bytes;
  qsizetype sectionTableField = 0;  // e_shoff
  qsizetype entrySizeField = 0;     // e_shentsize, then e_shnum, e_shstrndx
  qsizetype namesHeader = 0;        // the section header of the names
  qsizetype notesHeader = 0;        // the section header of the notes
  qsizetype notes = 0;              // the first note's header
  qsizetype names = 0;              // the section names
  quint32 notesName = 0;            // where the notes' name lies in them

  void Put16(qsizetype at, quint16 v) { Put(at, v); }
  void Put32(qsizetype at, quint32 v) { Put(at, v); }
  // An address-sized field: 8 bytes in the 64-bit form, 4 in the 32-bit one.
  void PutWord(qsizetype at, quint64 v) {
    if (form.is64)
      Put(at, v);
    else
      Put(at, static_cast<quint32>(v));
  }
  void Append16(quint16 v) { Append(v); }
  void Append32(quint32 v) { Append(v); }
  void AppendWord(quint64 v) { form.is64 ? Append(v) : Append(static_cast<quint32>(v)); }
  void Align(int n) {
    while (bytes.size() % n) bytes.append('\0');
  }

  // Offsets of a section header's fields.
  qsizetype TypeOf(qsizetype header) const { return header + 4; }
  qsizetype OffsetOf(qsizetype header) const { return header + (form.is64 ? 0x18 : 0x10); }
  qsizetype SizeOf(qsizetype header) const { return header + (form.is64 ? 0x20 : 0x14); }

 private:
  template <typename T>
  void Put(qsizetype at, T v) {
    uchar* p = reinterpret_cast<uchar*>(bytes.data()) + at;
    form.bigEndian ? qToBigEndian(v, p) : qToLittleEndian(v, p);
  }
  template <typename T>
  void Append(T v) {
    const qsizetype at = bytes.size();
    bytes.resize(at + sizeof(T));
    Put(at, v);
  }
};

struct ImageSpec {
  std::vector<Note> notes{kVersionNote};
  QByteArray sectionName = ".note.kadrel.version";
};

ElfImage BuildImage(const Form& form, const ImageSpec& spec) {
  ElfImage image{form, {}};
  image.bytes = QByteArray(
      "\x7f"
      "ELF",
      4);
  image.bytes.append(char(form.is64 ? 2 : 1)).append(char(form.bigEndian ? 2 : 1)).append(char(1));
  image.Align(16);
  image.Append16(2);                   // e_type: an executable
  image.Append16(form.is64 ? 62 : 3);  // e_machine
  image.Append32(1);                   // e_version
  image.AppendWord(0);                 // e_entry
  image.AppendWord(0);                 // e_phoff
  image.sectionTableField = image.bytes.size();
  image.AppendWord(0);                  // e_shoff, set below
  image.Append32(0);                    // e_flags
  image.Append16(form.is64 ? 64 : 52);  // e_ehsize
  image.Append16(0);                    // e_phentsize
  image.Append16(0);                    // e_phnum
  image.entrySizeField = image.bytes.size();
  image.Append16(form.is64 ? 64 : 40);  // e_shentsize
  image.Append16(3);                    // e_shnum
  image.Append16(1);                    // e_shstrndx

  const qsizetype names = image.names = image.bytes.size();
  image.bytes.append('\0');
  const quint32 namesName = static_cast<quint32>(image.bytes.size() - names);
  image.bytes.append(".shstrtab").append('\0');
  image.notesName = static_cast<quint32>(image.bytes.size() - names);
  image.bytes.append(spec.sectionName).append('\0');
  const qsizetype namesSize = image.bytes.size() - names;

  image.Align(4);
  image.notes = image.bytes.size();
  for (const Note& note : spec.notes) {
    image.Append32(static_cast<quint32>(note.name.size()));
    image.Append32(static_cast<quint32>(note.desc.size() * 4));
    image.Append32(note.type);
    image.bytes.append(note.name);
    image.Align(4);
    for (const quint32 word : note.desc) image.Append32(word);
  }
  const qsizetype notesSize = image.bytes.size() - image.notes;

  image.Align(8);
  image.PutWord(image.sectionTableField, static_cast<quint64>(image.bytes.size()));
  auto sectionHeader = [&](quint32 name, quint32 type, qsizetype offset, qsizetype size) {
    const qsizetype header = image.bytes.size();
    image.Append32(name);
    image.Append32(type);
    image.AppendWord(type == 7 ? 2 : 0);  // sh_flags: the notes are loaded
    image.AppendWord(0);                  // sh_addr
    image.AppendWord(static_cast<quint64>(offset));
    image.AppendWord(static_cast<quint64>(size));
    image.Append32(0);  // sh_link
    image.Append32(0);  // sh_info
    image.AppendWord(type == 7 ? 4 : 1);
    image.AppendWord(0);  // sh_entsize
    return header;
  };
  sectionHeader(0, 0, 0, 0);
  image.namesHeader = sectionHeader(namesName, 3, names, namesSize);
  image.notesHeader = sectionHeader(image.notesName, 7, image.notes, notesSize);
  return image;
}

struct BuiltCase {
  const char* name;
  ImageSpec spec;
  std::function<void(ElfImage&)> damage;
  bool hasVersion;
  friend void PrintTo(const BuiltCase& c, std::ostream* os) { *os << c.name; }
};

const Note kGnuNote{QByteArray("GNU", 4), 3, {0x11111111, 0x22222222, 0x33333333, 0x44444444}};
constexpr quint64 kFar = 0xfffffffffffffff0;

const BuiltCase kBuiltCases[] = {
    {"our note alone", {}, nullptr, true},
    {"our note after another owner's", {{kGnuNote, kVersionNote}}, nullptr, true},
    {"a name of five bytes, unpadded, before ours",
     {{Note{QByteArray("Test", 5), 1, {}}, kVersionNote}},
     nullptr,
     true},
    {"another owner's note only", {{kGnuNote}}, nullptr, false},
    {"our name with another type",
     {{Note{kVersionNote.name, 2, kVersionNote.desc}}},
     nullptr,
     false},
    {"three numbers", {{Note{kVersionNote.name, 1, {2, 3, 0}}}}, nullptr, false},
    {"five numbers", {{Note{kVersionNote.name, 1, {2, 3, 0, 17, 1}}}}, nullptr, false},
    {"a name that begins with ours",
     {{Note{QByteArray("Kadrel2", 8), 1, {2, 3, 0, 17}}}},
     nullptr,
     false},
    {"a section whose name begins with ours",
     {.sectionName = ".note.kadrel.version.old"},
     nullptr,
     false},
    {"the section is not of notes",
     {},
     [](ElfImage& e) { e.Put32(e.TypeOf(e.notesHeader), 1); },
     false},
    {"not ELF", {}, [](ElfImage& e) { e.bytes[1] = 'X'; }, false},
    {"an unknown class", {}, [](ElfImage& e) { e.bytes[4] = 3; }, false},
    {"an unknown byte order", {}, [](ElfImage& e) { e.bytes[5] = 0; }, false},
    {"an unknown ELF version", {}, [](ElfImage& e) { e.bytes[6] = 0; }, false},
    {"no section table", {}, [](ElfImage& e) { e.PutWord(e.sectionTableField, 0); }, false},
    {"the section table starts past the end",
     {},
     [](ElfImage& e) { e.PutWord(e.sectionTableField, e.bytes.size()); },
     false},
    {"the section table's offset wraps around",
     {},
     [](ElfImage& e) { e.PutWord(e.sectionTableField, kFar); },
     false},
    {"one section more than the file holds",
     {},
     [](ElfImage& e) { e.Put16(e.entrySizeField + 2, 4); },
     false},
    {"section headers smaller than a section header",
     {},
     [](ElfImage& e) { e.Put16(e.entrySizeField, 4); },
     false},
    {"the names index past the table",
     {},
     [](ElfImage& e) { e.Put16(e.entrySizeField + 4, 3); },
     false},
    {"the names are the notes", {}, [](ElfImage& e) { e.Put16(e.entrySizeField + 4, 2); }, false},
    {"the names are not a string table",
     {},
     [](ElfImage& e) { e.Put32(e.TypeOf(e.namesHeader), 1); },
     false},
    {"the names lie past the end",
     {},
     [](ElfImage& e) { e.PutWord(e.OffsetOf(e.namesHeader), e.bytes.size()); },
     false},
    // An offset and a name that add up, past 2^64, to where the name is.
    {"the names' offset wraps around onto the names",
     {},
     [](ElfImage& e) {
       e.PutWord(e.OffsetOf(e.namesHeader), quint64{0} - 0x1000);
       e.PutWord(e.SizeOf(e.namesHeader), 0x2000);
       e.Put32(e.notesHeader, static_cast<quint32>(0x1000 + e.names + e.notesName));
     },
     false},
    // The name itself is still in the file, just past the end of the table.
    {"the names end inside the note section's name",
     {},
     [](ElfImage& e) { e.PutWord(e.SizeOf(e.namesHeader), e.notesName + 5); },
     false},
    {"the note section's name past the names",
     {},
     [](ElfImage& e) { e.Put32(e.notesHeader, 0x7fffffff); },
     false},
    {"the notes lie past the end",
     {},
     [](ElfImage& e) { e.PutWord(e.OffsetOf(e.notesHeader), e.bytes.size()); },
     false},
    {"the notes run past the end",
     {},
     [](ElfImage& e) { e.PutWord(e.SizeOf(e.notesHeader), e.bytes.size()); },
     false},
    {"the notes' offset wraps around",
     {},
     [](ElfImage& e) { e.PutWord(e.OffsetOf(e.notesHeader), kFar); },
     false},
    {"the section cuts the note short",
     {},
     [](ElfImage& e) { e.PutWord(e.SizeOf(e.notesHeader), 12 + 8 + 12); },
     false},
    {"a name size past the section", {}, [](ElfImage& e) { e.Put32(e.notes, 0xffffffff); }, false},
    {"a descriptor size past the section",
     {},
     [](ElfImage& e) { e.Put32(e.notes + 4, 0xfffffffc); },
     false},
    {"another owner's note claims more than there is",
     {{kGnuNote, kVersionNote}},
     [](ElfImage& e) { e.Put32(e.notes + 4, 0x1000); },
     false},
};

class BuiltFileTest : public ::testing::TestWithParam<BuiltCase> {
 protected:
  QString Write(const QByteArray& bytes) {
    const QString path = folder.filePath(QStringLiteral("Kadrel"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }

  QTemporaryDir folder;
};

TEST_P(BuiltFileTest, OnlyAWholeNoteOfOursGivesAVersion) {
  const BuiltCase& c = GetParam();
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    ElfImage image = BuildImage(form, c.spec);
    if (c.damage) c.damage(image);
    EXPECT_EQ(VersionSuffix(Write(image.bytes)), c.hasVersion ? kBuiltSuffix : QString());
  }
}

INSTANTIATE_TEST_SUITE_P(ElfFiles, BuiltFileTest, ::testing::ValuesIn(kBuiltCases));

TEST_F(BuiltFileTest, TheNumbersAreReadInTheFilesByteOrder) {
  ImageSpec spec;
  spec.notes = {Note{kVersionNote.name, 1, {0x10000, 65535, 1, 0}}};
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    EXPECT_EQ(VersionSuffix(Write(BuildImage(form, spec).bytes)),
              QStringLiteral("   (v65536.65535.1.0)"));
  }
}

// ---- files that are no program at all ----

TEST_F(BuiltFileTest, FilesThatAreNoProgramHaveNoVersion) {
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {
      {"an empty file", {}},
      {"a script", "#!/bin/sh\nexec kadrel-real \"$@\"\n"},
      {"the ELF mark alone", QByteArray("\x7f"
                                        "ELF",
                                        4)},
      {"an ELF header cut short", BuildImage(kForms[0], {}).bytes.left(40)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(VersionSuffix(Write(f.bytes)), QString());
  }
}

TEST_F(BuiltFileTest, PathsWithoutAFileHaveNoVersion) {
  const QString fifo = folder.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& path :
       {folder.filePath(QStringLiteral("missing")), folder.path(), fifo, QString()}) {
    SCOPED_TRACE(path.toStdString());
    // The pipe has no writer: opening it to read would wait for ever.
    EXPECT_EQ(VersionSuffix(path), QString());
  }
}

}  // namespace
