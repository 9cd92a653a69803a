// The seven animated buttons: frame counters, the tick and pointer tracking.
#pragma once

#include <cstdint>

#include "platform/types.h"

// Frame counters of Add, Shuffle, Search, Flip, Edit, Delete and Exit.
extern std::int16_t test;
extern std::int16_t shuffle;
extern std::int16_t search;
extern std::int16_t flip;
extern std::int16_t edit;
extern std::int16_t deletecard;
extern std::int16_t myexit;

extern std::int16_t editplus;
extern std::int16_t buttondown;
extern std::int16_t movingmouse;
extern POINT Point;
extern std::int16_t lowerx;
extern std::int16_t upperx;
extern std::int16_t lowery;
extern std::int16_t uppery;
extern std::int16_t question;
