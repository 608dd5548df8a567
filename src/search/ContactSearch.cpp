#include "search/ContactSearch.h"

#include "platform/core/TextCodec.h"
#include "store/ContactLine.h"
#include "store/LetterCase.h"
#include "store/TContactFile.h"

namespace {

std::string_view TrimmedName(std::string_view name) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  return name;
}

// Into `text`, folded to small letters when asked.
void AppendRecordText(std::string& text, const TContactRecord& r, bool folded) {
  for (std::string_view field :
       {r.Name.value(), r.Address.value(), r.City.value(), r.Phone.value(), r.Fax.value(),
        r.Mobile.value(), r.Birthday.value(), r.Email.value(), r.Notes.value()}) {
    if (!folded) {
      text.append(field);
      continue;
    }
    for (const char c : field)
      text.push_back(static_cast<char>(FoldDown(static_cast<unsigned char>(c))));
  }
}

}  // namespace

std::string RecordText(const TContactRecord& record) {
  std::string text;
  AppendRecordText(text, record, false);
  return text;
}

ListLine SearchLine(const TContactRecord& record, int number) {
  return {ListText(TrimmedName(record.Name.value())) + QLatin1Char('\t') +
              ListText(record.Phone.value()),
          number,
          {}};
}

std::optional<std::string> SearchBytes(const QString& text) {
  if (!CanStore(text)) return std::nullopt;
  return ToStored(text);
}

std::vector<ListLine> FindContacts(TContactFile& file, TContactRecord& current,
                                   const std::string& text) {
  std::string needle;
  for (const char c : text)
    needle.push_back(static_cast<char>(FoldDown(static_cast<unsigned char>(c))));
  std::vector<ListLine> found;
  std::string folded;
  folded.reserve(275);
  file.Rewind();
  for (int number = 0; !file.AtEnd(); ++number) {
    file.ReadNext(current);
    folded.clear();
    AppendRecordText(folded, current, true);
    if (folded.find(needle) != std::string::npos) found.push_back(SearchLine(current, number));
  }
  return found;
}
