// Deleting a card, turning every card over and reversing the deck.
//
// Each rewrite writes the new card file into the scratch file "lxmtemp.bac"
// in the current directory and then copies it back.  The copy goes into a
// replacement beside the card file, which takes the card file's place in
// one rename once it is complete and on disk: a kill or a power cut at any
// moment leaves the card file with its whole old or its whole new deck.
// Where no replacement can be made (the card file's directory cannot be
// written, or the card file has other names), the card file is emptied and
// refilled in place; the scratch file is then on disk and made read-only
// first, and while it is read-only and not empty it holds the only whole
// copy of a deck: no rewrite empties it, and the user is told where it is,
// until the card file holds the same deck again (the refill finished just
// before it could be marked done): then the next rewrite or Load File
// clears it.  The scratch file, and the replacement, must be plain files of
// the program's own: a link, a directory, a pipe or a device in their place
// is left alone, and the rewrite with it.
//
// One rewrite at a time per card file and per scratch file, across all
// Lexmora windows: each is locked for the whole rewrite.
//
// The rewrites work on whole 190-byte records; bytes behind the last whole
// record (never written by the program) stay unchanged at the end.
#include "window/cardfile/deck_rewrite.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "core/files/windows1252.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/cardfile/card_access.h"
#include "window/cardfile/card_file.h"
#include "window/cardfile/card_file_lock.h"

namespace {

constexpr char kScratchFile[] = "lxmtemp.bac";
constexpr char kCaption[] = "Lexmora";
constexpr UINT kStyle = MB_OK | MB_ICONEXCLAMATION;
constexpr int kWriteBits = 0222;

enum class Failure {
  None,
  CardFileGone,         // the card file cannot be opened: nothing touched
  CardFileBusy,         // another window rewrites it: nothing touched
  ScratchBusy,          // another window rewrites through the scratch file
  ScratchRescue,        // the scratch file holds an unfinished rewrite's deck
  ScratchNotPlain,      // "lxmtemp.bac" is not a plain file: nothing touched
  ReplacementNotPlain,  // the replacement's name is taken by something else: untouched
  Unchanged,            // the new content could not be put in place; the card file untouched
  ReadOnly,             // the card file cannot be written; untouched
  CopyBack,             // the card file could not be refilled: the scratch file holds the cards
};

// A 16-bit counter that shows a count of any size as far as it reaches.
std::int16_t Counter(LONG count) { return static_cast<std::int16_t>(std::min<LONG>(count, 32767)); }

bool ReadOnlyMode(int mode) { return mode >= 0 && (mode & kWriteBits) == 0; }

// SameContent compares this many bytes of each file at a time: the first
// whole number of records past the file layer's read stretch, so that each
// read goes straight into its block.  A comparison reads every byte once;
// through the stretch each block would be copied a second time, with no
// later read that the stretch could serve.
constexpr UINT kCopyBlock = (FileReadStretch / CardRecordSize + 1) * CardRecordSize;
static_assert(kCopyBlock > FileReadStretch);

// Whether the files open in `a` and `b` hold the same bytes.
bool SameContent(HFILE a, HFILE b) {
  static char left[kCopyBlock];
  static char right[kCopyBlock];
  LONG length = _llseek(a, 0, 2);
  if (length < 0 || _llseek(b, 0, 2) != length || _llseek(a, 0, 0) != 0 || _llseek(b, 0, 0) != 0)
    return false;
  for (LONG done = 0; done < length;) {
    int count = static_cast<int>(std::min<LONG>(kCopyBlock, length - done));
    if (_lread(a, left, static_cast<UINT>(count)) != count ||
        _lread(b, right, static_cast<UINT>(count)) != count ||
        std::memcmp(left, right, static_cast<std::size_t>(count)) != 0) {
      return false;
    }
    done += count;
  }
  return true;
}

// Opens the scratch file, locked through `lock` and found with the
// permission bits `mode`, for writing: one left read-only is made writable
// first.  -1 when that fails, or when the name no longer leads to the
// locked file; _llasterror tells FILE_ERROR_NOT_PLAIN from the rest.
HFILE OpenScratchForWriting(HFILE lock, int mode) {
  if (ReadOnlyMode(mode) && _lsetmode(lock, mode | 0600) != 0) return HFILE_ERROR;
  HFILE writer = _lopenalways(kScratchFile);
  if (writer != HFILE_ERROR && !_lsamefile(lock, kScratchFile)) {
    _lclose(writer);
    return HFILE_ERROR;
  }
  return writer;
}

// One rewrite in progress: its locks and handles, what it found and what
// went wrong, and the view's texts as they were, since Word and Meaning
// carry the records.
class Rewrite {
 public:
  Rewrite() {
    hfSrcFile = HFILE_ERROR;
    Temp = HFILE_ERROR;
  }
  ~Rewrite() { CloseFiles(); }

