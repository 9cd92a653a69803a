// Seams for tests: counting and failing file calls, the free-memory figure.
// The program never calls these.
#pragma once

#include "platform/types.h"

namespace platform_testing {

enum class FileCall { Open, Create, Read, Write, Seek, Close, Flush, Truncate };

// Calls of each primitive since the process started or the last reset.
long FileCallCount(FileCall call);
void ResetFileCallCounts();

// Makes the nth call (1-based, counted from now) of `call` fail as the
// primitive fails: -1, and nothing done.  0 disarms.
void FailFileCall(FileCall call, long nth);

// Makes the nth write (1-based, counted from now) put only its first
// `written` bytes into the file and then fail with -1, as a write that runs
// out of disk space does.
void FailWritePartway(long nth, UINT written);

// From now on GetFreeSpace(0) reports `figure`.
void SetFreeSpace(DWORD figure);

}  // namespace platform_testing
