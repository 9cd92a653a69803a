// Editing the current card: both sides are revised through the input
// dialog and the card file then holds the revised card in its place.
#include <cstring>

#include "platform/kernel.h"
#include "platform/user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/app/window_dialogs.h"
#include "window/cardfile/card_access.h"
#include "window/cardfile/card_file.h"
#include "window/cardfile/card_file_lock.h"

namespace {

constexpr char EditCaption[] = "Edit Card";
// Appended to a confirmed second side.
constexpr char FortySpaces[] = "                                        ";
static_assert(sizeof FortySpaces == 41);

void ShowEditError(HWND owner, const char* text, const char* caption) {
  MessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION);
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

void Tell(HWND owner, const char* text) { ShowEditError(owner, text, EditCaption); }

// Reports a write that failed, naming a full disk.
void ReportFailedWrite(HWND owner, bool diskFull) {
  Tell(owner, diskFull ? "The card could not be changed: the disk is full."
                       : "The card could not be changed: the card file could not be written.");
}

// Puts the revised `record` at `offset` of the card file `path`, while no
// other window changes it, provided the card there is still `original`
// (for a card file that was empty: provided it still is).  The card file
// is replaced whole by a copy holding the new card, so that it holds the
// old card or the new one whatever happens; where no replacement can be
// made, the card is written in place, flushed, and put back as it was when
// the write fails.
bool StoreRecord(HWND owner, LONG offset, const char* record, const char* original) {
  FileLock lock;
  if (!LockForChange(lock, owner, ProtectedFileName, EditCaption)) return false;
  HFILE reader = _lopen(ProtectedFileName, 0);
  if (reader == HFILE_ERROR) {
    ReportCardFileGone(owner);
    return false;
  }
  char found[CardRecordSize];
  LONG length = _llseek(reader, 0, 2);
  bool same = original == nullptr ? length == 0
                                  : length >= offset + CardRecordSize && _llseek(reader, offset, 0) == offset &&
                                        _lread(reader, found, CardRecordSize) == CardRecordSize &&
                                        std::memcmp(found, original, CardRecordSize) == 0;
  if (!same) {
    _lclose(reader);
    Tell(owner, "The card file has changed since this card was read.  The revision was not stored.");
    return false;
  }

  HFILE replacement = _lcreatreplacement(ProtectedFileName);
  if (replacement != HFILE_ERROR) {
    bool stored = CopyFileContent(reader, replacement) == length && _llseek(replacement, offset, 0) == offset &&
                  _lwrite(replacement, record, CardRecordSize) == CardRecordSize && _lreplace(replacement) == 0;
    bool full = _llasterror() == FILE_ERROR_DISK_FULL;
    _lclose(replacement);
    _lclose(reader);
    if (!stored) ReportFailedWrite(owner, full);
    return stored;
  }
  bool full = _llasterror() == FILE_ERROR_DISK_FULL;
  _lclose(reader);
  if (full) {
    ReportFailedWrite(owner, true);
    return false;
  }

  HFILE writer = _lopen(ProtectedFileName, 2);
  if (writer == HFILE_ERROR) {
    Tell(owner, "The card file could not be opened for writing.");
    return false;
  }
  bool stored = _llseek(writer, offset, 0) == offset &&
                _lwrite(writer, record, CardRecordSize) == CardRecordSize && _lflush(writer) == 0;
  full = _llasterror() == FILE_ERROR_DISK_FULL;
  if (!stored) {
    // The old card goes back, whole; a card file that was empty is again.
    if (original != nullptr) {
      _llseek(writer, offset, 0);
      _lwrite(writer, original, CardRecordSize);
    } else {
      _ltruncate(writer, 0);
    }
    _lflush(writer);
  }
  _lclose(writer);
  if (!stored) ReportFailedWrite(owner, full);
  return stored;
}

}  // namespace

void TTarnwickWindow::EditCard() {
  if (loaded == 0) {
    ShowEditError(HWindow, "To edit a card, you must be viewing the card you wish to edit.", "Lexmora");
  } else if (OpenCurrentForRevision(HWindow, EditCaption)) {
    SavedTexts before;
    LONG offset = CardOffset(placeseek);
    LONG length = _llseek(hfSrcFile, 0, 2);
    // A card file without cards is edited as its card 0, from the view's texts.
    bool emptyFile = length == 0 && placeseek == 0;
    CardRead read = length < 0 ? CardRead::Failed : ReadCardIntoView(hfSrcFile, placeseek);
    _lclose(hfSrcFile);
    if (read == CardRead::Failed) {
      ReportCardFileGone(HWindow);
    } else if (!emptyFile && read != CardRead::Whole) {
      // Shortened by another program since it was loaded.
      before.Restore();
      Tell(HWindow, "The card file has changed: this card is no longer in it.");
    } else {
      char original[CardRecordSize];
      std::memcpy(original, Word, SideFieldSize);
      std::memcpy(original + SideFieldSize, Meaning, SideFieldSize);
      if (side == 1) TurnTextsOver();
      char* side1 = side == 1 ? Meaning : Word;
      char* side2 = side == 1 ? Word : Meaning;
      ReviseSides(*this, side1, side2);

      char record[CardRecordSize];
      std::memcpy(record, side1, SideFieldSize);
      std::memcpy(record + SideFieldSize, side2, SideFieldSize);
      if (!StoreRecord(HWindow, offset, record, emptyFile ? nullptr : original)) before.Restore();
    }
    ClearInputText();
  }
  InvalidateRect(HWindow, nullptr, FALSE);
  start = 0;
  edit = 1;
}
