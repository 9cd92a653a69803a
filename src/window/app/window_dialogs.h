// The main window's modal dialogs: any dialog run through the window's
// module, and the input dialog on the input buffer.
#pragma once

class TTarnwickWindow;
class TWindowsObject;

// The input dialog takes at most this many bytes of FileInputText: 36
// characters and a NUL.
constexpr int InputTextSize = 37;

// Runs `dialog` modally through the window's module, which disposes of it;
// returns its result (IDCANCEL when it could not be run, the dialog then
// deleted here).
int ExecWindowDialog(TTarnwickWindow& window, TWindowsObject* dialog);

// Shows the input dialog on FileInputText with `caption` and `prompt`, once;
// returns its result (IDCANCEL when cancelled).
int AskForText(TTarnwickWindow& window, const char* caption, const char* prompt);
