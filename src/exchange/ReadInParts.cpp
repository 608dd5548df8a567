#include "exchange/ReadInParts.h"

#include "platform/core/Parallel.h"

std::vector<ForeignPart> ReadInParts(const std::vector<std::size_t>& starts, std::size_t end,
                                     int firstLine, const PartReader& read,
                                     const PartFinisher& finish, int before) {
  const std::size_t count = starts.size();
  const auto readPart = [&](std::size_t k, std::size_t from) {
    ForeignPart part = read(from, k + 1 < count ? starts[k + 1] : end);
    part.count = part.contacts.size();
    if (finish) finish(part);
    return part;
  };
  std::vector<ForeignPart> parts(count);
  SplitAcrossThreads(count, [&](std::size_t k) { parts[k] = readPart(k, starts[k]); });

  std::size_t at = starts.empty() ? end : starts[0];
  int line = firstLine;
  int position = before;
  for (std::size_t k = 0; k < count; ++k) {
    if (at != starts[k]) parts[k] = readPart(k, at);
    for (ForeignContact& contact : parts[k].contacts) {
      contact.position += position;
      contact.line += line - 1;
    }
    for (ContactNotes& notes : parts[k].notes) {
      notes.position += position;
      notes.line += line - 1;
    }
    parts[k].errorLine += line - 1;
    position += static_cast<int>(parts[k].count);
    line += parts[k].stopLine - 1;
    parts[k].stopLine = line;
    at = parts[k].stop;
  }
  return parts;
}
