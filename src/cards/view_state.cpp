#include "cards/view_state.h"

#include "app/tarnwick_window.h"

char Word[200];
char Meaning[200];
char temp[100];
std::int16_t side;
std::int16_t placeseek;
std::int16_t loaded;
char ProtectedFileName[80];

// placeholders
void TurnTextsOver() {}
void CardClick() {}
void TTarnwickWindow::CMFileNew(TMessage&) {}
void TTarnwickWindow::CMFileOpen(TMessage&) {}
