#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/TContactRecord.h"

// A large book as people keep one: accented names that share long prefixes
// (a few families, and the common given names within them), nearly every
// contact with a phone, most with a birthday, notes from none to a few
// lines. The values are UTF-8, as another program would write them; the
// birthday is dd/MM/yyyy or empty.
struct RealisticContact {
  std::string name, address, city, phone, fax, mobile, birthday, email, notes;
};

// The same contacts every time for the same n.
std::vector<RealisticContact> RealisticContacts(int n);

// vCard 3.0 and CSV (with this program's own header row) files of them, as
// another program exports them: the notes whole, whatever their length.
std::string AsVCards(const std::vector<RealisticContact>& contacts);
std::string AsCsv(const std::vector<RealisticContact>& contacts);

// The records the editor would have stored for them: Windows-1252, each value
// cut to its field.
std::vector<TContactRecord> AsRecords(const std::vector<RealisticContact>& contacts);

// The same book as stored records, made a block of records at a time so that
// a million contacts never sit in memory as values: each block is handed to
// `put`, in order.
void ForEachRealisticBlock(int n, const std::function<void(const std::uint8_t*, std::size_t)>& put);
std::vector<std::uint8_t> RealisticBookBytes(int n);
// Written to `path` in those blocks, then put on disk once.
void WriteRealisticBook(const QString& path, int n);
