// The card search: the next card after the current one, wrapping to card 0,
// on either side of which the query occurs, ASCII letters compared without
// regard to case, at any of the first 38 byte positions of a side field.
//
// The scan reads 40-byte windows straight from the card file, two seeks and
// two reads for each of the 38 window offsets of a card; the file layer's
// read buffer keeps that from costing a system call each.  It always ends:
// it examines at most twice the number of cards in the file, and a current
// card beyond the end of a file shortened elsewhere makes it examine every
// card once from card 0.
#include "cardfile/card_search.h"

#include <algorithm>
#include <cstring>

#include "app/tarnwick_window.h"
#include "buttonbar/button_bar.h"
#include "cardfile/card_file.h"
#include "cards/card_editor.h"
#include "cards/view_state.h"
#include "paint/redraw.h"
#include "platform/kernel.h"
#include "platform/user.h"

char LastSearch[100];
std::int16_t previousplaceseek;
std::int16_t loopforsearch;
std::int16_t numtimessearched;

namespace {

constexpr char kCaption[] = "Search for Card";
constexpr UINT kWindowSize = 40;
constexpr int kWindowOffsets = 38;
// From the end of a side-1 window to the same offset in the side-2 field.
constexpr LONG kToSideTwo = SideFieldSize - kWindowSize;

// A verbatim copy of a text and its NUL, nothing behind it.
void CopyText(char* target, const char* source) { std::memcpy(target, source, std::strlen(source) + 1); }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

// Whether the query's n characters stand at the start of the window, of
// which `got` bytes were read: a NUL, or a byte not read, ends the window.
bool WindowMatches(const char* window, int got, const char* query, int n) {
  for (int j = 0; j < n; ++j) {
    if (j >= got || window[j] == '\0') return false;
    if (window[j] != query[j] && UpperAscii(window[j]) != UpperAscii(query[j])) return false;
  }
  return true;
}

// Reads the two windows at offset loopforsearch of card placeseek, moving
// on to card 0 when the card lies past the last of the file's `cards` whole
// cards, and compares them.
ScanResult ExamineWindow(const char* query, int n, LONG cards) {
  if (_llseek(hfSrcFile, CardOffset(placeseek) + loopforsearch, 0) == -1) return ScanResult::Unreadable;
  int got = _lread(hfSrcFile, Word, kWindowSize);
  if (got == 0 || (got > 0 && placeseek >= cards)) {
    placeseek = 0;
    if (_llseek(hfSrcFile, loopforsearch, 0) == -1) return ScanResult::Unreadable;
    got = _lread(hfSrcFile, Word, kWindowSize);
  }
  if (got < 0 || _llseek(hfSrcFile, kToSideTwo, 1) == -1) return ScanResult::Unreadable;
  int gotSideTwo = _lread(hfSrcFile, Meaning, kWindowSize);
  if (gotSideTwo < 0) return ScanResult::Unreadable;
  return WindowMatches(Word, got, query, n) || WindowMatches(Meaning, gotSideTwo, query, n)
             ? ScanResult::Found
             : ScanResult::NotFound;
}

}  // namespace

ScanResult ScanCards(const char* query, int n, LONG cards) {
  if (cards == 0) return ScanResult::NotFound;
  bool fromOutside = previousplaceseek < 0 || previousplaceseek >= cards;
  if (fromOutside) placeseek = 0;
  LONG mostCards = fromOutside ? cards : 2 * cards;
  LONG examined = 0;
  for (;;) {
    ScanResult window = ExamineWindow(query, n, cards);
    if (window != ScanResult::NotFound) return window;
    if (++loopforsearch < kWindowOffsets) continue;
    loopforsearch = 0;
    ++examined;
    if (previousplaceseek == 0 && placeseek == 0) {
      if (numtimessearched == 1) return ScanResult::NotFound;
      numtimessearched = 1;
    }
    ++placeseek;
    if (placeseek == previousplaceseek || examined >= mostCards) return ScanResult::NotFound;
  }
}

namespace {

// Reads card placeseek into Word and Meaning; false unless both fields
// came whole.
bool ReadCurrentCard() {
  return _llseek(hfSrcFile, CardOffset(placeseek), 0) != -1 &&
         _lread(hfSrcFile, Word, SideFieldSize) == SideFieldSize &&
         _lread(hfSrcFile, Meaning, SideFieldSize) == SideFieldSize;
}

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
