// Work shared among threads by the package writers, which make their
// records, pages and deflated pieces in shares.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace cardformats {

// How many threads to share work among: one a processor, at most `most`.
std::size_t Workers(std::size_t most);

// Runs `tasks`, each on a thread of its own but the last, which runs
// here (as does any for which no thread can be had); then waits for all.
// A task's exceptions are its own to catch.
void RunTogether(const std::vector<std::function<void()>>& tasks);

}  // namespace cardformats
