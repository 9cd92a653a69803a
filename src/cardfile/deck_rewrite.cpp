// Deleting a card, turning every card over and reversing the deck.
//
// Each rewrite writes the new card file into the scratch file "lxmtemp.bac"
// in the current directory, flushes it to disk, and only then empties the
// card file and copies the scratch file back into it; the scratch file is
// emptied once the copy is complete and on disk.  At every moment either
// the card file holds its whole old content or the scratch file holds the
// whole new content, so nothing is lost whichever file call fails.  Every
// open, seek, read, write and flush is checked; a failure stops the rewrite
// and tells the user where the cards are.
//
// The rewrites work on whole 190-byte records; bytes behind the last whole
// record (never written by the program) stay unchanged at the end.
#include "cardfile/deck_rewrite.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/tarnwick_window.h"
#include "buttonbar/button_bar.h"
#include "cardfile/card_file.h"
#include "cards/view_state.h"
#include "paint/redraw.h"
#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/user.h"

std::int16_t lengthoffiletodelete;
std::int16_t testplace;
std::int16_t endlength;

namespace {

constexpr char kScratchFile[] = "lxmtemp.bac";
constexpr char kCaption[] = "Lexmora";
constexpr UINT kStyle = MB_OK | MB_ICONEXCLAMATION;

enum class Failure {
  None,
  CardFileGone,  // the card file cannot be opened: nothing touched
  ScratchFile,   // the new content could not be made: the card file untouched
  CopyBack,      // the card file could not be rewritten: the scratch file holds the cards
};

// A 16-bit counter that shows a count of any size as far as it reaches.
std::int16_t Counter(LONG count) { return static_cast<std::int16_t>(std::min<LONG>(count, 32767)); }

// One rewrite in progress: its handles, what it found and what went wrong,
// and the view's texts as they were, since Word and Meaning carry the
// records.
class Rewrite {
 public:
  Rewrite() {
    hfSrcFile = HFILE_ERROR;
    Temp = HFILE_ERROR;
  }

  // Gives the view back its texts after a rewrite that did not happen.
  void RestoreView() const { shown_.Restore(); }

  Failure failure() const { return failure_; }
  LONG wholeCards() const { return wholeCards_; }
  LONG trailing() const { return trailing_; }

  // Opens the card file for reading and creates the scratch file, unless
  // the card file is the scratch file itself, which creating would empty.
  bool Begin() {
    hfSrcFile = _lopen(ProtectedFileName, 0);
    if (hfSrcFile == HFILE_ERROR) return Fail(Failure::CardFileGone);
    std::error_code error;
    if (std::filesystem::equivalent(platform_text::Cp1252ToUtf8(ProtectedFileName), kScratchFile, error)) {
      return Fail(Failure::ScratchFile);
    }
    Temp = _lcreat(kScratchFile, 0);
    if (Temp == HFILE_ERROR) return Fail(Failure::ScratchFile);
    return true;
  }

  // Reads the card file to its end in `chunk`-byte reads into Word; the
  // number of reads that returned bytes goes to `reads`.
  bool Measure(UINT chunk, LONG& reads) {
    LONG total = 0;
    reads = 0;
    for (;;) {
      int got = _lread(hfSrcFile, Word, chunk);
      if (got < 0) return Fail(Failure::ScratchFile);
      if (got == 0) break;
      ++reads;
      total += got;
    }
    wholeCards_ = total / CardRecordSize;
    trailing_ = total % CardRecordSize;
    return true;
  }

  // The checked steps of building the new content.
  bool SeekSource(LONG offset, int origin) { return Seek(hfSrcFile, offset, origin); }
  bool SeekScratch(LONG offset, int origin) { return Seek(Temp, offset, origin); }
  bool ReadSource(char* buffer, UINT count) {
    return _lread(hfSrcFile, buffer, count) == static_cast<int>(count) || Fail(Failure::ScratchFile);
  }
  bool WriteScratch(const char* buffer, UINT count) {
    return _lwrite(Temp, buffer, count) == static_cast<int>(count) || Fail(Failure::ScratchFile);
  }

  // Copies the bytes behind the last whole record to the end of the new
  // content, which is `newLength` bytes long with them.
  bool KeepTrailing(LONG newLength) {
    if (trailing_ == 0) return true;
    return SeekSource(wholeCards_ * CardRecordSize, 0) &&
           ReadSource(Word, static_cast<UINT>(trailing_)) &&
           SeekScratch(newLength - trailing_, 0) && WriteScratch(Word, static_cast<UINT>(trailing_));
  }

  // Makes sure the scratch file holds exactly `newLength` bytes on disk,
  // then closes both files.
  bool SealScratch(LONG newLength) {
    if (_lflush(Temp) != 0 || _llseek(Temp, 0, 2) != newLength) return Fail(Failure::ScratchFile);
    CloseFiles();
    return true;
  }

