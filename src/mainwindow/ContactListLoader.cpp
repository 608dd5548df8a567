#include "mainwindow/ContactListLoader.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AppError.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"

namespace {

// The keys of all lines back to back, and where each one ends: one
// allocation for the whole book instead of one per line.
struct Keys {
  std::string bytes;
  std::vector<std::size_t> ends;

  void Add(const TContactRecord& record) {
    AppendContactLineKey(bytes, record);
    ends.push_back(bytes.size());
  }
  int Count() const { return static_cast<int>(ends.size()); }
  std::vector<std::string_view> Views() const {
    std::vector<std::string_view> views;
    views.reserve(ends.size());
    for (std::size_t i = 0, begin = 0; i < ends.size(); begin = ends[i++])
      views.push_back(std::string_view(bytes).substr(begin, ends[i] - begin));
    return views;
  }
};

void Fill(TabListModel& model, const Keys& keys, std::optional<ListBeforeDelete> before) {
  const std::vector<std::string_view> lines = keys.Views();
  if (before && before->removed >= 0 &&
      model.RestoreWithout(std::move(before->lines), before->removed, lines))
    return;
  std::vector<ListLine> fresh;
  fresh.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    fresh.push_back({ContactLineText(lines[i]), static_cast<int>(i), std::string(lines[i])});
  model.Reset(std::move(fresh));
}

}  // namespace

void LoadContactList(TContactFile& file, TContactRecord& current, TabListModel& model,
                     const RecordHook& onRecord, std::optional<ListBeforeDelete> before) {
  Keys keys;
  const auto add = [&](const TContactRecord& record) {
    keys.Add(record);
    if (onRecord) onRecord(record, keys.Count() - 1);
  };
  try {
    file.Rewind();
    keys.bytes.reserve(static_cast<std::size_t>(file.RecordCount()) * 24);
    keys.ends.reserve(static_cast<std::size_t>(file.RecordCount()));
    while (!file.AtEnd()) {
      file.ReadNext(current);
      add(current);
    }
  } catch (const AppError&) {
    // Each record not yet read is tried on its own.
    const int count = file.IsOpen() ? file.RecordCount() : 0;
    for (int i = keys.Count(); i < count; ++i) {
      TContactRecord record;
      try {
        file.ReadAt(i, record);
        add(record);
      } catch (const AppError&) {
        keys.Add(TContactRecord());
      }
    }
    Fill(model, keys, std::move(before));
    throw;
  }
  Fill(model, keys, std::move(before));
}
