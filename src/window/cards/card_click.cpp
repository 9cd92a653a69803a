// The card click: the first click on a card shows its other side, the
// second moves on to side 1 of the next card, from the last card to card 0.
#include "window/cards/card_click.h"

#include "platform/kernel.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/cardfile/card_access.h"
#include "window/cardfile/card_file.h"

void CardClick() {
  if (loaded != 1) return;
  if (side == 0) {
    side = 1;
    TurnTextsOver();
    return;
  }

  // The view changes only once the next card has been read whole, so a card
  // file that has gone leaves side 2 of the current card on display.
  std::int16_t next = placeseek < MaxCards - 1 ? static_cast<std::int16_t>(placeseek + 1) : 0;
  hfSrcFile = _lopen(ProtectedFileName, 0);
  if (hfSrcFile == HFILE_ERROR) {
    ReportCardFileGone(MainWindowHandle());
    return;
  }
  CardRead read = ReadCardIntoView(hfSrcFile, next);
  if (read == CardRead::Missing) {
    // Past the last card: on to card 0.
    next = 0;
    read = ReadCardIntoView(hfSrcFile, next);
  }
  _lclose(hfSrcFile);
  if (read == CardRead::Failed) {
    ReportCardFileGone(MainWindowHandle());
    return;
  }
  placeseek = next;
  side = 0;
}
