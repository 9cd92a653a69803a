// The file layer's seam for watchers is the base's (core/files/file_events.h),
// under the name the layer's tests know it by.
#pragma once

#include "core/files/file_events.h"

namespace platform_file_events = file_events;
