#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "store/TContactFile.h"
#include "support/ProgramFolder.h"

namespace storetest {

// The names of the whole records a file holds, or nothing when it cannot be
// read as a file. A record whose other fields do not match RecordNamed(its
// name) was torn, and shows as "<torn record>".
std::optional<std::vector<std::string>> NamesIn(const QString& path);

// Rewind and ReadNext to the end, the way every pass of the program reads.
std::vector<std::string> PassNames(TContactFile& file);

// What the next start finds: a fresh TContactFile, CreateIfMissing, a pass.
std::vector<std::string> NamesAtNextStart(const QString& dir);

std::vector<std::string> Without(std::vector<std::string> names, std::size_t index);
std::vector<std::string> SortedByName(std::vector<std::string> names);

}  // namespace storetest