  // Empties the card file and copies the scratch file into it, checking
  // that all `newLength` bytes arrived and are on disk.  The card file stays
  // open for reading card 0 back.
  bool CopyBack(LONG newLength) {
    Temp = _lopen(kScratchFile, 0);
    if (Temp == HFILE_ERROR) return Fail(Failure::ScratchFile);
    hfSrcFile = _lcreat(ProtectedFileName, 0);
    if (hfSrcFile == HFILE_ERROR) return Fail(Failure::CopyBack);
    LONG copied = 0;
    for (;;) {
      int got = _lread(Temp, Word, CardRecordSize);
      if (got < 0) return Fail(Failure::CopyBack);
      endlength = static_cast<std::int16_t>(got);
      if (got == 0) break;
      if (_lwrite(hfSrcFile, Word, static_cast<UINT>(got)) != got) return Fail(Failure::CopyBack);
      copied += got;
    }
    if (copied != newLength || _lflush(hfSrcFile) != 0 || _llseek(hfSrcFile, 0, 2) != newLength) {
      return Fail(Failure::CopyBack);
    }
    return true;
  }

  // Loads Word and Meaning with card 0 of the rewritten file and closes it;
  // a file without a whole card shows an empty card.
  void ReadCardZeroBack(LONG newCards) {
    bool whole = newCards > 0 && _llseek(hfSrcFile, 0, 0) == 0 &&
                 _lread(hfSrcFile, Word, SideFieldSize) == SideFieldSize &&
                 _lread(hfSrcFile, Meaning, SideFieldSize) == SideFieldSize;
    if (!whole) {
      Word[0] = '\0';
      Meaning[0] = '\0';
    }
    Close(hfSrcFile);
  }

  // Leaves the scratch file on disk with length 0.  The card file already
  // holds the new content, so a failure here loses nothing.
  void EmptyScratch() {
    Close(Temp);
    HFILE emptied = _lcreat(kScratchFile, 0);
    if (emptied != HFILE_ERROR) _lclose(emptied);
  }

  // Closes whatever is still open.  Data that matters has been flushed
  // before any close, so what a close reports changes nothing.
  void CloseFiles() {
    Close(hfSrcFile);
    Close(Temp);
  }

 private:
  bool Fail(Failure failure) {
    failure_ = failure;
    return false;
  }
  bool Seek(HFILE file, LONG offset, int origin) {
    LONG position = _llseek(file, offset, origin);
    return (position != -1 && (origin != 0 || position == offset)) || Fail(Failure::ScratchFile);
  }
  static void Close(HFILE& file) {
    if (file != HFILE_ERROR) _lclose(file);
    file = HFILE_ERROR;
  }

