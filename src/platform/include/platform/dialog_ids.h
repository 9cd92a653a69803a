// The ids the dialogs and their templates share: the controls the file
// dialog and the input dialog work with, which every template used with
// them carries, and the templates the program's resources supply.
#pragma once

// The file dialog's controls.
constexpr int ID_FNAME = 4095;  // the file-name entry
constexpr int ID_FPATH = 4094;  // the current-directory text
constexpr int ID_FLIST = 4093;  // the file list
constexpr int ID_DLIST = 4092;  // the directory list
// The input dialog's controls.
constexpr int ID_PROMPT = 4091;  // the prompt text
constexpr int ID_INPUT = 4090;   // the text entry

// The numbered templates: the file dialog to load a card file and to name
// the card file the first card goes to, and the input dialog.
constexpr int LoadCardFileTemplate = 32512;
constexpr int SpecifyCardFileTemplate = 32513;
constexpr int InputTemplate = 32514;
// The About dialog's template, which has a name.
constexpr char AboutTemplate[] = "ABOUT";
