#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QWidget>
#include <ostream>
#include <string>

// One row of a window's layout table: a control by its object name and the
// place it was drawn at.
struct Placement {
  const char* name;
  QRect geometry;
  friend void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }
};

// Whether the control stands at its place. A label that shows text grows to
// its caption in the font at hand, so for it the top left corner and the
// height hold, and the width is at least the drawn one and the caption's;
// every other control, a label showing a picture too, has exactly its place.
void ExpectAtItsPlace(const QWidget& widget, const QRect& drawn);

// The rows' own names as the test names, for INSTANTIATE_TEST_SUITE_P.
std::string PlacementName(const ::testing::TestParamInfo<Placement>& info);
