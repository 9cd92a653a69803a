/*
 * Holds the one process-wide watcher pointer and swaps it on request.
 */
#include "core/files/file_events.h"

#include <utility>

namespace file_events {

Watcher* detail::installed = nullptr;

Watcher* SetWatcher(Watcher* watcher) { return std::exchange(detail::installed, watcher); }

}  // namespace file_events
