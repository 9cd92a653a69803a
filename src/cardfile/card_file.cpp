#include "cardfile/card_file.h"

#include "app/tarnwick_window.h"

HFILE hfSrcFile;
HFILE Temp;
char Searchstring1[10];
char Searchstring2[80];
std::int16_t yesnofindstring;

int TTarnwickWindow::SearchString() { return yesnofindstring; }  // placeholder

void ReportCardFileGone(HWND) {}  // placeholder
