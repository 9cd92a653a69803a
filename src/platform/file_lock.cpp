#include "platform/file_lock.h"

#include <chrono>

#include "platform/kernel.h"

FileLock::~FileLock() {
  if (handle_ != HFILE_ERROR) _lclose(handle_);
}

FileLock::Result FileLock::Lock(const char* path, UINT wait) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait);
  for (;;) {
    HFILE file = _lopen(path, 0);
    if (file == HFILE_ERROR) return Result::Missing;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (_llock(file, left > 0 ? static_cast<UINT>(left) : 0) != 0) {
      _lclose(file);
      return Result::Busy;
    }
    // The lock holds the file as it was opened; the name may meanwhile
    // have been given to a replacement, which is the card file now.
    if (_lsamefile(file, path)) {
      handle_ = file;
      return Result::Locked;
    }
    _lclose(file);
    if (Clock::now() >= deadline) return Result::Busy;
  }
}
