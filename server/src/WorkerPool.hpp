#pragma once
// A fixed number of threads that run the handlers, which may wait on the database. The queue is
// bounded: when it is full the transport answers 503 at once instead of letting requests pile up.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zelvuna::server {

class WorkerPool {
 public:
  WorkerPool(size_t threads, size_t maxQueued);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False, and the task dropped, when the queue is full or the pool is shutting down.
  bool Post(std::function<void()> task);
  // Runs what is queued, then joins the threads.
  void Shutdown();

 private:
  void Work();

  size_t maxQueued_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zelvuna::server
