// The program's menu and dialog templates, as the tables the layer builds
// menus and dialogs from.  Positions and sizes are in dialog units.
#include <array>

#include "platform/dialog_ids.h"
#include "platform/entry.h"
#include "platform/resource.h"
#include "resources/resource_script.h"
#include "window/app/command_ids.h"

namespace {

// Every control is a visible child of its dialog.
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;

// The kinds of control the templates use, with the style each kind carries:
// push buttons, entry fields and list boxes are tab stops, texts start a
// new group.
constexpr DWORD Text = Child | SS_LEFT | WS_GROUP;
constexpr DWORD CentredText = Child | SS_CENTER | WS_GROUP;
constexpr DWORD Icon = Child | SS_ICON;
constexpr DWORD BlackFrame = Child | SS_BLACKFRAME;
constexpr DWORD PushButton = Child | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD DefaultButton = Child | BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD FileNameEntry = Child | ES_LEFT | ES_AUTOHSCROLL | ES_OEMCONVERT | WS_BORDER | WS_TABSTOP;
constexpr DWORD TextEntry = Child | ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD FileList = Child | LBS_STANDARD | WS_TABSTOP;

constexpr auto Button = ControlClass::Button;
constexpr auto Edit = ControlClass::Edit;
constexpr auto Static = ControlClass::Static;
constexpr auto ListBox = ControlClass::ListBox;

// ---- The menu "Main" ------------------------------------------------------

constexpr MenuItemTemplate FileItems[] = {
    {"&New File", CM_FILENEW, MF_STRING},
    {"&Load File", CM_FILEOPEN, MF_STRING},
    {"E&xit", CM_MYEXIT, MF_STRING},
};

// In the order the user meets them, which is not the order of their ids.
constexpr MenuItemTemplate CardItems[] = {
    {"&Add", CM_CARDADD, MF_STRING},         {"&Search", CM_CARDSEARCH, MF_STRING},
    {"S&huffle", CM_SHUFFLECARD, MF_STRING}, {"&Flip", CM_SWITCH, MF_STRING},
    {"&Edit", CM_EDIT, MF_STRING},           {"&Delete", CM_DELETECARD, MF_STRING},
};

constexpr MenuItemTemplate HelpItems[] = {
    {"&Help", CM_HELP, MF_STRING | MF_HELP},
    {nullptr, 0, MF_SEPARATOR},
    {"&About Lexmora", CM_ABOUT, MF_STRING},
};

constexpr PopupTemplate MainPopups[] = {
    {"&File", MF_POPUP, FileItems},
    {"&Card", MF_POPUP, CardItems},
    {"&Help", MF_POPUP, HelpItems},
};

constexpr MenuTemplate Menus[] = {
    {"MAIN", MainPopups},
};

// ---- "ABOUT" --------------------------------------------------------------

constexpr DialogItemTemplate AboutItems[] = {
    {Button, PushButton, IDOK, "Cool", 68, 118, 31, 20},
    {Static, CentredText, -1, "Lexmora", 40, 11, 86, 9},
    {Static, Text, -1, "Cards to study, two sides each.", 8, 40, 150, 9},
    {Static, Text, -1, "Written by the Lexmora team.", 8, 48, 150, 9},
    {Static, Icon, -1, "Lexmoras", 75, 71, 16, 23},
    {Static, BlackFrame, -1, "", 6, 38, 154, 20},
    {Static, BlackFrame, -1, "", 48, 7, 71, 16},
    {Static, Text, -1, "Free to share.", 84, 141, 83, 8},
    {Static, Text, -1, "Version 1.00", 62, 91, 42, 8},
    {Static, BlackFrame, -1, "", 58, 90, 48, 11},
};

// ---- 32512 and 32513, the file dialogs ------------------------------------
// The two differ only in the place of their buttons and of their framed
// title.

struct FileDialogLayout {
  int okY;  // Cancel stands 18 units below OK
  const char* title;
  int titleX, titleY, titleCX, titleCY;
  int frameX, frameY, frameCX, frameCY;
};

constexpr std::array<DialogItemTemplate, 12> FileDialogItems(const FileDialogLayout& at) {
  return {{
      {Static, Text, -1, "Filename:", 6, 21, 36, 10},
      {Edit, FileNameEntry, ID_FNAME, "", 42, 19, 98, 12},
      {Static, Text, -1, "Directory:", 6, 33, 36, 10},
      {Static, Text, ID_FPATH, "", 42, 33, 98, 10},
      {Static, Text, -1, "Files:", 6, 45, 64, 10},
      {ListBox, FileList, ID_FLIST, "", 6, 57, 64, 82},
      {Static, Text, -1, "Directories:", 76, 45, 64, 10},
      {ListBox, FileList, ID_DLIST, "", 76, 57, 64, 82},
      {Button, DefaultButton, IDOK, "OK", 146, at.okY, 50, 14},
      {Button, PushButton, IDCANCEL, "Cancel", 146, at.okY + 18, 50, 14},
      {Static, Text, -1, at.title, at.titleX, at.titleY, at.titleCX, at.titleCY},
      {Static, BlackFrame, -1, "", at.frameX, at.frameY, at.frameCX, at.frameCY},
  }};
}

constexpr auto LoadFileItems = FileDialogItems({104, "Load a Card File", 74, 3, 53, 8, 73, 1, 56, 12});
constexpr auto SpecifyFileItems = FileDialogItems({107, "Specify Card File", 73, 3, 56, 8, 71, 2, 59, 10});

// ---- 32514, the input dialog ----------------------------------------------

constexpr DialogItemTemplate InputItems[] = {
    {Static, Text, ID_PROMPT, "", 10, 8, 160, 10},
    {Edit, TextEntry, ID_INPUT, "", 10, 20, 160, 12},
    {Button, DefaultButton, IDOK, "&OK", 47, 42, 40, 14},
    {Button, PushButton, IDCANCEL, "&Cancel", 93, 42, 40, 14},
};

// A modal pop-up with a caption bar and a system-menu box; a modal pop-up
// with a dialog frame and no caption bar; a pop-up with a caption bar only.
constexpr DWORD AboutStyle = WS_POPUP | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU;
constexpr DWORD FileDialogStyle = WS_POPUP | DS_MODALFRAME | WS_DLGFRAME;
constexpr DWORD InputStyle = WS_POPUP | WS_CAPTION;

constexpr DialogTemplate Dialogs[] = {
    {AboutTemplate, 0, AboutStyle, 40, 28, 167, 150, "About Lexmora", nullptr, 0, AboutItems},
    {nullptr, LoadCardFileTemplate, FileDialogStyle, 20, 11, 202, 143, "", nullptr, 0, LoadFileItems},
    {nullptr, SpecifyCardFileTemplate, FileDialogStyle, 20, 11, 202, 143, "", nullptr, 0, SpecifyFileItems},
    {nullptr, InputTemplate, InputStyle, 20, 24, 180, 64, "", "Helv", 8, InputItems},
};

}  // namespace

const ResourceScript ProgramResourceScript{Menus, Dialogs};

HINSTANCE ProgramInstance() {
  static HINSTANCE__ program{ProgramResourceScript};
  return &program;
}
