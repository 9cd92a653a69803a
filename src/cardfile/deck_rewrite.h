// Deleting a card, turning every card over and reversing the deck, each
// through the scratch file.
#pragma once

#include <cstdint>

extern std::int16_t lengthoffiletodelete;
extern std::int16_t testplace;
extern std::int16_t endlength;
