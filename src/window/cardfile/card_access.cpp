/*
 * Fills the shared Word and Meaning buffers from a card file and sorts failed opens into messages.
 * SavedTexts snapshots those buffers and temp, so ReadCardIntoView can undo a read that fails
 * half-way; a file that merely ends early is not undone.
 */
#include "window/cardfile/card_access.h"

#include <cstring>

#include "platform/kernel.h"
#include "platform/user.h"
#include "window/cardfile/card_file.h"

CardRead ReadCardIntoView(HFILE file, std::int16_t card) {
  SavedTexts before;
  if (_llseek(file, CardOffset(card), 0) == -1) {
    before.Restore();
    return CardRead::Failed;
  }
  int got = _lread(file, Word, SideFieldSize);
  // Zero bytes mean the file ends before this card; a short count, say 60 of 95, leaves Meaning
  // untouched.
  if (got != SideFieldSize) {
    if (got < 0) before.Restore();
    return got < 0 ? CardRead::Failed : got == 0 ? CardRead::Missing : CardRead::Partial;
  }
  got = _lread(file, Meaning, SideFieldSize);
  if (got < 0) {
    before.Restore();
    return CardRead::Failed;
  }
  return got == SideFieldSize ? CardRead::Whole : CardRead::Partial;
}

void ReportCardFileGone(HWND owner) {
  MessageBox(owner, "The card file could not be opened.  It may have been moved or deleted.", "Lexmora",
             MB_OK | MB_ICONEXCLAMATION);
}

bool OpenCurrentForRevision(HWND owner, const char* caption) {
  hfSrcFile = _lopen(ProtectedFileName, 2);
  if (hfSrcFile != HFILE_ERROR) return true;
  // This second open only tells which message fits; hfSrcFile stays HFILE_ERROR either way.
  HFILE reader = _lopen(ProtectedFileName, 0);
  if (reader == HFILE_ERROR) {
    ReportCardFileGone(owner);
  } else {
    _lclose(reader);
    MessageBox(owner, "The card file could not be opened for writing.", caption, MB_OK | MB_ICONEXCLAMATION);
  }
  return false;
}

void TurnTextsOver() {
  CopySideText(temp, Word);
  CopySideText(Word, Meaning);
  CopySideText(Meaning, temp);
}

SavedTexts::SavedTexts() {
  // Whole buffers are copied, not just up to a NUL, since rewrites put raw records in them.
  std::memcpy(word_, Word, sizeof Word);
  std::memcpy(meaning_, Meaning, sizeof Meaning);
  std::memcpy(temp_, temp, sizeof temp);
}

void SavedTexts::Restore() const {
  std::memcpy(Word, word_, sizeof Word);
  std::memcpy(Meaning, meaning_, sizeof Meaning);
  std::memcpy(temp, temp_, sizeof temp);
}
