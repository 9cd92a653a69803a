// Work shared among threads by the package writers, which make their
// records, pages and deflated pieces in shares.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace cardformats {

// How many threads to share work among: one a processor, at most `most`.
std::size_t Workers(std::size_t most);

// Runs `tasks` on the threads kept for them (one a processor but this
// one, at most fifteen), the last here, and this thread runs any the
// others have not begun; returns when all are done.  A task's exceptions
// are its own to catch.
void RunTogether(const std::vector<std::function<void()>>& tasks);

}  // namespace cardformats
