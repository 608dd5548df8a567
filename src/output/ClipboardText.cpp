#include "output/ClipboardText.h"

#include <string_view>

#include "platform/Clipboard.h"
#include "platform/core/TextCodec.h"
#include "store/TContactFile.h"

namespace {

bool NeedsQuotes(std::string_view field) {
  for (const char c : field)
    if (c == '\t' || c == '\r' || c == '\n' || c == '"') return true;
  return false;
}

void AppendField(std::string& out, std::string_view field) {
  if (!NeedsQuotes(field)) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (const char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

void AppendClipboardRow(std::string& out, const TContactRecord& r) {
  // The columns of the header; the fax is not copied.
  const std::string_view fields[] = {r.Name.value(),     r.Address.value(), r.City.value(),
                                     r.Phone.value(),    r.Mobile.value(),  r.Email.value(),
                                     r.Birthday.value(), r.Notes.value()};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) out.push_back('\t');
    AppendField(out, fields[i]);
  }
  out.append("\r\n");
}

QString ReadClipboardText(TContactFile& file, TContactRecord& current) {
  std::string text = kClipboardHeader;
  file.Rewind();
  while (!file.AtEnd()) {
    file.ReadNext(current);
    AppendClipboardRow(text, current);
  }
  return FromStored(text);
}

void CopyAllToClipboard(TContactFile& file, TContactRecord& current, Clipboard& clipboard) {
  clipboard.SetText(ReadClipboardText(file, current));
}
