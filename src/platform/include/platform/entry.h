// The program's entry point, called by the layer's main() once the GUI is
// up.  The program takes no arguments: lpCmdLine is always empty.
#pragma once

#include "platform/types.h"

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow);

// The instance handle of the program's own module (what WinMain receives),
// with the program's resources; the program's resources supply it.
HINSTANCE ProgramInstance();
