// The four dialog templates, checked against the layouts the dialogs rely
// on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/resource.h"
#include "resources/resource_script.h"
#include "window/app/command_ids.h"

namespace {

// Two nulls match and a null never matches a string. Case is ignored, so a search for "About"
// finds the stored "ABOUT".
bool SameName(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return strcasecmp(a, b) == 0;
}

// A non-null `name` decides alone and `number` is ignored. With a null name the number is
// compared, and only on templates that have no name. The result points into ProgramResourceScript,
// or is null when nothing matches, so callers assert it before use.
const DialogTemplate* DialogNamed(const char* name, int number) {
  for (const DialogTemplate& dialog : ProgramResourceScript.Dialogs) {
    if (name != nullptr ? SameName(dialog.Name, name) : dialog.Name == nullptr && dialog.Number == number)
      return &dialog;
  }
  return nullptr;
}

// Makes a null text printable: building a std::string from null is undefined, and ExpectControls
// composes its trace before it has checked the text.
std::string Str(const char* text) { return text == nullptr ? "(null)" : text; }

// The menu "Main", item by item, and the command each item runs:
// tests/window/app/routing_test.cpp.

// What a control looks like to the user: its kind and the style bits that
// matter for it.
enum Kind { Text, Centred, Icon, Frame, Push, DefPush, FileEntry, Entry, List };

// The expected lists fill these fields by position, so their order matters. An empty `text`
// demands an empty string; only null relaxes the comparison.
struct Control {
  Kind kind;
  int id;
  const char* text;  // null: a text of our own choosing, anything non-empty
  int x, y, cx, cy;
};

// Uses only non-fatal checks, so one run reports each style mismatch of a control.
void ExpectKind(const DialogItemTemplate& item, Kind kind) {
  const DWORD s = item.Style;
  EXPECT_TRUE(s & WS_CHILD);
  EXPECT_TRUE(s & WS_VISIBLE);
  // The low four bits are compared as a whole, because for statics and buttons they hold a type
  // number, not flags: SS_ICON is 3 and SS_CENTER is 1, so a plain bit test would take an icon for
  // centred text. For an edit field, zero there also rules out ES_MULTILINE. `required` bits must
  // all be set, `absent` bits all clear, and 0 asks for nothing.
  auto is = [&](ControlClass c, DWORD low, DWORD required, DWORD absent) {
    EXPECT_EQ(item.Class, c);
    EXPECT_EQ(s & 0xF, low & 0xF);
    EXPECT_EQ(s & required, required);
    EXPECT_EQ(s & absent, 0u);
  };
  switch (kind) {
    case Text: is(ControlClass::Static, SS_LEFT, WS_GROUP, WS_TABSTOP); break;
    case Centred: is(ControlClass::Static, SS_CENTER, WS_GROUP, WS_TABSTOP); break;
    case Icon: is(ControlClass::Static, SS_ICON, 0, WS_TABSTOP); break;
    case Frame: is(ControlClass::Static, SS_BLACKFRAME, 0, WS_TABSTOP); break;
    case Push: is(ControlClass::Button, BS_PUSHBUTTON, WS_TABSTOP, 0); break;
    case DefPush: is(ControlClass::Button, BS_DEFPUSHBUTTON, WS_TABSTOP, 0); break;
    // Differs from Entry in ES_OEMCONVERT alone, which is demanded here and forbidden there.
    case FileEntry:
      is(ControlClass::Edit, ES_LEFT, ES_AUTOHSCROLL | ES_OEMCONVERT | WS_BORDER | WS_TABSTOP, 0);
      break;
    case Entry:
      is(ControlClass::Edit, ES_LEFT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, ES_OEMCONVERT);
      break;
    // LBS_NOTIFY and LBS_SORT lie in the low four bits, so these must be exactly 3, which excludes
    // LBS_MULTIPLESEL.
    case List:
      is(ControlClass::ListBox, LBS_NOTIFY | LBS_SORT,
         LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 0);
      break;
  }
}

// Compares by position, so the order of the items is checked too; in a dialog it sets the tab
// order. A failed assertion leaves only this function, and the calling test goes on.
void ExpectControls(const DialogTemplate& dialog, const std::vector<Control>& expected) {
  ASSERT_EQ(dialog.Items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const DialogItemTemplate& item = dialog.Items[i];
    const Control& want = expected[i];
    SCOPED_TRACE("control " + std::to_string(i) + " " + Str(item.Text));
    ExpectKind(item, want.kind);
    EXPECT_EQ(item.Id, want.id);
    // Must stay ahead of the text comparison, since strlen cannot take null.
    ASSERT_NE(item.Text, nullptr);
    if (want.text != nullptr)
      EXPECT_STREQ(item.Text, want.text);
    else
      EXPECT_GT(std::strlen(item.Text), 0u);
    EXPECT_EQ(item.X, want.x);
    EXPECT_EQ(item.Y, want.y);
    EXPECT_EQ(item.CX, want.cx);
    EXPECT_EQ(item.CY, want.cy);
  }
}

TEST(DialogAbout, ModalPopupWithCaptionAndSystemMenuInTheSystemFont) {
  const DialogTemplate* about = DialogNamed("About", 0);
  ASSERT_NE(about, nullptr);
  EXPECT_STREQ(about->Name, "ABOUT");  // stored upper-case
  EXPECT_EQ(about->Style & (WS_POPUP | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU),
            WS_POPUP | DS_MODALFRAME | WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ((about->X), 40);
  EXPECT_EQ((about->Y), 28);
  EXPECT_EQ((about->CX), 167);
  EXPECT_EQ((about->CY), 150);
  EXPECT_STREQ(about->Caption, "About Lexmora");
  EXPECT_EQ(about->FontName, nullptr);

  ExpectControls(*about, {
                             {Push, IDOK, "Cool", 68, 118, 31, 20},
                             {Centred, -1, "Lexmora", 40, 11, 86, 9},
                             {Text, -1, nullptr, 8, 40, 150, 9},
                             {Text, -1, nullptr, 8, 48, 150, 9},
                             {Icon, -1, "Lexmoras", 75, 71, 16, 23},
                             {Frame, -1, "", 6, 38, 154, 20},
                             {Frame, -1, "", 48, 7, 71, 16},
                             {Text, -1, nullptr, 84, 141, 83, 8},
                             {Text, -1, "Version 1.00", 62, 91, 42, 8},
                             {Frame, -1, "", 58, 90, 48, 11},
                         });
}

TEST(DialogFile, BothTemplatesCarryTheFileDialogsControlsWithoutACaptionBar) {
  // Holds just what differs between the two templates; the checks in the loop are common to both.
  struct Variant {
    int number;
    int okY, cancelY;
    const char* title;
    int titleX, titleCX;
    int frameX, frameY, frameCX, frameCY;
  };
  const Variant variants[] = {
      {32512, 104, 122, "Load a Card File", 74, 53, 73, 1, 56, 12},
      {32513, 107, 125, "Specify Card File", 73, 56, 71, 2, 59, 10},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.number);
    const DialogTemplate* dialog = DialogNamed(nullptr, v.number);
    // A missing template ends the whole test, so the variant after it is not looked at.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Style & (WS_POPUP | DS_MODALFRAME | WS_DLGFRAME), WS_POPUP | DS_MODALFRAME | WS_DLGFRAME);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, and the line above requires the second.
    // The masked value is therefore never zero here, and the test must be against the full pair.
    EXPECT_NE(dialog->Style & WS_CAPTION, WS_CAPTION);  // no caption bar: not movable
    EXPECT_EQ(dialog->Style & WS_SYSMENU, 0u);
    EXPECT_EQ((dialog->X), 20);
    EXPECT_EQ((dialog->Y), 11);
    EXPECT_EQ((dialog->CX), 202);
    EXPECT_EQ((dialog->CY), 143);
    EXPECT_EQ(dialog->FontName, nullptr);

    ExpectControls(*dialog, {
                                {Text, -1, "Filename:", 6, 21, 36, 10},
                                {FileEntry, 4095, "", 42, 19, 98, 12},
                                {Text, -1, "Directory:", 6, 33, 36, 10},
                                {Text, 4094, "", 42, 33, 98, 10},
                                {Text, -1, "Files:", 6, 45, 64, 10},
                                {List, 4093, "", 6, 57, 64, 82},
                                {Text, -1, "Directories:", 76, 45, 64, 10},
                                {List, 4092, "", 76, 57, 64, 82},
                                {DefPush, IDOK, "OK", 146, v.okY, 50, 14},
                                {Push, IDCANCEL, "Cancel", 146, v.cancelY, 50, 14},
                                {Text, -1, v.title, v.titleX, 3, v.titleCX, 8},
                                {Frame, -1, "", v.frameX, v.frameY, v.frameCX, v.frameCY},
                            });
  }
}

TEST(DialogInput, PopupWithCaptionButNoSystemMenuInHelvEight) {
  const DialogTemplate* input = DialogNamed(nullptr, 32514);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->Style & (WS_POPUP | WS_CAPTION), WS_POPUP | WS_CAPTION);
  EXPECT_EQ(input->Style & WS_SYSMENU, 0u);
  EXPECT_EQ((input->X), 20);
  EXPECT_EQ((input->Y), 24);
  EXPECT_EQ((input->CX), 180);
  EXPECT_EQ((input->CY), 64);
  EXPECT_STREQ(input->Caption, "");  // the caller's caption goes there
  EXPECT_STREQ(input->FontName, "Helv");
  EXPECT_EQ(input->PointSize, 8);

