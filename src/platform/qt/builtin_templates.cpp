/*
 * Supplies layouts for the file and input dialogs when the program's resources have none. The
 * control arrays feed one table of templates, and the lookup asks the resources first, then scans
 * that table by number. Both file dialogs share one control array, so a change to it shows in
 * both. The table is static, so a reference to one of its entries stays valid.
 */
#include "qt/builtin_templates.h"

#include <array>

#include "platform/dialog_ids.h"

namespace {

constexpr DWORD kText = SS_LEFT | WS_GROUP;
constexpr DWORD kEntry = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kList = LBS_STANDARD | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDefaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP;

// FileDialogBox finds its widgets by the four ID_F and ID_D ids, so these must stay. The edges
// line up: 46 + 150 and 146 + 50 both end at 196, 6 short of the width of 202.
constexpr std::array kFileItems = {
    DialogItemTemplate{ControlClass::Static, kText, -1, "File name:", 6, 6, 40, 10},
    DialogItemTemplate{ControlClass::Edit, kEntry, ID_FNAME, "", 46, 4, 150, 12},
    DialogItemTemplate{ControlClass::Static, kText, -1, "Directory:", 6, 20, 40, 10},
    DialogItemTemplate{ControlClass::Static, kText, ID_FPATH, "", 46, 20, 150, 10},
    DialogItemTemplate{ControlClass::Static, kText, -1, "Files:", 6, 34, 64, 10},
    DialogItemTemplate{ControlClass::ListBox, kList, ID_FLIST, "", 6, 46, 64, 82},
    DialogItemTemplate{ControlClass::Static, kText, -1, "Directories:", 76, 34, 64, 10},
    DialogItemTemplate{ControlClass::ListBox, kList, ID_DLIST, "", 76, 46, 64, 82},
    DialogItemTemplate{ControlClass::Button, kDefaultButton, IDOK, "OK", 146, 96, 50, 14},
    DialogItemTemplate{ControlClass::Button, kButton, IDCANCEL, "Cancel", 146, 114, 50, 14},
};

// The buttons are centred: 47 units lie left of OK, and Cancel ends at 93 + 40 = 133, 47 short of
// 180.
constexpr std::array kInputItems = {
    DialogItemTemplate{ControlClass::Static, kText, ID_PROMPT, "", 10, 8, 160, 10},
    DialogItemTemplate{ControlClass::Edit, kEntry, ID_INPUT, "", 10, 20, 160, 12},
    DialogItemTemplate{ControlClass::Button, kDefaultButton, IDOK, "&OK", 47, 42, 40, 14},
    DialogItemTemplate{ControlClass::Button, kButton, IDCANCEL, "&Cancel", 93, 42, 40, 14},
};

constexpr DWORD kFileStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
constexpr DWORD kInputStyle = WS_POPUP | WS_CAPTION;

const DialogTemplate kBuiltIn[] = {
    {nullptr, LoadCardFileTemplate, kFileStyle, 20, 11, 202, 134, "Load a Card File", nullptr, 0, kFileItems},
    {nullptr, SpecifyCardFileTemplate, kFileStyle, 20, 11, 202, 134, "Specify Card File", nullptr, 0, kFileItems},
    {nullptr, InputTemplate, kInputStyle, 20, 24, 180, 64, "", "Helv", 8, kInputItems},
};

}  // namespace

const DialogTemplate& StandardDialogTemplate(int number) {
  if (const DialogTemplate* own = FindDialogTemplate(MakeIntResource(number))) return *own;
  for (const DialogTemplate& builtIn : kBuiltIn) {
    if (builtIn.Number == number) return builtIn;
  }
  // A reference must refer to something, so an unknown number gets the first entry; reordering the
  // table changes this fallback.
  return kBuiltIn[0];
}
