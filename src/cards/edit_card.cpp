// Editing the current card: both sides are revised through the input
// dialog and the record is written back in place.
#include <cstring>

#include "app/tarnwick_window.h"
#include "buttonbar/button_bar.h"
#include "cardfile/card_file.h"
#include "cards/card_editor.h"
#include "cards/view_state.h"
#include "paint/redraw.h"
#include "platform/kernel.h"
#include "platform/user.h"

namespace {

constexpr char EditCaption[] = "Edit Card";
// Appended to a confirmed second side.
constexpr char FortySpaces[] = "                                        ";
static_assert(sizeof FortySpaces == 41);

void ShowEditError(HWND owner, const char* text, const char* caption) {
  MessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// Opens the current card file for reading and writing.  A file that can no
// longer be read is reported as gone, one that can be read but not written
// as not writable.
bool OpenCurrentForRevision(HWND owner) {
  hfSrcFile = _lopen(ProtectedFileName, 2);
  if (hfSrcFile != HFILE_ERROR) return true;
  HFILE reader = _lopen(ProtectedFileName, 0);
  if (reader == HFILE_ERROR) {
    ReportCardFileGone(owner);
  } else {
    _lclose(reader);
    ShowEditError(owner, "The card file could not be opened for writing.", EditCaption);
  }
  return false;
}

// Revises the card: the first prompt always concerns side 1.  Cancel ends
// the questioning and keeps what was confirmed so far.
void ReviseSides(TTarnwickWindow& window, char* side1, char* side2) {
  CopySideText(FileInputText, side1);
  if (AskForText(window, EditCaption, "Type the revised first side of your card:") == IDCANCEL) {
    return;
  }
  CopySideText(side1, sizeof Word, FileInputText);
  CopySideText(FileInputText, side2);
  if (AskForText(window, EditCaption, "Type the revised second side of your card:") == IDCANCEL) {
    return;
  }
  CopySideText(side2, sizeof Word, FileInputText);
  lstrcat(side2, FortySpaces);
}

}  // namespace

void TTarnwickWindow::EditCard() {
  if (loaded == 0) {
    ShowEditError(HWindow, "To edit a card, you must be viewing the card you wish to edit.", "Lexmora");
  } else if (OpenCurrentForRevision(HWindow)) {
    SavedTexts before;
    _llseek(hfSrcFile, CardOffset(placeseek), 0);
    int got = _lread(hfSrcFile, Word, SideFieldSize);
    if (got >= 0) got = _lread(hfSrcFile, Meaning, SideFieldSize);
    if (got < 0) {
      _lclose(hfSrcFile);
      before.Restore();
      ReportCardFileGone(HWindow);
    } else {
      if (side == 1) TurnTextsOver();
      char* side1 = side == 1 ? Meaning : Word;
      char* side2 = side == 1 ? Word : Meaning;
      ReviseSides(*this, side1, side2);

      char record[CardRecordSize];
      std::memcpy(record, side1, SideFieldSize);
      std::memcpy(record + SideFieldSize, side2, SideFieldSize);
      _llseek(hfSrcFile, CardOffset(placeseek), 0);
      bool written = _lwrite(hfSrcFile, record, CardRecordSize) == CardRecordSize;
      _lclose(hfSrcFile);
      if (!written) {
        before.Restore();
        ShowEditError(HWindow, "The card file could not be opened for writing.", EditCaption);
      }
    }
    ClearInputText();
  }
  InvalidateRect(HWindow, nullptr, FALSE);
  start = 0;
  edit = 1;
}
