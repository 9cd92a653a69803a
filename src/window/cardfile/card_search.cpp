// The card search: the next card after the current one, wrapping to card 0,
// on either side of which the query occurs, ASCII letters compared without
// regard to case, at any of the first 38 byte positions of a side field.
//
// The scan reads each card once, as one whole record, so that the next
// card follows without a seek, and compares the 76 windows in memory
// (bytes 0 to 76 of the side-1 field and 0 to 76 of the side-2 field),
// offset by offset, side 1 before side 2, as if each 40-byte window had been
// read on its own.  It always ends: it
// examines at most twice the number of cards in the file, and a current
// card beyond the end of a file shortened elsewhere makes it examine every
// card once from card 0.
#include "window/cardfile/card_search.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "platform/user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/app/window_dialogs.h"
#include "window/cardfile/card_access.h"
#include "window/cardfile/card_file.h"

namespace {

constexpr char kCaption[] = "Search for Card";
constexpr UINT kWindowSize = 40;
constexpr int kWindowOffsets = 38;

// A verbatim copy of a text and its NUL, nothing behind it.
void CopyText(char* target, const char* source) { std::memcpy(target, source, std::strlen(source) + 1); }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

// Whether the query's n characters stand at the start of the window, of
// which `got` bytes were read: a NUL, or a byte not read, ends the window.
inline bool WindowMatches(const char* window, int got, const char* query, int n) {
  if (n > got) return false;
  for (int j = 0; j < n; ++j) {
    if (window[j] == '\0') return false;
    if (window[j] != query[j] && UpperAscii(window[j]) != UpperAscii(query[j])) return false;
  }
  return true;
}

// The bytes of a card the windows cover: from the start of the record to
// the end of the side-2 window at the last offset.
constexpr UINT kCoveredBytes = SideFieldSize + (kWindowOffsets - 1) + kWindowSize;

// One card as the scan read it: `got` bytes from the start of its record.
struct CardBytes {
  char bytes[CardRecordSize];
  int got = 0;

  // The number of bytes of the window at `start` that the read reached.
  int WindowLength(int start) const { return std::clamp(got - start, 0, static_cast<int>(kWindowSize)); }

  // Leaves in Word and Meaning the two windows at `offset`, as reading them
  // into those buffers would.
  void CopyWindowsToView(int offset) const {
    std::memcpy(Word, bytes + offset, static_cast<std::size_t>(WindowLength(offset)));
    std::memcpy(Meaning, bytes + SideFieldSize + offset,
                static_cast<std::size_t>(WindowLength(SideFieldSize + offset)));
  }
};

// Reads card placeseek, moving on to card 0 when the card lies past the
// last of the file's `cards` whole cards or the file ends before it.
// `position` is where the file's position stands, -1 when not known: a
// whole record read leaves it at the next card, which then needs no seek.
bool ReadCard(CardBytes& card, LONG cards, LONG& position) {
  if (placeseek >= cards) placeseek = 0;
  for (;;) {
    const LONG offset = CardOffset(placeseek);
    if (position != offset && _llseek(hfSrcFile, offset, 0) == -1) return false;
    card.got = _lread(hfSrcFile, card.bytes, CardRecordSize);
    if (card.got < 0) return false;
    position = card.got == CardRecordSize ? offset + CardRecordSize : -1;
    if (card.got > 0 || placeseek == 0) return true;
    placeseek = 0;  // the file was shortened since it was measured
  }
}

// The first window offset from `from` on at which either side of the card
// holds the query, or -1.
// With `Whole`, for a card read to the end of its last window, every
// window's 40 bytes are known to be there.
template <bool Whole>
int MatchingOffsetIn(const CardBytes& card, int from, const char* query, int n) {
  if (Whole && n > static_cast<int>(kWindowSize)) return -1;
  for (int offset = from; offset < kWindowOffsets; ++offset) {
    int sideTwo = SideFieldSize + offset;
    int lengthOne = Whole ? static_cast<int>(kWindowSize) : card.WindowLength(offset);
    int lengthTwo = Whole ? static_cast<int>(kWindowSize) : card.WindowLength(sideTwo);
    if (WindowMatches(card.bytes + offset, lengthOne, query, n) ||
        WindowMatches(card.bytes + sideTwo, lengthTwo, query, n)) {
      return offset;
    }
  }
  return -1;
}

int MatchingOffset(const CardBytes& card, int from, const char* query, int n) {
  return card.got >= static_cast<int>(kCoveredBytes) ? MatchingOffsetIn<true>(card, from, query, n)
                                                     : MatchingOffsetIn<false>(card, from, query, n);
}

}  // namespace

