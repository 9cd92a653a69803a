// The redraw flag: 0 or -1 makes the next paint draw the whole window, 1
// only the seven buttons.
#pragma once

#include <cstdint>

extern std::int16_t start;