  // The buttons span 47 to 87 and 93 to 133, which leaves 47 units on either side of the 180 wide
  // dialog.
  ExpectControls(*input, {
                             {Text, 4091, "", 10, 8, 160, 10},
                             {Entry, 4090, "", 10, 20, 160, 12},
                             {DefPush, IDOK, "&OK", 47, 42, 40, 14},
                             {Push, IDCANCEL, "&Cancel", 93, 42, 40, 14},
                         });
}

TEST(Dialogs, EveryControlLiesInsideItsDialogAndNoAddressedIdRepeats) {
  // Adding a dialog to the script means raising this count.
  ASSERT_EQ(ProgramResourceScript.Dialogs.size(), 4u);
  for (const DialogTemplate& dialog : ProgramResourceScript.Dialogs) {
    SCOPED_TRACE(dialog.Name ? dialog.Name : std::to_string(dialog.Number));
    // Collected afresh for each dialog, so IDOK may occur in several of them.
    std::vector<int> ids;
    for (const DialogItemTemplate& item : dialog.Items) {
      EXPECT_GE(item.X, 0);
      EXPECT_GE(item.Y, 0);
      // Touching the edge is allowed: a text in the About box starts at 84 and is 83 wide, ending
      // at exactly 167, the dialog's width.
      EXPECT_LE(item.X + item.CX, dialog.CX) << Str(item.Text);
      EXPECT_LE(item.Y + item.CY, dialog.CY) << Str(item.Text);
      // Labels and frames share -1, so it is left out of the search for repeats.
      if (item.Id != -1) ids.push_back(item.Id);
    }
    // adjacent_find sees only neighbours, so equal ids must first be sorted together.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  }
}

}  // namespace
