// Deleting a card, turning every card over and reversing the deck, each
// through the scratch file.
#pragma once

#include "platform/types.h"

// Called when a card file has been loaded: a rewrite of it that stopped
// while the card file was being refilled left the card file short and its
// whole deck in the read-only scratch file.  Tells the user where the cards
// are; says nothing otherwise.  A read-only scratch file that holds exactly
// what the card file holds (the refill had finished) is no longer needed:
// it is emptied and made writable, without a word.
void ReportUnfinishedRewrite(HWND owner, const char* cardFile);