  // Gives the view back its texts after a rewrite that did not happen.
  void RestoreView() const { shown_.Restore(); }

  Failure failure() const { return failure_; }
  bool diskFull() const { return diskFull_; }
  LONG wholeCards() const { return wholeCards_; }
  LONG trailing() const { return trailing_; }

  // Locks the card file and the scratch file, opens the card file for
  // reading and empties the scratch file, unless the card file is the
  // scratch file itself or the scratch file holds a deck to rescue.
  bool Begin() {
    switch (cardLock_.Lock(ProtectedFileName)) {
      case FileLock::Result::Locked: break;
      case FileLock::Result::Busy: return Fail(Failure::CardFileBusy);
      case FileLock::Result::Missing: return Fail(Failure::CardFileGone);
    }
    hfSrcFile = _lopen(ProtectedFileName, 0);
    if (hfSrcFile == HFILE_ERROR) return Fail(Failure::CardFileGone);
    return (OpenScratch() && _ltruncate(Temp, 0) == 0 && _llseek(Temp, 0, 0) == 0) || Fail(Failure::Unchanged);
  }

  // Measures the card file: `reads` is the number of `chunk`-byte reads
  // from the start that would return bytes, which its length tells without
  // reading it.
  bool Measure(UINT chunk, LONG& reads) {
    LONG total = _llseek(hfSrcFile, 0, 2);
    if (total < 0) return Fail(Failure::Unchanged);
    reads = (total + static_cast<LONG>(chunk) - 1) / static_cast<LONG>(chunk);
    wholeCards_ = total / CardRecordSize;
    trailing_ = total % CardRecordSize;
    return true;
  }

  // The checked steps of building the new content.
  bool SeekSource(LONG offset, int origin) { return Seek(hfSrcFile, offset, origin); }
  bool SeekScratch(LONG offset, int origin) { return Seek(Temp, offset, origin); }
  bool ReadSource(char* buffer, UINT count) {
    return _lread(hfSrcFile, buffer, count) == static_cast<int>(count) || Fail(Failure::Unchanged);
  }
  bool WriteScratch(const char* buffer, UINT count) {
    return _lwrite(Temp, buffer, count) == static_cast<int>(count) || Fail(Failure::Unchanged);
  }

  // Copies the bytes behind the last whole record to the end of the new
  // content, which is `newLength` bytes long with them.
  bool KeepTrailing(LONG newLength) {
    if (trailing_ == 0) return true;
    return SeekSource(wholeCards_ * CardRecordSize, 0) && ReadSource(Word, static_cast<UINT>(trailing_)) &&
           SeekScratch(newLength - trailing_, 0) && WriteScratch(Word, static_cast<UINT>(trailing_));
  }

