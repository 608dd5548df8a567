#pragma once

#include <QString>
#include <cstddef>

// The plainest program that imports a file this program exported: the file
// read in large blocks, each cut at its last record and parsed in pieces
// across the same threads the import uses, the values put in records, and the
// records written to a new data file and put on disk. It knows the file's
// layout and checks nothing. Gives the number of records.
std::size_t PlainImportVCards(const QString& from, const QString& to);
std::size_t PlainImportCsv(const QString& from, const QString& to);
