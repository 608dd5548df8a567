#pragma once

#include <QString>
#include <cstdint>

// A Linux executable has no version resource, so the build writes the
// program's version into its own ELF note: in section ".note.kadrel.version",
// a note named "Kadrel" of type 1 whose descriptor is four 32-bit numbers,
// major, minor, release and build, in the file's byte order.
namespace VersionNote {
inline constexpr char kSection[] = ".note.kadrel.version";
inline constexpr char kName[] = "Kadrel";
inline constexpr std::uint32_t kType = 1;
inline constexpr std::uint32_t kNumbers = 4;
}  // namespace VersionNote

// "   (v1.0.4.0)" for an executable whose note holds 1, 0, 4, 0; an empty text
// for any file without that note: one it was removed from, a truncated or
// damaged one, a script, a missing file. The note is read from the file at
// `executablePath` itself, 32- and 64-bit ELF in either byte order, and no
// offset in the file is trusted before it is checked against the file's size.
QString VersionSuffix(const QString& executablePath);
