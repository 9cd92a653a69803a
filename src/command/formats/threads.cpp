// Threads started for a batch of tasks and joined when it is done.
#include "command/formats/threads.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace cardformats {

std::size_t Workers(std::size_t most) {
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(most, 1));
}

void RunTogether(const std::vector<std::function<void()>>& tasks) {
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i + 1 < tasks.size(); ++i) {
    try {
      threads.emplace_back(tasks[i]);
    } catch (const std::system_error&) {
      tasks[i]();  // no thread to spare: run here
    }
  }
  if (!tasks.empty()) tasks.back()();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace cardformats