ScanResult ScanCards(const char* query, int n, LONG cards) {
  if (cards == 0) return ScanResult::NotFound;
  bool fromOutside = previousplaceseek < 0 || previousplaceseek >= cards;
  if (fromOutside) placeseek = 0;
  LONG mostCards = fromOutside ? cards : 2 * cards;
  LONG examined = 0;
  CardBytes card;
  LONG position = -1;
  for (;;) {
    if (!ReadCard(card, cards, position)) return ScanResult::Unreadable;
    int offset = MatchingOffset(card, loopforsearch, query, n);
    if (offset >= 0) {
      loopforsearch = static_cast<std::int16_t>(offset);
      card.CopyWindowsToView(offset);
      return ScanResult::Found;
    }
    loopforsearch = 0;
    ++examined;
    bool ends = false;
    if (previousplaceseek == 0 && placeseek == 0) {
      ends = numtimessearched == 1;
      numtimessearched = 1;
    }
    if (!ends) {
      ++placeseek;
      ends = placeseek == previousplaceseek || examined >= mostCards;
    }
    if (ends) {
      card.CopyWindowsToView(kWindowOffsets - 1);
      return ScanResult::NotFound;
    }
  }
}

namespace {

// Reads card placeseek into Word and Meaning; false unless both fields
// came whole.
bool ReadCurrentCard() { return ReadCardIntoView(hfSrcFile, placeseek) == CardRead::Whole; }

}  // namespace

void TTarnwickWindow::Search() {
  if (loaded == 1) {
    ClearInputText();
    previousplaceseek = placeseek;
    placeseek = static_cast<std::int16_t>(placeseek + 1);
    CopyText(FileInputText, LastSearch);
    while (AskForText(*this, kCaption, "Type either side of card for search:") == IDCANCEL) {
    }

    // The view as it was, for when the scan finds nothing it can show.
    SavedTexts shown;
    auto restoreView = [&] {
      placeseek = previousplaceseek;
      shown.Restore();
    };

    hfSrcFile = _lopen(ProtectedFileName, 0);
    if (hfSrcFile == HFILE_ERROR) {
      restoreView();
      ReportCardFileGone(HWindow);
    } else {
      SetCursor(LoadCursor(nullptr, IDC_WAIT));
      LONG length = _llseek(hfSrcFile, 0, 2);
      ScanResult result = ScanResult::Unreadable;
      if (length != -1 && _llseek(hfSrcFile, 0, 0) == 0) {
        loopforsearch = 0;
        const char* query = FileInputText;
        // Cards past the last one a card index reaches (a file grown
        // elsewhere) are not searched: the scan wraps before them.
        LONG cards = std::min<LONG>(length / CardRecordSize, MaxCards);
        result = ScanCards(query, static_cast<int>(std::strlen(query)), cards);
      }
      if (result == ScanResult::Found) {
        if (ReadCurrentCard()) {
          CopyText(LastSearch, FileInputText);
          side = 0;
        } else {
          result = ScanResult::Unreadable;
        }
      } else if (result == ScanResult::NotFound) {
        MessageBox(HWindow, "Card not found.", kCaption, MB_OK | MB_ICONEXCLAMATION);
        placeseek = previousplaceseek;
        if (ReadCurrentCard()) {
          if (side == 1) TurnTextsOver();
        } else {
          restoreView();  // the card that was current is no longer in the file
        }
      }
      _lclose(hfSrcFile);
      if (result == ScanResult::Unreadable) {
        restoreView();
        ReportCardFileGone(HWindow);
      }
    }
  }
  loopforsearch = 0;
  InvalidateRect(HWindow, nullptr, FALSE);
  start = 0;
  search = 1;
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}
