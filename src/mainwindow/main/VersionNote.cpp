// The program's version, written into the executable as an ELF note that the
// About box reads back from the file (see platform/core/ExecutableVersion.h).
// The build passes the four numbers of the project's version.
#include <cstdint>
#include <string_view>

#include "platform/core/ExecutableVersion.h"

namespace {

// The layout of one ELF note: the three sizes and the type, then the name
// and the descriptor, each padded to 4 bytes.
struct Note {
  std::uint32_t nameSize;
  std::uint32_t descSize;
  std::uint32_t type;
  char name[(sizeof(VersionNote::kName) + 3) / 4 * 4];
  std::uint32_t numbers[VersionNote::kNumbers];
};
static_assert(sizeof(Note) == 12 + 8 + 16, "no padding inside the note");

// The attribute takes only a literal; this holds it to the name the reader
// looks for.
#define KADREL_NOTE_SECTION ".note.kadrel.version"
static_assert(std::string_view(KADREL_NOTE_SECTION) == VersionNote::kSection);
static_assert(std::string_view("Kadrel") == VersionNote::kName);

// A section of its own named ".note..." is a note section to the assembler,
// kept (allocated) by strip. Sanitizers leave globals in sections of their
// own alone, so no redzone lands inside the note.
[[gnu::used, gnu::section(KADREL_NOTE_SECTION), gnu::aligned(4)]] const Note kVersionNote = {
    sizeof(VersionNote::kName),
    sizeof(Note::numbers),
    VersionNote::kType,
    "Kadrel",
    {KADREL_VERSION_MAJOR, KADREL_VERSION_MINOR, KADREL_VERSION_PATCH, KADREL_VERSION_TWEAK}};

}  // namespace
