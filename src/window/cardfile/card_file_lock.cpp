/*
 * Turns the outcome of locking a card file into a yes or no for the caller, showing a matching
 * message for a busy or missing file.
 */
#include "window/cardfile/card_file_lock.h"

#include "platform/kernel.h"
#include "platform/user.h"
#include "window/cardfile/card_access.h"

const char CardFileBusy[] =
    "Another Lexmora window is changing this card file.  Try again when it has finished.";

bool LockForChange(FileLock& lock, HWND owner, const char* path, const char* caption) {
  switch (lock.Lock(path)) {
    case FileLock::Result::Locked: return true;
    case FileLock::Result::Busy:
      MessageBox(owner, CardFileBusy, caption, MB_OK | MB_ICONEXCLAMATION);
      return false;
    // The caption goes unused here, because ReportCardFileGone sets its own.
    case FileLock::Result::Missing: ReportCardFileGone(owner); return false;
  }
  return false;
}
