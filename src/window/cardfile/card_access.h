// Card access: reading a card into the view's texts and opening the current
// card file for a revision, each with the reports of its failures.  Every
// command that shows or changes a card goes through these.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "window/app/globals.h"

// What reading a card into the view found.
enum class CardRead {
  Whole,    // both side fields came whole
  Partial,  // the file ends inside the card: Word and Meaning hold what was read
  Missing,  // the file ends before the card: nothing was read
  Failed,   // a seek or a read failed: the view's texts are as they were
};

// Reads card `card` of the card file open in `file` into Word and then
// Meaning, one side field each; Meaning is read only once Word came whole.
// A failure gives the view back the texts it had before.
CardRead ReadCardIntoView(HFILE file, std::int16_t card);

// Tells the user that the current card file (ProtectedFileName) can no
// longer be opened: moved, removed or made unreadable since it was loaded.
// Commands that find it so change neither the view nor any file.
void ReportCardFileGone(HWND owner);

// Opens the current card file for reading and writing into hfSrcFile.  A
// file that can no longer be read is reported as gone, one that can be read
// but not written as not writable, under `caption`; then the function
// returns false and hfSrcFile is HFILE_ERROR.
bool OpenCurrentForRevision(HWND owner, const char* caption);

// Exchanges the texts of Word and Meaning through temp.  Each copy writes a
// text and its NUL and nothing behind it; a text is at most its 95 bytes
// (a side field without a NUL), so no copy runs past its target.
void TurnTextsOver();

// A copy of the view's texts, taken before a command touches them, so that
// a command that fails half-way can leave the view as it was.
class SavedTexts {
 public:
  SavedTexts();
  void Restore() const;

 private:
  char word_[sizeof Word];
  char meaning_[sizeof Meaning];
  char temp_[sizeof temp];
};
