// Adding a card: to the current card file, or to one named in the file
// dialog and created when it does not exist yet.
#include <cstring>

#include "app/tarnwick_window.h"
#include "buttonbar/button_bar.h"
#include "cardfile/card_file.h"
#include "cards/card_editor.h"
#include "cards/view_state.h"
#include "paint/redraw.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user.h"

namespace {

constexpr int SpecifyCardFileTemplate = 32513;
constexpr char AddCaption[] = "Add Card";

void ShowAddError(HWND owner, const char* text) {
  MessageBox(owner, text, AddCaption, MB_OK | MB_ICONEXCLAMATION);
}

void ShowCannotWrite(HWND owner) { ShowAddError(owner, "The card file could not be opened for writing."); }

// Shows the prompt until the user confirms it: Cancel asks again.
void AskUntilConfirmed(TTarnwickWindow& window, const char* prompt) {
  while (AskForText(window, AddCaption, prompt) == IDCANCEL) {
  }
}

// Asks for the two sides of a new card and appends it to the card file open
// in hfSrcFile, then closes it.  A full card file is refused before any
// prompt; the record is written in one piece once both sides are known, so
// a failed write adds nothing.  Returns whether the card was added.
bool AppendCard(TTarnwickWindow& window) {
  LONG length = _llseek(hfSrcFile, 0, 2);
  if (length < 0) {
    _lclose(hfSrcFile);
    ShowCannotWrite(window.HWindow);
    return false;
  }
  if (CardsInLength(length) >= MaxCards) {
    _lclose(hfSrcFile);
    ShowAddError(window.HWindow, "The card file is full: it cannot hold more than 32767 cards.");
    return false;
  }

  char record[CardRecordSize];
  AskUntilConfirmed(window, "Type the first side of your card:");
  std::memcpy(record, FileInputText, SideFieldSize);
  window.ClearInputText();
  AskUntilConfirmed(window, "Type the second side of your card:");
  std::memcpy(record + SideFieldSize, FileInputText, SideFieldSize);
  window.ClearInputText();

  bool written = _lwrite(hfSrcFile, record, CardRecordSize) == CardRecordSize;
  // A write that stopped partway (a full disk) is cut back off, so that the
  // file never ends in half a card.
  if (!written) _ltruncate(hfSrcFile, length);
  _lclose(hfSrcFile);
  if (!written) ShowCannotWrite(window.HWindow);
  return written;
}

// No card file is loaded: the user names one, which is opened for writing
// or created.  It becomes the current card file once a card is added.
bool AddToChosenFile(TTarnwickWindow& window) {
  std::strcpy(window.FileName, "*.LXM");
  if (RunModal(window, new TFileDialog(&window, SpecifyCardFileTemplate, window.FileName)) ==
      IDCANCEL) {
    return false;
  }
  if (!NameChosenCardFile(window, AddCaption)) return false;

  hfSrcFile = _lopen(window.FileName, 1);
  if (hfSrcFile == HFILE_ERROR) {
    // Only a file that is not there is created: creating empties a file,
    // and one that exists but cannot be written keeps its cards.
    HFILE reader = _lopen(window.FileName, 0);
    if (reader != HFILE_ERROR) {
      _lclose(reader);
    } else {
      hfSrcFile = _lcreat(window.FileName, 0);
    }
  }
  if (hfSrcFile == HFILE_ERROR) {
    ShowCannotWrite(window.HWindow);
    return false;
  }
  if (!AppendCard(window)) return false;
  std::strcpy(ProtectedFileName, window.FileName);
  loaded = 1;
  return true;
}

// The current card file: a file that can no longer be read is reported as
// gone, one that can be read but not written as not writable.
bool AddToCurrentFile(TTarnwickWindow& window) {
  hfSrcFile = _lopen(ProtectedFileName, 2);
  if (hfSrcFile == HFILE_ERROR) {
    HFILE reader = _lopen(ProtectedFileName, 0);
    if (reader == HFILE_ERROR) {
      ReportCardFileGone(window.HWindow);
    } else {
      _lclose(reader);
      ShowCannotWrite(window.HWindow);
    }
    return false;
  }
  window.ClearInputText();
  return AppendCard(window);
}

// Reads the current card again, so that the view keeps its card and side.
void ShowCurrentCardAgain(HWND owner) {
  SavedTexts before;
  hfSrcFile = _lopen(ProtectedFileName, 0);
  int got = -1;
  if (hfSrcFile != HFILE_ERROR) {
    _llseek(hfSrcFile, CardOffset(placeseek), 0);
    got = _lread(hfSrcFile, Word, SideFieldSize);
    if (got >= 0) got = _lread(hfSrcFile, Meaning, SideFieldSize);
    _lclose(hfSrcFile);
  }
  if (got < 0) {
    before.Restore();
    ReportCardFileGone(owner);
    return;
  }
  if (side == 1) TurnTextsOver();
}

}  // namespace

void TTarnwickWindow::Add() {
  ClearInputText();
  bool added = loaded == 0 ? AddToChosenFile(*this) : AddToCurrentFile(*this);
  if (added && loaded == 1) ShowCurrentCardAgain(HWindow);
  InvalidateRect(HWindow, nullptr, FALSE);
  start = 0;
  test = 1;
}
