#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "exchange/ForeignContact.h"

// A large import is read and checked in parts across threads. Every part gives
// exactly what reading it in its turn would, so the results, put together in
// order, are those of one reading from start to end.

// Reads [from, stopAt): from a record's start, every record that starts
// before stopAt, whole, then stops at the start of the next one.
using PartReader = std::function<ForeignPart(std::size_t from, std::size_t stopAt)>;

// What is done with a part once it is read, where it was read.
using PartFinisher = std::function<void(ForeignPart& part)>;

// Reads a text from starts[0] to `end` in parts that begin at `starts`, split
// across threads. The starts after the first are guesses of where records
// begin; a part whose guess turns out wrong (the part before it read on past
// it) is read again from where the part before it really stopped, so a bad guess
// costs time and never changes a result. `firstLine` is the line starts[0]
// is on, and `before` the records of the text before it. The parts come back
// finished, with their contacts' and notes' positions and lines, the line of
// an error and the line each stops on, in the whole text's terms.
std::vector<ForeignPart> ReadInParts(const std::vector<std::size_t>& starts, std::size_t end,
                                     int firstLine, const PartReader& read,
                                     const PartFinisher& finish = {}, int before = 0);
