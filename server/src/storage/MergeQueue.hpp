#pragma once
// Group commit for statistics merges. Callers wait in one queue; whoever finds a batch slot free takes
// the merges waiting at the front (its own among them or not) and writes them in one transaction, so
// that many concurrent writers share a commit and nobody hands a lock on to the next one by one.
// Every caller is answered only once the batch that held its merge has finished.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "storage/Storage.hpp"

namespace zelvuna::server {

class MergeQueue {
 public:
  // One caller's merge; the batch's runner sets `status` (Ok only once its write is committed).
  struct Merge {
    int64_t accountId = 0;
    int64_t now = 0;
    const StatisticMerge& merge;
    StoreStatus status = StoreStatus::Failed;
  };
  using Batch = std::vector<Merge*>;
  // Writes a batch, in its order, and sets each merge's status.
  using Runner = std::function<void(const Batch& batch)>;

  // At most `batches` batches run at once (1: one writer), each of at most `maxBatch` merges.
  MergeQueue(size_t batches, size_t maxBatch, Runner run);
  MergeQueue(const MergeQueue&) = delete;
  MergeQueue& operator=(const MergeQueue&) = delete;

  StoreStatus Submit(int64_t accountId, int64_t now, const StatisticMerge& merge);

 private:
  // Shared with whoever wakes it, so that the wake-up can come after the lock is let go (a thread
  // woken under the lock would only wait again, for the lock).
  struct Waiting {
    Merge merge;
    bool done = false;
    std::condition_variable wake;
  };
  using Waiter = std::shared_ptr<Waiting>;
  std::vector<Waiter> TakeFront();
  void RunGuarded(const Batch& batch);

  const size_t batches_;
  const size_t maxBatch_;
  const Runner run_;
  std::mutex mutex_;
  std::vector<Waiter> queue_;
  size_t running_ = 0;
};

// Runs a merge function, which may run out of memory: false (logged) when it throws.
bool ApplyMerge(const StatisticMerge& merge, const StatisticMap& current, StatisticValues& out);

}  // namespace zelvuna::server
