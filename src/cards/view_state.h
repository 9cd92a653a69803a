// Which card file, card and side are shown, and the texts of the two sides.
#pragma once

#include <cstdint>

extern char Word[200];
extern char Meaning[200];
extern char temp[100];
extern std::int16_t side;
extern std::int16_t placeseek;
extern std::int16_t loaded;
extern char ProtectedFileName[80];

// Exchanges the texts of Word and Meaning through temp.
void TurnTextsOver();

// The card click: turns the card over, or moves on to the next card.
void CardClick();
