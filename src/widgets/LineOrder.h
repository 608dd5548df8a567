#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "store/ContactLine.h"

// The order of the sorted lists: the tab-separated columns compared one after
// the other by their collation keys (so a name sorts before the phone that
// follows it), a line that runs out of columns before the other first, then
// the lower record number.

// The collation keys of the columns of a line's text.
std::vector<QCollatorSortKey> ColumnKeys(const QCollator& collator, const QString& text);

// Negative, zero or positive as the line with keys a and record recordA sorts
// before, with or after the one with keys b and record recordB.
int CompareLines(std::span<const QCollatorSortKey> a, int recordA,
                 std::span<const QCollatorSortKey> b, int recordB);

// The positions of lines in their sorted order; lines that compare equal keep
// the order they were given in. With more than one worker the lines are cut
// into that many slices, keyed and sorted across threads, each slice with a
// collator of its own.
std::vector<std::uint32_t> SortedOrder(std::span<const ListLine> lines, const QCollator& collator,
                                       int workers);

// How many threads SortedOrder is worth for this many lines: one until the
// list is long enough to repay starting the others, never more than the
// machine has cores, and a few at most.
int SortWorkersFor(std::size_t lines);
