// The cards layout: every sheet of ten cards as two pages, side 1 then
// side 2 mirrored (sheet_layout.h), each card within light cut lines, its
// text centred on one line at the largest size up to 20 pt that fits, and
// its number small in the top left corner of each side as it is read (so
// on side 2 the number lies behind side 1's top right corner, and either
// side of a dropped card shows its number in the same place).
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>

#include "command/print/paper.h"
#include "command/print/print_deck.h"

namespace cardprint {

// Draws the deck's cards on `painter`, which paints on `device` (a page
// of `paper` already begun, with no margins), starting a new page for
// each page after the first.  Page by page: nothing of a page is kept once
// the next begins.
void DrawCardPages(QPainter& painter, QPagedPaintDevice& device, PaperSize paper, const PrintDeck& deck);

}  // namespace cardprint