  // Puts the scratch file's `newLength` bytes in the card file's place: as
  // a replacement where one can be made, otherwise in place.  The card file
  // stays open in hfSrcFile for reading card 0 back.
  bool CopyBack(LONG newLength) {
    if (_llseek(Temp, 0, 2) != newLength) return Fail(Failure::Unchanged);
    Close(hfSrcFile);
    // A card file the user cannot write keeps its cards as they are.
    HFILE writer = _lopen(ProtectedFileName, 2);
    if (writer == HFILE_ERROR) {
      return Fail(_llasterror() == FILE_ERROR_DENIED ? Failure::ReadOnly : Failure::CardFileGone);
    }
    hfSrcFile = _lcreatreplacement(ProtectedFileName);
    if (hfSrcFile != HFILE_ERROR) {
      _lclose(writer);
      if (!CopyScratchInto(hfSrcFile, newLength) || _lreplace(hfSrcFile) != 0)
        return Fail(Failure::Unchanged);
      return true;
    }
    FileError why = _llasterror();
    if (why == FILE_ERROR_DISK_FULL || why == FILE_ERROR_NOT_PLAIN) {
      Fail(why == FILE_ERROR_NOT_PLAIN ? Failure::ReplacementNotPlain : Failure::Unchanged);
      _lclose(writer);
      return false;
    }
    hfSrcFile = writer;
    return CopyBackInPlace(newLength);
  }

  // Loads Word and Meaning with card 0 of the card file as it now is, and
  // closes it; a file without a whole card shows an empty card.
  void ReadCardZeroBack() {
    LONG length = hfSrcFile == HFILE_ERROR ? -1 : _llseek(hfSrcFile, 0, 2);
    bool whole = length >= CardRecordSize && ReadCardIntoView(hfSrcFile, 0) == CardRead::Whole;
    if (!whole) {
      Word[0] = '\0';
      Meaning[0] = '\0';
    }
    Close(hfSrcFile);
  }

  // Leaves the scratch file on disk with length 0 and as writable as it
  // was.  Whoever calls this knows the card file holds every card, so a
  // failure here loses nothing.
  void EmptyScratch() {
    if (Temp == HFILE_ERROR) return;
    _ltruncate(Temp, 0);
    if (marked_) _lsetmode(Temp, scratchMode_);
    marked_ = false;
  }

  // Opens the card file again after a failed copy back, for the view to
  // show what it now holds.
  void ReopenCardFile() {
    Close(hfSrcFile);
    hfSrcFile = _lopen(ProtectedFileName, 0);
  }

  // Closes whatever is still open.  Data that matters has been flushed
  // before any close, so what a close reports changes nothing.
  void CloseFiles() {
    Close(hfSrcFile);
    Close(Temp);
    Close(scratchLock_);
  }

 private:
  bool Fail(Failure failure) {
    if (failure_ == Failure::None) {
      failure_ = failure;
      diskFull_ = _llasterror() == FILE_ERROR_DISK_FULL;
    }
    return false;
  }
  bool Seek(HFILE file, LONG offset, int origin) {
    LONG position = _llseek(file, offset, origin);
    return (position != -1 && (origin != 0 || position == offset)) || Fail(Failure::Unchanged);
  }
  static void Close(HFILE& file) {
    if (file != HFILE_ERROR) _lclose(file);
    file = HFILE_ERROR;
  }

  // Opens and locks the scratch file, creating it when there is none; a
  // name that holds anything but a plain file of its own is left alone.
  // The lock is taken on a handle of its own, kept for the whole rewrite,
  // and what the scratch file holds is judged only under that lock: a
  // read-only one that is not empty holds a deck to rescue, unless the card
  // file holds that very deck (its refill finished); an empty one was left
  // read-only by a rewrite that stopped as it finished.  Both of those are
  // made writable again.
  bool OpenScratch() {
    scratchLock_ = _lopenplain(kScratchFile, 0);
    if (scratchLock_ == HFILE_ERROR && _llasterror() != FILE_ERROR_NOT_PLAIN) {
      scratchLock_ = _lopenalways(kScratchFile);
    }
    if (scratchLock_ == HFILE_ERROR) return FailScratch();
    // A card file that is the scratch file itself is not emptied by it.
    if (_lsamefile(scratchLock_, ProtectedFileName)) return Fail(Failure::Unchanged);
    if (_llock(scratchLock_, LockWait) != 0) {
      Close(scratchLock_);
      return Fail(Failure::ScratchBusy);
    }
    int mode = _lgetmode(scratchLock_);
    LONG length = _llseek(scratchLock_, 0, 2);
    if (mode < 0 || length < 0) return Fail(Failure::Unchanged);
    if (ReadOnlyMode(mode) && length != 0 && !HeldByCardFile()) {
      Close(scratchLock_);
      return Fail(Failure::ScratchRescue);
    }
    Temp = OpenScratchForWriting(scratchLock_, mode);
    if (Temp == HFILE_ERROR) return FailScratch();
    scratchMode_ = _lgetmode(Temp);
    return true;
  }

