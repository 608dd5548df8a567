// Runs random operations on the book in a folder, for the model run to kill
// midway:
//   modelrun_driver FOLDER SEED OPERATIONS
// It starts as the program does, reads the book, then applies OPERATIONS
// operations drawn from SEED, writing one line to standard output as each
// one returns, so that whoever kills it knows which one it stopped in.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "RandomBook.h"
#include "platform/core/AppError.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  try {
    modelrun::LiveBook live(QString::fromLocal8Bit(argv[1]) + '/', SystemFileOps());
    modelrun::Book book = modelrun::Pass(live.File());
    modelrun::RandomBook source(std::strtoull(argv[2], nullptr, 10));
    const int operations = std::atoi(argv[3]);
    for (int i = 0; i < operations; ++i) {
      const modelrun::Operation op = source.Next(book);
      if (!live.Run(op)) {
        std::fprintf(stderr, "the store did not answer as expected to %s\n",
                     modelrun::KindName(op.kind));
        return 1;
      }
      modelrun::Apply(book, op);
      // Unbuffered, so that the line is out before the next call can be killed.
      if (::write(STDOUT_FILENO, "done\n", 5) != 5) return 3;
    }
  } catch (const AppError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
