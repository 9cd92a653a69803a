// The card search.
#pragma once

#include "platform/types.h"

enum class ScanResult { Found, NotFound, Unreadable };

// The scan of the search over the card file open in hfSrcFile, which holds
// `cards` whole cards: from card placeseek on, at window offset
// loopforsearch, for the query's first n characters.  Found leaves
// placeseek at the card that holds the query; NotFound comes after
// returning to card previousplaceseek, after examining card 0 a second time
// when the search began there, or after every card once when
// previousplaceseek lies outside the file; Unreadable when a seek or read
// failed.
ScanResult ScanCards(const char* query, int n, LONG cards);
