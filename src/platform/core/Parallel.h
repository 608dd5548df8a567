#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// Work cut into pieces and split across the machine's threads. Every piece is
// done exactly once, on some thread, and the caller's thread does its share:
// callers that need a result in order put each piece's in a place of its own.

// The threads SplitAcrossThreads may run on, the caller's among them: one for
// each core.
std::size_t AvailableThreads();

// Runs work(0) to work(count - 1) split across as many threads as there are
// cores (no more than there are pieces), the caller's among them, and returns
// once all are done. Each thread takes the next piece when it is done with
// one, so that a thread the system holds back holds back only the piece at
// hand.
//
// When a piece throws, the pieces not yet begun are left out and the first
// exception is thrown here once the others have ended: one that left a thread
// would end the program. A thread the system will not start is no failure:
// the threads there are, the caller's among them, do all the work.
void SplitAcrossThreads(std::size_t count, const std::function<void(std::size_t)>& work);

// How many pieces `size` units of work are cut into: one for every `perPiece`
// units, at least one and at most `most`: by default four for each thread, so
// that a thread the system holds back holds back a small share.
std::size_t PiecesFor(std::size_t size, std::size_t perPiece,
                      std::size_t most = 4 * AvailableThreads());

// Threads kept for many splits in a row: started once, then each Split runs
// as SplitAcrossThreads does, on them and the caller's thread, without
// starting threads of its own. For work cut into many short rounds, where
// starting threads for each would cost as much as the work.
class ThreadTeam {
 public:
  // Up to `threads` threads, the caller's among them, never more than
  // there are cores; fewer when the system starts fewer.
  explicit ThreadTeam(std::size_t threads);
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;
  ~ThreadTeam();

  // work(0) to work(count - 1), each exactly once; a failure as in
  // SplitAcrossThreads. One Split at a time.
  void Split(std::size_t count, const std::function<void(std::size_t)>& work);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
