// The process entry: brings up the GUI and hands over to the program's WinMain.
#include "platform/entry.h"

int main() { return WinMain(ProgramInstance(), nullptr, "", SW_SHOWNORMAL); }
