/*
 * Locks a file by opening it and holding the handle in a FileLock until its destructor closes it.
 * LockForChange wraps this for commands and reports a busy or missing file, so the caller only has
 * to stop on false.
 */
#include "cardfile/card_file_lock.h"

#include <chrono>

#include "cardfile/card_access.h"
#include "platform/kernel.h"
#include "platform/user.h"

const char CardFileBusy[] =
    "Another Lexmora window is changing this card file.  Try again when it has finished.";

FileLock::~FileLock() {
  if (handle_ != HFILE_ERROR) _lclose(handle_);
}

FileLock::Result FileLock::Lock(const char* path, UINT wait) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers all rounds, so a file replaced again and again cannot stretch the wait.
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
    // The lock is on a file that the path no longer names, so it is given up and the path opened
    // afresh.
    _lclose(file);
    if (Clock::now() >= deadline) return Result::Busy;
  }
}

bool LockForChange(FileLock& lock, HWND owner, const char* path, const char* caption) {
  switch (lock.Lock(path)) {
    case FileLock::Result::Locked: return true;
    case FileLock::Result::Busy:
      MessageBox(owner, CardFileBusy, caption, MB_OK | MB_ICONEXCLAMATION);
      return false;
    case FileLock::Result::Missing: ReportCardFileGone(owner); return false;
  }
  return false;
}
