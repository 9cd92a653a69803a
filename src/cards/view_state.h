// Which card file, card and side are shown, and the texts of the two sides.
#pragma once

#include <cstdint>

#include "platform/types.h"

extern char Word[200];
extern char Meaning[200];
extern char temp[100];
extern std::int16_t side;
extern std::int16_t placeseek;
extern std::int16_t loaded;
extern char ProtectedFileName[80];

// Exchanges the texts of Word and Meaning through temp.  Each copy writes a
// text and its NUL and nothing behind it; a text is at most its 95 bytes
// (a side field without a NUL), so no copy runs past its target.
void TurnTextsOver();

// The card click: turns the card over, or moves on to the next card.
void CardClick();

// The main window's handle, the owner of message boxes shown by code that
// has no window at hand; 0 while there is none.
HWND MainWindowHandle();

// A copy of the view's texts, taken before a command touches them, so that
// a command that fails half-way can leave the view as it was.
class SavedTexts {
 public:
  SavedTexts();
  void Restore() const;

 private:
  char word_[sizeof Word];
  char meaning_[sizeof Meaning];
  char temp_[sizeof temp];
};
