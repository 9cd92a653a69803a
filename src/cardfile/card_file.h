// The card file: fixed 190-byte records of two 95-byte side fields, card i
// at byte i x 190, no header.
#pragma once

#include <cstdint>

#include "platform/types.h"

constexpr int CardRecordSize = 190;
constexpr int SideFieldSize = 95;
// Card indices are signed 16-bit, so a card file holds at most this many cards.
constexpr int MaxCards = 32767;

// The byte offset of card `card`, formed in 32-bit arithmetic.
constexpr LONG CardOffset(std::int16_t card) { return static_cast<LONG>(card) * CardRecordSize; }

// The card file's handle while a command has it open.
extern HFILE hfSrcFile;
// The scratch file's handle during a deck rewrite.
extern HFILE Temp;

// The period test's operands and result.
extern char Searchstring1[10];
extern char Searchstring2[80];
extern std::int16_t yesnofindstring;

// Tells the user that the current card file (ProtectedFileName) can no
// longer be opened: moved, removed or made unreadable since it was loaded.
// Commands that find it so change neither the view nor any file.
void ReportCardFileGone(HWND owner);
