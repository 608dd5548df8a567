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

// Whether the control stands at its place. A control with a text of its own
// (a label, a button, a check box, a flat list) grows to it in the font at
// hand, to the right, so for it the top left corner and the height hold, and
// the width is at least the drawn one (a label's, at least its caption's);
// every other control, a label showing a picture too, has exactly its place.
void ExpectAtItsPlace(const QWidget& widget, const QRect& drawn);

// The rows' own names as the test names, for INSTANTIATE_TEST_SUITE_P.
std::string PlacementName(const ::testing::TestParamInfo<Placement>& info);
