/*
 * Holds the state the bar's handlers share between messages: button counters, press flags, and the
 * hit test's point, rectangle and result.
 */
#include "buttonbar/button_bar.h"

std::int16_t test;
std::int16_t shuffle;
std::int16_t search;
std::int16_t flip;
std::int16_t edit;
std::int16_t deletecard;
std::int16_t myexit;
std::int16_t editplus;
std::int16_t buttondown;
std::int16_t movingmouse;
POINT Point;
std::int16_t lowerx;
std::int16_t upperx;
std::int16_t lowery;
std::int16_t uppery;
std::int16_t question;
