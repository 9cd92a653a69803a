// A seam for tests: the free-memory figure.  The program never calls it.
#pragma once

#include "platform/types.h"

namespace platform_testing {

// From now on GetFreeSpace(0) reports `figure`.
void SetFreeSpace(DWORD figure);

}  // namespace platform_testing
