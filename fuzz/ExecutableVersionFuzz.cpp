// The About box reads the program's version from its own executable, a file
// that may be anything: truncated, corrupt, not ELF at all. Input: the file.
//
// Properties:
// - Reading never reads outside the file (the sanitizers watch) and never
//   fails: the answer is either empty or "   (v" four numbers joined by
//   dots ")".
// - The answer depends only on the file: reading it twice gives the same.
#include <QRegularExpression>

#include "FuzzSupport.h"
#include "platform/core/ExecutableVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::Scratch& scratch = fuzz::Scratch::Folder();
  scratch.Clear();
  scratch.Write("Kadrel", std::string_view(reinterpret_cast<const char*>(data), size));
  const QString path = scratch.Dir() + QStringLiteral("Kadrel");
  const QString suffix = VersionSuffix(path);
  static const QRegularExpression kSuffix(QStringLiteral("^   \\(v\\d+\\.\\d+\\.\\d+\\.\\d+\\)$"));
  FUZZ_CHECK(suffix.isEmpty() || kSuffix.match(suffix).hasMatch(),
             "the suffix is empty or four numbers in their frame");
  FUZZ_CHECK(VersionSuffix(path) == suffix, "the same file gives the same answer");
  return 0;
}
