// One command at a time on a card file or a scratch file, across every
// Lexmora process on the machine.
#pragma once

#include "platform/file_lock.h"
#include "platform/types.h"

// The message a command shows when another window keeps a card file busy.
extern const char CardFileBusy[];

// Locks the card file `path` for a command that changes it.  A card file
// another window keeps busy is reported under `caption`, one that is gone
// as gone.  Returns whether it is locked.
bool LockForChange(FileLock& lock, HWND owner, const char* path, const char* caption);