  SavedTexts shown_;
  Failure failure_ = Failure::None;
  LONG wholeCards_ = 0;
  LONG trailing_ = 0;
};

// The full path of the scratch file, for the user to recover the cards from.
std::string ScratchFilePath() {
  std::error_code error;
  std::filesystem::path directory = std::filesystem::current_path(error);
  std::string path = error ? std::string(kScratchFile) : (directory / kScratchFile).string();
  return platform_text::Utf8ToCp1252(path);
}

// Tells the user why the rewrite stopped, closes what it left open and
// leaves the view as it was.
void Report(HWND owner, Rewrite& rewrite) {
  rewrite.CloseFiles();
  rewrite.RestoreView();
  switch (rewrite.failure()) {
    case Failure::None:
      break;
    case Failure::CardFileGone:
      ReportCardFileGone(owner);
      break;
    case Failure::ScratchFile:
      MessageBox(owner,
                 "The cards could not be rewritten: the scratch file lxmtemp.bac could not be "
                 "written in the current directory.",
                 kCaption, kStyle);
      break;
    case Failure::CopyBack: {
      std::string text = "The card file could not be rewritten.  Its cards are safe in " + ScratchFilePath();
      MessageBox(owner, text.c_str(), kCaption, kStyle);
      break;
    }
  }
}

// The closing phases shared by the rewrites, once the scratch file holds
// the new content: copy back, card 0 into the view, the scratch emptied.
bool Complete(Rewrite& rewrite, LONG newLength) {
  if (!rewrite.SealScratch(newLength) || !rewrite.CopyBack(newLength)) return false;
  rewrite.ReadCardZeroBack(newLength / CardRecordSize);
  rewrite.EmptyScratch();
  endlength = 0;
  placeseek = 0;
  side = 0;
  return true;
}

void ShowCursor(const char* cursor) { SetCursor(LoadCursor(nullptr, cursor)); }

// The new content of DeleteCard: every whole record but card `victim`.
bool WriteAllButCard(Rewrite& rewrite, LONG victim) {
  if (!rewrite.SeekSource(0, 0)) return false;
  for (LONG card = 0; card < victim; ++card) {
    testplace = static_cast<std::int16_t>(card + 1);
    if (!rewrite.ReadSource(Word, CardRecordSize) || !rewrite.WriteScratch(Word, CardRecordSize)) {
      return false;
    }
  }
  testplace = static_cast<std::int16_t>(victim + 1);
  if (!rewrite.SeekSource((victim + 1) * CardRecordSize, 0)) return false;
  for (LONG card = victim + 1; card < rewrite.wholeCards(); ++card) {
    if (!rewrite.ReadSource(Word, CardRecordSize) || !rewrite.WriteScratch(Word, CardRecordSize)) {
      return false;
    }
  }
  return true;
}

// The new content of Flip: each record with its side-2 field first.
bool WriteTurnedOver(Rewrite& rewrite) {
  for (LONG card = 0; card < rewrite.wholeCards(); ++card) {
    LONG offset = card * CardRecordSize;
    if (!rewrite.SeekSource(offset, 0) || !rewrite.ReadSource(Word, SideFieldSize) ||
        !rewrite.ReadSource(Meaning, SideFieldSize) || !rewrite.SeekScratch(offset, 0) ||
        !rewrite.WriteScratch(Meaning, SideFieldSize) || !rewrite.WriteScratch(Word, SideFieldSize)) {
      return false;
    }
  }
  return true;
}

// The new content of ShuffleCards: the records in reverse order.  Pass i
// writes card N - 1 - i at record i, then card i at the scratch file's last
// record, which is record 0 while the file is i + 1 records long; after the
// last pass record 0 holds card N - 1.
bool WriteReversed(Rewrite& rewrite) {
  LONG fromEnd = rewrite.trailing();
  for (LONG card = 0; card < rewrite.wholeCards(); ++card) {
    LONG back = -(card + 1) * CardRecordSize;
    if (!rewrite.SeekSource(card * CardRecordSize, 0) || !rewrite.ReadSource(Word, CardRecordSize) ||
        !rewrite.SeekSource(back - fromEnd, 2) || !rewrite.ReadSource(Meaning, CardRecordSize) ||
        !rewrite.SeekScratch(card * CardRecordSize, 0) ||
        !rewrite.WriteScratch(Meaning, CardRecordSize) || !rewrite.SeekScratch(back, 2) ||
        !rewrite.WriteScratch(Word, CardRecordSize)) {
      return false;
    }
  }
  return true;
}

// Turns every card over or reverses the deck: `write` puts the new records
// into the scratch file, the rest is the same for both.
void RewriteWholeDeck(HWND owner, bool (*write)(Rewrite&)) {
  endlength = 0;
  ShowCursor(IDC_WAIT);
  Rewrite rewrite;
  LONG halves = 0;
  bool counted = rewrite.Begin() && rewrite.Measure(SideFieldSize, halves);
  endlength = Counter(halves);
  LONG newLength = rewrite.wholeCards() * CardRecordSize + rewrite.trailing();
  if (!(counted && write(rewrite) && rewrite.KeepTrailing(newLength) &&
        Complete(rewrite, newLength))) {
    Report(owner, rewrite);
  }
  ShowCursor(IDC_ARROW);
  InvalidateRect(owner, nullptr, FALSE);
  start = 0;
}

}  // namespace

void TTarnwickWindow::DeleteCard() {
  testplace = 0;
  lengthoffiletodelete = 0;
  if (loaded != 1) {
    MessageBox(HWindow, "To delete a card, you must be viewing the card you wish to delete.", kCaption,
               kStyle);
  } else {
    Rewrite rewrite;
    LONG reads = 0;
    bool counted = rewrite.Begin() && rewrite.SeekSource(0, 0) && rewrite.Measure(CardRecordSize, reads);
    lengthoffiletodelete = Counter(reads);
    if (counted && rewrite.wholeCards() == 1) {
      rewrite.CloseFiles();
      rewrite.RestoreView();
      MessageBox(HWindow, "To delete a card, you must have more than one card in your collection.",
                 kCaption, kStyle);
    } else {
      lengthoffiletodelete = 0;
      // A current card beyond the file's end (shortened elsewhere) deletes nothing.
      LONG cards = rewrite.wholeCards();
      LONG victim = placeseek >= 0 && placeseek < cards ? placeseek : cards;
      LONG newLength = (cards - (victim < cards ? 1 : 0)) * CardRecordSize + rewrite.trailing();
      if (!(counted && WriteAllButCard(rewrite, victim) && rewrite.KeepTrailing(newLength) &&
            Complete(rewrite, newLength))) {
        Report(HWindow, rewrite);
      }
      InvalidateRect(HWindow, nullptr, FALSE);
    }
  }
  deletecard = 1;
  start = 0;
}

void TTarnwickWindow::Flip() {
  if (loaded == 1) RewriteWholeDeck(HWindow, WriteTurnedOver);
  flip = 1;
}

void TTarnwickWindow::ShuffleCards() {
  if (loaded == 1) RewriteWholeDeck(HWindow, WriteReversed);
  shuffle = 1;
}
