// Counting and failing file calls: a watcher on the file primitives
// (platform/file_events.h), installed when a test process starts.
#pragma once

#include "platform/file_events.h"
#include "platform/types.h"

namespace platform_testing {

using FileCall = platform_file_events::Call;

// Calls of each primitive since the process started or the last reset.
long FileCallCount(FileCall call);
void ResetFileCallCounts();

// Makes the nth call (1-based, counted from now) of `call` fail as the
// primitive fails: -1, and nothing done (but a close, which gives the handle
// up all the same, as the system's does).  0 disarms.  The failure reports
// `error` (a system error number) through _llasterror.
void FailFileCall(FileCall call, long nth, int error = 0);

// Makes the nth write (1-based, counted from now) put only its first
// `written` bytes into the file and then fail with -1, as a write that runs
// out of disk space does (_llasterror: the disk is full).  `call` is Write
// for the nth _lwrite, WriteOut for the nth system-level write the layer
// makes of coalesced writes (the primitive that makes it fails).
void FailWritePartway(long nth, UINT written, FileCall call = FileCall::Write);

}  // namespace platform_testing