  bool FailScratch() {
    return Fail(_llasterror() == FILE_ERROR_NOT_PLAIN ? Failure::ScratchNotPlain : Failure::Unchanged);
  }

  // Whether the rescue in the scratch file is the card file's deck as the
  // card file holds it, durably: then the card file needs it no longer.
  bool HeldByCardFile() { return SameContent(scratchLock_, hfSrcFile) && _lflush(hfSrcFile) == 0; }

  // Copies the scratch file into `target` and makes it durable, checking
  // that all `newLength` bytes arrived.
  bool CopyScratchInto(HFILE target, LONG newLength) {
    return CopyFileContent(Temp, target) == newLength && _lflush(target) == 0 &&
           _llseek(target, 0, 2) == newLength;
  }

  // Refills the card file where it is: the scratch file is made durable and
  // read-only first, so that from the moment the card file is emptied
  // until it holds every card again the scratch file is the whole deck's
  // marked copy.
  bool CopyBackInPlace(LONG newLength) {
    if (_lflush(Temp) != 0 || scratchMode_ < 0) return Fail(Failure::Unchanged);
    if (_lsetmode(Temp, scratchMode_ & ~kWriteBits) != 0) return Fail(Failure::Unchanged);
    marked_ = true;
    if (_lflush(Temp) != 0 || _ltruncate(hfSrcFile, 0) != 0) {
      Fail(Failure::Unchanged);
      Unmark();
      return false;
    }
    if (!CopyScratchInto(hfSrcFile, newLength)) return Fail(Failure::CopyBack);
    return true;
  }

  void Unmark() {
    _lsetmode(Temp, scratchMode_);
    marked_ = false;
  }

  SavedTexts shown_;
  FileLock cardLock_;
  HFILE scratchLock_ = HFILE_ERROR;
  Failure failure_ = Failure::None;
  bool diskFull_ = false;
  bool marked_ = false;
  int scratchMode_ = -1;
  LONG wholeCards_ = 0;
  LONG trailing_ = 0;
};

// The full path of the scratch file, for the user to recover the cards from.
std::string ScratchFilePath() {
  std::error_code error;
  std::filesystem::path directory = std::filesystem::current_path(error);
  std::string path = error ? std::string(kScratchFile) : (directory / kScratchFile).string();
  return windows1252::FromUtf8(path);
}

// A path in lines of at most kPathLine characters, each broken after a
// '/', so that a message box, which breaks a line only where it is too
// long for it, never breaks one inside a folder's name; a name longer
// than a line has a line of its own.
constexpr std::size_t kPathLine = 40;
std::string InLines(const std::string& path) {
  std::string lines;
  std::size_t lineLength = 0;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t slash = path.find('/', at);
    const std::size_t end = slash == std::string::npos ? path.size() : slash + 1;
    if (lineLength > 0 && lineLength + (end - at) > kPathLine) {
      lines += '\n';
      lineLength = 0;
    }
    lines.append(path, at, end - at);
    lineLength += end - at;
    at = end;
  }
  return lines;
}

