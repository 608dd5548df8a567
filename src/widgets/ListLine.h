#pragma once

#include <QString>
#include <string>

// One line of a sorted list: the text the user sees (columns separated by
// tabs) and the record number carried beside it.
struct ListLine {
  QString text;
  int record = 0;
  // The stored bytes the text was made from, when the caller wants a later
  // reload to recognise unchanged lines (see TabListModel::TakeAll).
  std::string stored;
};
