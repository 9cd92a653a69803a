// The program's shared state: every global that the window's handlers and
// commands share, declared here once and grouped by the subsystem that owns
// it.  Integers are 16-bit signed, texts fixed-size character arrays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

// ---- The card file ----------------------------------------------------------

// The card file's handle while a command has it open.
extern HFILE hfSrcFile;
// The scratch file's handle during a deck rewrite.
extern HFILE Temp;
// The period test's operands and result.
extern char Searchstring1[10];
extern char Searchstring2[80];
extern std::int16_t yesnofindstring;

// ---- The deck rewrites: Delete, Flip, Shuffle ------------------------------

extern std::int16_t lengthoffiletodelete;
extern std::int16_t testplace;
extern std::int16_t endlength;

// ---- The card search ---------------------------------------------------------

// The query of the last search that found a card, offered again by the next.
extern char LastSearch[100];
extern std::int16_t previousplaceseek;
extern std::int16_t loopforsearch;
extern std::int16_t numtimessearched;

// ---- The cards: what is shown --------------------------------------------

// The texts of the shown side and of the other side.
extern char Word[200];
extern char Meaning[200];
extern char temp[100];
// 0 while side 1 is shown, 1 while side 2 is.
extern std::int16_t side;
// The current card.
extern std::int16_t placeseek;
// 1 while a card file is current.
extern std::int16_t loaded;
// The path of the current card file.
extern char ProtectedFileName[80];

// The input buffer every input dialog works on.
extern char FileInputText[100];

// ---- The button bar ------------------------------------------------------

// Frame counters of Add, Shuffle, Search, Flip, Edit, Delete and Exit.
extern std::int16_t test;
extern std::int16_t shuffle;
extern std::int16_t search;
extern std::int16_t flip;
extern std::int16_t edit;
extern std::int16_t deletecard;
extern std::int16_t myexit;
// Edit's half-rate toggle: its counter moves on every second tick.
extern std::int16_t editplus;
// 1 from a left-button press until the press is used up.
extern std::int16_t buttondown;
// 1 from the opening of a menu popup until the next pointer movement.
extern std::int16_t movingmouse;
// The pointer in client coordinates, as the last tick that followed it read it.
extern POINT Point;
// The rectangle being tested (all bounds exclusive) and the test's result.
extern std::int16_t lowerx;
extern std::int16_t upperx;
extern std::int16_t lowery;
extern std::int16_t uppery;
extern std::int16_t question;
// Presses that no tick has followed yet, oldest first: where the press
// message put each, whether its release has come, and for how many ticks
// since.  A press released before any tick followed it (an instant click
// from an assistive tool, a remote desktop or a quick hand) is played by a
// tick as if that tick had found the button held at the place of the press;
// its release then does what a release does.  One tick plays one press, so
// two quick clicks are two clicks.  Empty whenever `buttondown` is 0.
struct UnseenPress {
  POINT place;
  bool released;
  std::int16_t ticksSinceRelease;
};
extern std::vector<UnseenPress> UnseenPresses;

// ---- Painting ------------------------------------------------------------

// The redraw flag: 0 or -1 makes the next paint draw the whole window, 1
// only the seven buttons.
extern std::int16_t start;

// ---- The application -----------------------------------------------------

// The free-memory figure read at start-up, in bytes.
extern DWORD FreeMemory;
