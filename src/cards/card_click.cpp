// The card click: the first click on a card shows its other side, the
// second moves on to side 1 of the next card, from the last card to card 0.
#include "cardfile/card_file.h"
#include "cards/view_state.h"
#include "platform/kernel.h"

void CardClick() {
  if (loaded != 1) return;
  if (side == 0) {
    side = 1;
    TurnTextsOver();
    return;
  }

  // The view changes only once the next card has been read whole, so a card
  // file that has gone leaves side 2 of the current card on display.
  SavedTexts before;
  std::int16_t next = placeseek < MaxCards - 1 ? static_cast<std::int16_t>(placeseek + 1) : 0;
  hfSrcFile = _lopen(ProtectedFileName, 0);
  if (hfSrcFile == HFILE_ERROR) {
    ReportCardFileGone(MainWindowHandle());
    return;
  }
  _llseek(hfSrcFile, CardOffset(next), 0);
  int got = _lread(hfSrcFile, Word, SideFieldSize);
  if (got == 0) {
    // Past the last card: on to card 0.
    next = 0;
    _llseek(hfSrcFile, 0, 0);
    got = _lread(hfSrcFile, Word, SideFieldSize);
  }
  if (got >= 0) got = _lread(hfSrcFile, Meaning, SideFieldSize);
  _lclose(hfSrcFile);
  if (got < 0) {
    before.Restore();
    ReportCardFileGone(MainWindowHandle());
    return;
  }
  placeseek = next;
  side = 0;
}
