// Where the cards lie on a sheet: ten a sheet, two across and five down,
// each 85 x 52 mm, the block of them centred on the page.  The front page
// of a sheet carries side 1 of its cards in reading order; the back page
// carries their side 2 mirrored left to right, so that a sheet printed on
// both sides and turned over on its long edge has each card's side 2
// exactly behind its side 1.  Millimetres from the page's top left corner.
// Plain C++.
#pragma once

#include "command/print/paper.h"

namespace cardprint {

constexpr double CardWidthMm = 85.0;
constexpr double CardHeightMm = 52.0;
constexpr int CardsAcross = 2;
constexpr int CardsDown = 5;
constexpr int CardsPerSheet = CardsAcross * CardsDown;

enum class Face { Front, Back };

struct RectMm {
  double x;  // left edge
  double y;  // top edge
  double width;
  double height;
};

// The card at `slot` (0 to CardsPerSheet - 1, reading order on the front)
// on the given page of a sheet of `paper`.
RectMm CardRect(PaperSize paper, int slot, Face face);

// The sheet that card `card` (from 0) is on, and its slot there.
constexpr int SheetOf(int card) { return card / CardsPerSheet; }
constexpr int SlotOf(int card) { return card % CardsPerSheet; }
// The number of sheets `cards` cards take; each sheet is two pages.
constexpr int SheetsFor(int cards) { return (cards + CardsPerSheet - 1) / CardsPerSheet; }

}  // namespace cardprint
