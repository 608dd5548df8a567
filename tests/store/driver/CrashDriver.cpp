// Runs one rewrite of the book in a folder, for the crash test to kill midway:
//   store_crash_driver FOLDER delete N
//   store_crash_driver FOLDER sort
//   store_crash_driver FOLDER append NAME...
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "platform/core/AppError.h"
#include "store/TContactFile.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  TContactFile file(QString::fromLocal8Bit(argv[1]) + '/');
  TContactRecord current;
  try {
    if (std::strcmp(argv[2], "delete") == 0 && argc == 4) {
      file.DeleteAt(std::atoi(argv[3]), current);
    } else if (std::strcmp(argv[2], "sort") == 0) {
      file.SortByName(current);
    } else if (std::strcmp(argv[2], "append") == 0) {
      std::vector<TContactRecord> records(static_cast<std::size_t>(argc - 3));
      for (int i = 3; i < argc; ++i) records[i - 3].Name.assign(argv[i]);
      file.AppendAll(records);
    } else {
      return 2;
    }
  } catch (const AppError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
