#include "store/ContactLine.h"

#include "platform/core/TextCodec.h"

void AppendContactLineKey(std::string& out, const TContactRecord& record) {
  out.push_back(static_cast<char>(record.Name.size()));
  out.append(record.Name.value());
  out.append(record.Phone.value());
}

std::string ContactLineKey(const TContactRecord& record) {
  std::string key;
  AppendContactLineKey(key, record);
  return key;
}

QString ContactLineText(std::string_view key) {
  if (key.empty()) return QStringLiteral("\t");
  const std::size_t nameLength =
      std::min<std::size_t>(static_cast<unsigned char>(key[0]), key.size() - 1);
  return ListText(key.substr(1, nameLength)) + QLatin1Char('\t') +
         ListText(key.substr(1 + nameLength));
}

ListLine ContactListLine(std::string key, int number) {
  QString text = ContactLineText(key);
  return {std::move(text), number, std::move(key)};
}

QString ListText(std::string_view stored) {
  QString text = FromStored(stored);
  for (QChar& c : text)
    if (c.category() == QChar::Other_Control) c = QLatin1Char(' ');
  return text;
}