void Tell(HWND owner, const std::string& text) { MessageBox(owner, text.c_str(), kCaption, kStyle); }

// Tells the user that `path`, where a rewrite puts its work, holds
// something it must not write through.
void TellNotPlain(HWND owner, const std::string& path) {
  Tell(owner,
       "The cards could not be rewritten: " + path +
           " is not a plain file of its own (it is a link, a folder, a pipe, a device or a second name "
           "of a file).  Move it away and try again.  The card file is unchanged.");
}

// The full name of the card file's replacement, for the user to find it.
std::string ReplacementPath() {
  char name[4096];
  return _lreplacementname(ProtectedFileName, name, sizeof name) ? std::string(name)
                                                                 : std::string("the replacement beside it");
}

// Tells the user why the rewrite stopped and what became of the cards.  A
// card file left untouched keeps the view as it was and the scratch file
// is emptied; after a failed copy back the view shows what the card file
// now holds.
void Report(HWND owner, Rewrite& rewrite) {
  Failure failure = rewrite.failure();
  if (failure == Failure::CopyBack) {
    rewrite.ReopenCardFile();
    rewrite.ReadCardZeroBack();
    placeseek = 0;
    side = 0;
  } else {
    rewrite.EmptyScratch();
    rewrite.RestoreView();
  }
  rewrite.CloseFiles();
  switch (failure) {
    case Failure::None: break;
    case Failure::CardFileGone: ReportCardFileGone(owner); break;
    case Failure::CardFileBusy: Tell(owner, CardFileBusy); break;
    case Failure::ScratchBusy:
      Tell(owner,
           "Another Lexmora window is rewriting cards in this folder.  Try again when it has finished.");
      break;
    case Failure::ScratchRescue:
      Tell(owner, "lxmtemp.bac holds the cards of a rewrite that did not finish: " + ScratchFilePath() +
                      ".  Move it away before rewriting a card file.");
      break;
    case Failure::ScratchNotPlain: TellNotPlain(owner, ScratchFilePath()); break;
    case Failure::ReplacementNotPlain: TellNotPlain(owner, ReplacementPath()); break;
    case Failure::Unchanged:
      Tell(owner, rewrite.diskFull()
                      ? "The cards could not be rewritten: the disk is full.  The card file is unchanged."
                      : "The cards could not be rewritten: the scratch file lxmtemp.bac could not be written "
                        "in the current folder.  The card file is unchanged.");
      break;
    case Failure::ReadOnly:
      Tell(owner, "The card file could not be rewritten: it cannot be written.  It is unchanged.");
      break;
    case Failure::CopyBack:
      Tell(owner, std::string("The card file could not be rewritten") +
                      (rewrite.diskFull() ? ": the disk is full." : ".") + "  Its cards are safe in " +
                      ScratchFilePath());
      break;
  }
}

// The closing phases shared by the rewrites, once the scratch file holds
// the new content: copy back, card 0 into the view, the scratch emptied.
bool Complete(Rewrite& rewrite, LONG newLength) {
  if (!rewrite.CopyBack(newLength)) return false;
  rewrite.ReadCardZeroBack();
  rewrite.EmptyScratch();
  rewrite.CloseFiles();
  endlength = 0;
  placeseek = 0;
  side = 0;
  return true;
}

void ShowCursor(const char* cursor) { SetCursor(LoadCursor(nullptr, cursor)); }

// Delete copies the deck a block of records at a time: 2048 records are
// 95 pages of 4 KiB, so that a block read from or written to a multiple of
// its size on is of whole pages.
constexpr LONG kBlockRecords = 2048;
char block[kBlockRecords * CardRecordSize];

UINT BlockBytes(LONG records) { return static_cast<UINT>(records * CardRecordSize); }

