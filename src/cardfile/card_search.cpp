#include "cardfile/card_search.h"

#include "app/tarnwick_window.h"

char LastSearch[100];
std::int16_t previousplaceseek;
std::int16_t loopforsearch;
std::int16_t numtimessearched;

void TTarnwickWindow::Search() {}  // placeholder
