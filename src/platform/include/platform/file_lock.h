// One change at a time on a card file, across every Lexmora window and
// command on the machine: the window's lock, taken through the file
// layer's primitives (_lopen, _llock), the same lock the command takes
// through the base (core/files/whole_file.h).
#pragma once

#include "core/files/whole_file.h"
#include "platform/types.h"

// How long a change waits for another's on the same file before it gives
// up and says so.
constexpr UINT LockWait = files::LockWait;

// Holds the lock of one file for the life of the object.
class FileLock {
 public:
  enum class Result { Locked, Busy, Missing };

  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Locks the file that `path` names, waiting at most `wait` milliseconds
  // for another process.  A file replaced meanwhile (another window's
  // rewrite puts a new file in its place) is followed to the file now
  // there.  Missing: `path` names no file that can be opened.
  Result Lock(const char* path, UINT wait = LockWait);

 private:
  HFILE handle_ = HFILE_ERROR;
};
