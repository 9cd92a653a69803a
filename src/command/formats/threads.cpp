// Threads kept for every batch of tasks: started with the first batch and
// joined when the program ends, so that no batch waits for threads to
// start (tens of microseconds each, several batches an export).  A batch's
// caller runs its last task and then any task still queued, its own or
// another batch's, until its own are done, so that batches in batches and
// a pool with no threads at all still finish.
#include "command/formats/threads.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace cardformats {
namespace {

class Pool {
 public:
  static Pool& Shared() {
    static Pool pool;
    return pool;
  }
  ~Pool() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  void Run(const std::vector<std::function<void()>>& tasks) {
    if (tasks.empty()) return;
    Batch batch{tasks.size() - 1};
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      for (std::size_t i = 0; i + 1 < tasks.size(); ++i) queue_.push_back({&tasks[i], &batch});
    }
    wake_.notify_all();
    tasks.back()();
    std::unique_lock<std::mutex> lock(mutex_);
    while (batch.left > 0) {
      if (!queue_.empty()) {
        RunOne(lock);
      } else {
        done_.wait(lock);
      }
    }
  }

 private:
  struct Batch {
    std::size_t left;  // its tasks not yet done
  };
  struct Job {
    const std::function<void()>* task;
    Batch* batch;
  };

  Pool() {
    for (std::size_t i = 0; i + 1 < Workers(16); ++i) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // fewer threads: the callers run what the pool cannot
      }
    }
  }

  // Runs the first job queued, `lock` held but while it runs.
  void RunOne(std::unique_lock<std::mutex>& lock) {
    const Job job = queue_.front();
    queue_.pop_front();
    lock.unlock();
    (*job.task)();
    lock.lock();
    if (--job.batch->left == 0) done_.notify_all();
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, with nothing left
      RunOne(lock);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace

std::size_t Workers(std::size_t most) {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(most, 1));
}

void RunTogether(const std::vector<std::function<void()>>& tasks) { Pool::Shared().Run(tasks); }

}  // namespace cardformats