// Copies the card file's records `from` to `to` - 1 to the scratch file at
// its position, a block a read.
bool CopyRecords(Rewrite& rewrite, LONG from, LONG to) {
  if (!rewrite.SeekSource(from * CardRecordSize, 0)) return false;
  for (LONG card = from; card < to;) {
    LONG count = std::min<LONG>(to - card, kBlockRecords);
    if (!rewrite.ReadSource(block, BlockBytes(count)) || !rewrite.WriteScratch(block, BlockBytes(count))) {
      return false;
    }
    card += count;
  }
  return true;
}

// The new content of DeleteCard: every whole record but card `victim`.
bool WriteAllButCard(Rewrite& rewrite, LONG victim) {
  testplace = static_cast<std::int16_t>(victim + 1);
  return rewrite.SeekScratch(0, 0) && CopyRecords(rewrite, 0, victim) &&
         CopyRecords(rewrite, victim + 1, rewrite.wholeCards());
}

// The new content of Flip: each record with its side-2 field first, the
// records read and written in file order.
bool WriteTurnedOver(Rewrite& rewrite) {
  if (!rewrite.SeekSource(0, 0) || !rewrite.SeekScratch(0, 0)) return false;
  for (LONG card = 0; card < rewrite.wholeCards(); ++card) {
    if (!rewrite.ReadSource(Word, CardRecordSize)) return false;
    std::memcpy(Meaning, Word + SideFieldSize, SideFieldSize);
    std::memcpy(Meaning + SideFieldSize, Word, SideFieldSize);
    if (!rewrite.WriteScratch(Meaning, CardRecordSize)) return false;
  }
  return true;
}

// The new content of ShuffleCards: the records in reverse order, written
// one after the other from the scratch file's start, each read from its
// place counted back from the last whole record.
bool WriteReversed(Rewrite& rewrite) {
  if (!rewrite.SeekScratch(0, 0)) return false;
  for (LONG card = rewrite.wholeCards() - 1; card >= 0; --card) {
    if (!rewrite.SeekSource(card * CardRecordSize, 0) || !rewrite.ReadSource(Meaning, CardRecordSize) ||
        !rewrite.WriteScratch(Meaning, CardRecordSize)) {
      return false;
    }
  }
  return true;
}

// What DeleteCard finds at the current card's place, the card file locked.
enum class ShownCard {
  Same,     // the card the view shows (or no card, as the view shows for an empty file)
  Changed,  // another card, which the view now shows
  Gone,     // no whole card: the view is left as it was
  Failed,   // the card file could not be read
};

std::string SideTextOf(const char* text) { return std::string(text, SideTextLength(text)); }

