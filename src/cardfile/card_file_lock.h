// One command at a time on a card file or a scratch file, across every
// Lexmora process on the machine.
#pragma once

#include "platform/types.h"

// How long a command waits for another window's command on the same file
// before it gives up and says so.
constexpr UINT LockWait = 2000;

// The message a command shows when another window keeps a card file busy.
extern const char CardFileBusy[];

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

// Locks the card file `path` for a command that changes it.  A card file
// another window keeps busy is reported under `caption`, one that is gone
// as gone.  Returns whether it is locked.
bool LockForChange(FileLock& lock, HWND owner, const char* path, const char* caption);
