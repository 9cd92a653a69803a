// Adding a card: to the current card file, or to one named in the file
// dialog and created when it does not exist yet.  The card file is only
// checked before the prompts; it is opened again for the write itself,
// under its lock, since another window may have rewritten it meanwhile.
#include <cstring>
#include <string>

#include "platform/dialog_ids.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/app/window_dialogs.h"
#include "window/cardfile/card_access.h"
#include "window/cardfile/card_file.h"
#include "window/cardfile/card_file_lock.h"

namespace {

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

// Whether a card can go into the card file open in `file`, which is
// closed: refused with a message when the file is full or unreadable.
bool RoomForACard(HWND owner, HFILE file) {
  LONG length = _llseek(file, 0, 2);
  _lclose(file);
  if (length < 0) {
    ShowCannotWrite(owner);
    return false;
  }
  if (CardsInLength(length) >= MaxCards) {
    ShowAddError(owner, "The card file is full: it cannot hold more than 32767 cards.");
    return false;
  }
  return true;
}

// Appends `record` to the card file `path` while no other window changes
// it.  A partial record at the end (bytes of a card that never came whole)
// is completed with NULs first, so the new card starts on a record
// boundary and the stray bytes stay as a card of their own.  The file is
// then flushed; a write that stopped partway is cut back off.
bool AppendRecord(HWND owner, const char* path, const char (&record)[CardRecordSize]) {
  FileLock lock;
  if (!LockForChange(lock, owner, path, AddCaption)) return false;
  HFILE file = _lopen(path, 1);
  if (file == HFILE_ERROR) {
    ShowCannotWrite(owner);
    return false;
  }
  LONG length = _llseek(file, 0, 2);
  std::string bytes;
  if (length >= 0) {
    bytes.assign(static_cast<std::size_t>((CardRecordSize - length % CardRecordSize) % CardRecordSize), '\0');
    bytes.append(record, CardRecordSize);
  }
  bool written = length >= 0 && _lwrite(file, bytes.data(), static_cast<UINT>(bytes.size())) ==
                                    static_cast<int>(bytes.size());
  written = written && _lflush(file) == 0;
  bool full = _llasterror() == FILE_ERROR_DISK_FULL;
  if (!written && length >= 0) _ltruncate(file, length);
  _lclose(file);
  if (!written) {
    ShowAddError(owner, full ? "The card could not be added: the disk is full."
                             : "The card could not be added: the card file could not be written.");
  }
  return written;
}

// Asks for the two sides of a new card and appends it to the card file
// `path`.  The record is written in one piece once both sides are known,
// so a failed write adds nothing.  Returns whether the card was added.
bool AskAndAppend(TTarnwickWindow& window, const char* path) {
  char record[CardRecordSize];
  AskUntilConfirmed(window, "Type the first side of your card:");
  std::memcpy(record, FileInputText, SideFieldSize);
  window.ClearInputText();
  AskUntilConfirmed(window, "Type the second side of your card:");
  std::memcpy(record + SideFieldSize, FileInputText, SideFieldSize);
  window.ClearInputText();
  return AppendRecord(window.HWindow, path, record);
}

// No card file is loaded: the user names one, which is opened for writing
// or created.  It becomes the current card file once a card is added.
bool AddToChosenFile(TTarnwickWindow& window) {
  std::strcpy(window.FileName, "*.LXM");
  if (ExecWindowDialog(window, new TFileDialog(&window, SpecifyCardFileTemplate, window.FileName)) == IDCANCEL) {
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
  if (!RoomForACard(window.HWindow, hfSrcFile)) return false;
  if (!AskAndAppend(window, window.FileName)) return false;
  std::strcpy(ProtectedFileName, window.FileName);
  loaded = 1;
  return true;
}

// The current card file: a file that can no longer be read is reported as
// gone, one that can be read but not written as not writable.
bool AddToCurrentFile(TTarnwickWindow& window) {
  if (!OpenCurrentForRevision(window.HWindow, AddCaption)) return false;
  if (!RoomForACard(window.HWindow, hfSrcFile)) return false;
  window.ClearInputText();
  return AskAndAppend(window, ProtectedFileName);
}

// Reads the current card again, so that the view keeps its card and side.
void ShowCurrentCardAgain(HWND owner) {
  hfSrcFile = _lopen(ProtectedFileName, 0);
  CardRead read = CardRead::Failed;
  if (hfSrcFile != HFILE_ERROR) {
    read = ReadCardIntoView(hfSrcFile, placeseek);
    _lclose(hfSrcFile);
  }
  if (read == CardRead::Failed) {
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
