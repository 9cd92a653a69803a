// Adding cards and editing the current one, through the input dialog.
#pragma once

class TTarnwickWindow;
class TWindowsObject;

// The input buffer every input dialog works on.
extern char FileInputText[100];

// The input dialog takes at most this many bytes of FileInputText: 36
// characters and a NUL.
constexpr int InputTextSize = 37;

// Runs `dialog` modally through the window's module, which disposes of it;
// returns its result (IDCANCEL when it could not be run).
int RunModal(TTarnwickWindow& window, TWindowsObject* dialog);

// Shows the input dialog on FileInputText with `caption` and `prompt`, once;
// returns its result (IDCANCEL when cancelled).
int AskForText(TTarnwickWindow& window, const char* caption, const char* prompt);
