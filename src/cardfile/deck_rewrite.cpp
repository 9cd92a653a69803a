#include "cardfile/deck_rewrite.h"

#include "app/tarnwick_window.h"

std::int16_t lengthoffiletodelete;
std::int16_t testplace;
std::int16_t endlength;

// placeholders
void TTarnwickWindow::DeleteCard() {}
void TTarnwickWindow::Flip() {}
void TTarnwickWindow::ShuffleCards() {}
