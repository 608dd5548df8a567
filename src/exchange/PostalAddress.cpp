#include "exchange/PostalAddress.h"

#include <QString>
#include <array>
#include <initializer_list>

#include "exchange/Utf8Text.h"

namespace {

enum class Order {
  CodeCity,        // 4000-123 Porto
  CityCode,        // London SW1A 1AA
  CityRegionCode,  // Sydney NSW 2000
  CityCommaRegion  // Springfield, IL 62704
};

// The countries that write the postal code after the city, by their names in
// the program's four languages and their two-letter codes, folded as Folded
// does. Every other country, and an address without one, writes it first.
struct Country {
  std::string_view name;
  Order order;
};

constexpr Country kCountries[] = {
    {"unitedkingdom", Order::CityCode},
    {"uk", Order::CityCode},
    {"gb", Order::CityCode},
    {"greatbritain", Order::CityCode},
    {"england", Order::CityCode},
    {"scotland", Order::CityCode},
    {"wales", Order::CityCode},
    {"northernireland", Order::CityCode},
    {"reinounido", Order::CityCode},
    {"royaumeuni", Order::CityCode},
    {"ireland", Order::CityCode},
    {"ie", Order::CityCode},
    {"eire", Order::CityCode},
    {"irlanda", Order::CityCode},
    {"irlande", Order::CityCode},
    {"newzealand", Order::CityCode},
    {"nz", Order::CityCode},
    {"novazelandia", Order::CityCode},
    {"nuevazelanda", Order::CityCode},
    {"nouvellezelande", Order::CityCode},
    {"singapore", Order::CityCode},
    {"sg", Order::CityCode},
    {"singapura", Order::CityCode},
    {"singapur", Order::CityCode},
    {"singapour", Order::CityCode},
    {"india", Order::CityCode},
    {"in", Order::CityCode},
    {"inde", Order::CityCode},
    {"southafrica", Order::CityCode},
    {"za", Order::CityCode},
    {"africadosul", Order::CityCode},
    {"sudafrica", Order::CityCode},
    {"afriquedusud", Order::CityCode},
    {"brazil", Order::CityCode},
    {"br", Order::CityCode},
    {"brasil", Order::CityCode},
    {"bresil", Order::CityCode},
    {"latvia", Order::CityCode},
    {"lv", Order::CityCode},
    {"letonia", Order::CityCode},
    {"lettonie", Order::CityCode},
    {"canada", Order::CityRegionCode},
    {"ca", Order::CityRegionCode},
    {"australia", Order::CityRegionCode},
    {"au", Order::CityRegionCode},
    {"australie", Order::CityRegionCode},
    {"unitedstates", Order::CityCommaRegion},
    {"unitedstatesofamerica", Order::CityCommaRegion},
    {"usa", Order::CityCommaRegion},
    {"us", Order::CityCommaRegion},
    {"estadosunidos", Order::CityCommaRegion},
    {"eua", Order::CityCommaRegion},
    {"eeuu", Order::CityCommaRegion},
    {"etatsunis", Order::CityCommaRegion},
};

// Letters only, lower case, accents dropped: "U.S.A." and "États-Unis" as
// the table has them.
std::string Folded(std::string_view utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                           .normalized(QString::NormalizationForm_D);
  std::string folded;
  for (const QChar c : text) {
    if (!c.isLetter()) continue;
    const QChar lower = c.toLower();
    folded.push_back(lower.unicode() < 0x80 ? static_cast<char>(lower.unicode()) : '?');
  }
  return folded;
}

Order OrderForCountry(std::string_view country) {
  if (country.empty()) return Order::CodeCity;
  const std::string folded = Folded(country);
  for (const Country& known : kCountries)
    if (known.name == folded) return known.order;
  return Order::CodeCity;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The values that are there, each after its separator but the first.
std::string Joined(std::initializer_list<std::pair<std::string_view, std::string_view>> items) {
  std::string line;
  for (const auto& [separator, value] : items) {
    if (value.empty()) continue;
    if (!line.empty()) line += separator;
    line += value;
  }
  return line;
}

std::string LineOf(Order order, std::string_view city, std::string_view code,
                   std::string_view region) {
  switch (order) {
    case Order::CodeCity:
      return Joined({{"", code}, {" ", city}});
    case Order::CityCode:
      return Joined({{"", city}, {" ", code}});
    case Order::CityRegionCode:
      return Joined({{"", city}, {" ", region}, {" ", code}});
    case Order::CityCommaRegion:
      break;
  }
  return Joined({{"", city}, {", ", region}, {" ", code}});
}

}  // namespace

CityLine FitCityLine(std::string_view city, std::string_view postalCode, std::string_view region,
                     std::string_view country, std::size_t room) {
  const Order order = OrderForCountry(Trimmed(country));
  postalCode = Trimmed(postalCode);
  if (order == Order::CodeCity || order == Order::CityCode) region = {};
  region = Trimmed(region);
  std::string stored;
  // Both, then the postal code alone, then the region alone.
  for (const auto& [withCode, withRegion] : {std::pair{true, true}, {true, false}, {false, true}}) {
    const std::string_view code = withCode ? postalCode : std::string_view();
    const std::string_view inLine = withRegion ? region : std::string_view();
    if (code.empty() && inLine.empty()) continue;
    std::string text = LineOf(order, Trimmed(city), code, inLine);
    Utf8ToStored(text, stored);
    if (stored.size() <= room) return {std::move(text), !code.empty(), !inLine.empty()};
  }
  return {std::string(city), false, false};
}
