#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The line of an address that holds the city, as the address's country
// writes it: the postal code before the city ("4000-123 Porto", most of the
// world), or after it where the country writes it there ("London SW1A 1AA",
// "Springfield, IL 62704", "Sydney NSW 2000"). The values are UTF-8.
struct CityLine {
  std::string text;
  bool postalCodeKept = false;
  bool regionKept = false;
};

// The fullest such line that `room` stored characters hold: with the postal
// code, and the region where the country writes it in that line; failing
// that with less; failing that the city as it was, with neither kept.
CityLine FitCityLine(std::string_view city, std::string_view postalCode, std::string_view region,
                     std::string_view country, std::size_t room);
