// The program's shared state, defined once; each starts at zero, as when the
// program is loaded.
#include "app/globals.h"

HFILE hfSrcFile;
HFILE Temp;
char Searchstring1[10];
char Searchstring2[80];
std::int16_t yesnofindstring;

std::int16_t lengthoffiletodelete;
std::int16_t testplace;
std::int16_t endlength;

char LastSearch[100];
std::int16_t previousplaceseek;
std::int16_t loopforsearch;
std::int16_t numtimessearched;

// Zeroed storage makes both texts empty strings; each holds at most 199 characters and its
// terminator.
char Word[200];
char Meaning[200];
char temp[100];
std::int16_t side;
std::int16_t placeseek;
std::int16_t loaded;
// Room for a path of 79 characters and its terminator, while FileInputText takes 99.
char ProtectedFileName[80];
char FileInputText[100];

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
std::vector<UnseenPress> UnseenPresses;

// The initial zero already asks for a whole-window paint, before any handler has set the flag.
std::int16_t start;

DWORD FreeMemory;
