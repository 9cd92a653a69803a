// The card search.
#pragma once

#include <cstdint>

// State of the scan, and the last query that found a card.
extern char LastSearch[100];
extern std::int16_t previousplaceseek;
extern std::int16_t loopforsearch;
extern std::int16_t numtimessearched;
