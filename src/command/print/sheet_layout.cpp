/*
 * Finds a slot's rectangle by centring the block of cards and counting along its rows.
 */
#include "command/print/sheet_layout.h"

namespace cardprint {

RectMm CardRect(PaperSize paper, int slot, Face face) {
  const double left = (paper.widthMm - CardsAcross * CardWidthMm) / 2;
  const double top = (paper.heightMm - CardsDown * CardHeightMm) / 2;
  int column = slot % CardsAcross;
  const int row = slot / CardsAcross;
  // On A4, slot 3 lies at x 105 in front, 20 behind.
  if (face == Face::Back) column = CardsAcross - 1 - column;
  return RectMm{left + column * CardWidthMm, top + row * CardHeightMm, CardWidthMm, CardHeightMm};
}

}  // namespace cardprint