// Compares the record at the current card's place with both sides of the
// card the view shows.  Another card there is read into the view, the side
// shown kept, as Edit shows the card it revises.
ShownCard FindShownCard(Rewrite& rewrite) {
  std::string side1 = SideTextOf(side == 1 ? Meaning : Word);
  std::string side2 = SideTextOf(side == 1 ? Word : Meaning);
  LONG cards = rewrite.wholeCards();
  if (cards == 0 && rewrite.trailing() == 0 && placeseek == 0 && side1.empty() && side2.empty()) {
    return ShownCard::Same;
  }
  if (placeseek < 0 || placeseek >= cards) return ShownCard::Gone;
  char record[CardRecordSize];
  if (!rewrite.SeekSource(CardOffset(placeseek), 0) || !rewrite.ReadSource(record, CardRecordSize)) {
    return ShownCard::Failed;
  }
  if (SideTextOf(record) == side1 && SideTextOf(record + SideFieldSize) == side2) return ShownCard::Same;
  std::memcpy(Word, record, SideFieldSize);
  std::memcpy(Meaning, record + SideFieldSize, SideFieldSize);
  if (side == 1) TurnTextsOver();
  return ShownCard::Changed;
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
  if (!(counted && write(rewrite) && rewrite.KeepTrailing(newLength) && Complete(rewrite, newLength))) {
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
    MessageBox(HWindow, "To delete a card, you must be viewing the card you wish to delete.", kCaption, kStyle);
  } else {
    Rewrite rewrite;
    LONG reads = 0;
    bool counted = rewrite.Begin() && rewrite.SeekSource(0, 0) && rewrite.Measure(CardRecordSize, reads);
    lengthoffiletodelete = Counter(reads);
    // Only the card on screen is deleted: one another program has since
    // moved, changed or cut from the file stays, and the user is told.
    ShownCard shown = counted ? FindShownCard(rewrite) : ShownCard::Same;
    counted = counted && shown != ShownCard::Failed;
    if (shown == ShownCard::Changed || shown == ShownCard::Gone) {
      rewrite.CloseFiles();
      InvalidateRect(HWindow, nullptr, FALSE);
      Tell(HWindow, shown == ShownCard::Changed
                        ? "The card file has been changed by another program: the card in this place is now "
                          "the one shown.  No card was deleted."
                        : "The card file has been changed by another program: this card is no longer in it.  "
                          "No card was deleted.");
    } else if (counted && rewrite.wholeCards() == 1) {
      rewrite.CloseFiles();
      rewrite.RestoreView();
      MessageBox(HWindow, "To delete a card, you must have more than one card in your collection.", kCaption,
                 kStyle);
    } else {
      lengthoffiletodelete = 0;
      // A card file without cards keeps its stray bytes, if any.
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

namespace {

// The whole content of the file open in `file`, or nothing on a failure.
std::optional<std::string> ReadWhole(HFILE file) {
  std::string content;
  if (file == HFILE_ERROR || _llseek(file, 0, 0) != 0) return std::nullopt;
  for (;;) {
    int got = _lread(file, block, sizeof block);
    if (got < 0) return std::nullopt;
    if (got == 0) return content;
    content.append(block, static_cast<std::size_t>(got));
  }
}

// Clears the rescue in the scratch file open in `scratch` when the card
// file `cardFile`, another file, holds that very deck: judged with both
// locked, without waiting for another window, and the card file made
// durable first.
bool ClearRescueHeldBy(HFILE scratch, const char* cardFile) {
  if (_lsamefile(scratch, cardFile)) return false;
  FileLock cardLock;
  if (cardLock.Lock(cardFile, 0) != FileLock::Result::Locked || _llock(scratch, 0) != 0) return false;
  int mode = _lgetmode(scratch);
  HFILE card = _lopen(cardFile, 0);
  bool held = card != HFILE_ERROR && ReadOnlyMode(mode) && SameContent(scratch, card) && _lflush(card) == 0;
  if (card != HFILE_ERROR) _lclose(card);
  if (!held) return false;
  HFILE writer = OpenScratchForWriting(scratch, mode);
  bool cleared = writer != HFILE_ERROR && _ltruncate(writer, 0) == 0;
  if (writer != HFILE_ERROR) _lclose(writer);
  return cleared;
}

}  // namespace

void ReportUnfinishedRewrite(HWND owner, const char* cardFile) {
  HFILE scratch = _lopenplain(kScratchFile, 0);
  if (scratch == HFILE_ERROR) return;
  std::optional<std::string> deck;
  bool rescue = ReadOnlyMode(_lgetmode(scratch)) && _llseek(scratch, 0, 2) > 0;
  if (rescue && !ClearRescueHeldBy(scratch, cardFile)) deck = ReadWhole(scratch);
  _lclose(scratch);
  if (!deck) return;
  HFILE card = _lopen(cardFile, 0);
  std::optional<std::string> shortened = ReadWhole(card);
  if (card != HFILE_ERROR) _lclose(card);
  if (shortened && shortened->size() < deck->size() && deck->compare(0, shortened->size(), *shortened) == 0) {
    Tell(owner, "This card file was not completely rewritten.  All its cards are safe in\n" +
                    InLines(ScratchFilePath()) +
                    "\n\nTo get them back, copy lxmtemp.bac to a new name ending in .LXM and load that file, "
                    "or run this in its folder:\nlexmora-cards repair lxmtemp.bac NAME.LXM");
  }
}
