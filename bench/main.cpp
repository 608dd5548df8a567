#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Bench.h"
#include "RealisticBook.h"

// kadrel_bench [N] [--only store|mainwindow|panel|output|exchange|concurrency|sync]
int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--startup-child") == 0)
    return RunStartupChild(QFile::decodeName(argv[2]));
  // kadrel_bench --write-book N FILE: the bench's book, to profile by hand.
  if (argc == 4 && std::strcmp(argv[1], "--write-book") == 0) {
    WriteRealisticBook(QFile::decodeName(argv[3]), std::atoi(argv[2]));
    return 0;
  }
  int n = 100000;
  const char* only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else {
      n = std::atoi(argv[i]);
    }
  }
  if (n <= 0) {
    std::fprintf(stderr,
                 "usage: kadrel_bench [N] [--only "
                 "store|mainwindow|panel|output|exchange|concurrency|sync]\n");
    return 2;
  }
  QTemporaryDir dir;
  if (!dir.isValid()) return 1;
  const BenchContext context{n, QDir(dir.path()).absolutePath() + '/', 5};
  if (!only || std::strcmp(only, "store") == 0) RunStoreBenchmarks(context);
  if (!only || std::strcmp(only, "mainwindow") == 0) RunMainWindowBenchmarks(context);
  if (!only || std::strcmp(only, "panel") == 0) RunPanelBenchmarks(context);
  if (!only || std::strcmp(only, "output") == 0) RunOutputBenchmarks(context);
  if (!only || std::strcmp(only, "exchange") == 0) RunExchangeBenchmarks(context);
  if (!only || std::strcmp(only, "concurrency") == 0) RunConcurrencyBenchmarks(context);
  if (!only || std::strcmp(only, "sync") == 0) RunSyncBenchmarks(context);
  return 0;
}
