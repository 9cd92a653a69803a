// The help engine: WinHelp(window, file, HELP_INDEX, 0) opens the program's
// help window on the named help file at its index topic.  The file is looked
// for in the current directory, then beside the program, then in the
// installed data directory; when none has it, the help window says so.
#pragma once

#include "platform/types.h"

BOOL WinHelp(HWND window, const char* helpFile, UINT command, DWORD data);

// The help file is Windows-1252 text.  A line "#topic ID Title" starts a
// topic (ID one word, Title the rest of the line); the first topic is the
// index.  The lines up to the next topic are its body: blank lines separate
// paragraphs, a line starting with "- " is a list item, and "[[ID|text]]"
// anywhere in a body is a link showing `text` that opens topic ID.
