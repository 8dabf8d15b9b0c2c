#include "storage/MergeQueue.hpp"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

#include "ServerLog.hpp"

namespace zelvuna::server {

MergeQueue::MergeQueue(size_t batches, size_t maxBatch, Runner run)
    : batches_(std::max<size_t>(batches, 1)), maxBatch_(std::max<size_t>(maxBatch, 1)), run_(std::move(run)) {}

StoreStatus MergeQueue::Submit(int64_t accountId, int64_t now, const StatisticMerge& merge) {
  const Waiter mine(new Waiting{Merge{accountId, now, merge}, false, {}});
  std::unique_lock lock(mutex_);
  queue_.push_back(mine);
  while (!mine->done) {
    if (running_ >= batches_ || queue_.empty()) {
      mine->wake.wait(lock);
      continue;
    }
    ++running_;
    const std::vector<Waiter> taken = TakeFront();
    lock.unlock();
    Batch batch;
    batch.reserve(taken.size());
    for (const Waiter& waiting : taken) batch.push_back(&waiting->merge);
    RunGuarded(batch);
    lock.lock();
    for (const Waiter& waiting : taken) waiting->done = true;
    --running_;
    const Waiter next = queue_.empty() ? nullptr : queue_.front();
    lock.unlock();
    // The first still waiting leads the next batch, so it hears first; then only those answered
    // wake: a wake-up for every waiter at each commit would cost more than the commit on a busy
    // machine.
    if (next) next->wake.notify_one();
    for (const Waiter& waiting : taken) waiting->wake.notify_one();
    lock.lock();
  }
  return mine->merge.status;
}

// A runner that throws (out of memory) fails its batch; the waiting callers are still answered.
void MergeQueue::RunGuarded(const Batch& batch) {
  try {
    run_(batch);
  } catch (const std::exception&) {
    ServerLog::Error("storage: a batch of statistics merges failed");
    for (Merge* merge : batch) merge->status = StoreStatus::Failed;
  }
}

std::vector<MergeQueue::Waiter> MergeQueue::TakeFront() {
  const auto end = queue_.begin() + static_cast<std::ptrdiff_t>(std::min(queue_.size(), maxBatch_));
  std::vector<Waiter> taken(queue_.begin(), end);
  queue_.erase(queue_.begin(), end);
  return taken;
}

bool ApplyMerge(const StatisticMerge& merge, const StatisticMap& current, StatisticValues& out) {
  try {
    out = merge(current);
    return true;
  } catch (const std::exception&) {
    // Out of memory: this merge fails, the others go on (and nobody is left waiting for it).
    ServerLog::Error("storage: a statistics merge failed");
    return false;
  }
}

}  // namespace zelvuna::server
