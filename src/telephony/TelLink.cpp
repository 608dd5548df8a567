#include "telephony/TelLink.h"

#include <QByteArray>
#include <QChar>

namespace {

constexpr char kScheme[] = "tel:";

bool IsVisualSeparator(QChar c) {
  return c == u'-' || c == u'.' || c == u'(' || c == u')' || c == u' ';
}

bool IsDialable(QChar c) { return (c >= u'0' && c <= u'9') || c == u'*' || c == u'#'; }

TelLink Refuse(const QString& why) { return {{}, why}; }

// The number part, %-escapes decoded. The escapes are decoded before the
// separators go, so that "%20" and "%2D" are separators like any other; an
// escaped ";" is no parameter and is refused with the number.
QString DecodedNumber(const QString& link) {
  QByteArray number = link.mid(static_cast<qsizetype>(sizeof kScheme) - 1).toUtf8();
  const qsizetype parameters = number.indexOf(';');
  if (parameters >= 0) number.truncate(parameters);
  return QString::fromUtf8(QByteArray::fromPercentEncoding(number));
}

}  // namespace

TelLink ParseTelLink(const QString& link) {
  if (!link.startsWith(QLatin1String(kScheme), Qt::CaseInsensitive))
    return Refuse(QStringLiteral("%1 is not a telephone link (tel:).").arg(link));
  const QString decoded = DecodedNumber(link);
  std::string number;
  for (const QChar c : decoded) {
    if (IsVisualSeparator(c)) continue;
    if (IsDialable(c) || (c == u'+' && number.empty())) {
      number += static_cast<char>(c.unicode());
      continue;
    }
    return Refuse(
        QStringLiteral("The link %1 holds \"%2\", which is no part of a phone number: nothing was "
                       "dialled.")
            .arg(link, QString(c)));
  }
  if (number.find_first_of("0123456789") == std::string::npos)
    return Refuse(
        QStringLiteral("The link %1 holds no phone number: nothing was dialled.").arg(link));
  return {number, {}};
}
