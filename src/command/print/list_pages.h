// The list layout: a table of two columns, side 1 and side 2, a row a
// card in the deck's order, at 11 pt, as many rows a page as fit; each
// page headed by the deck's name and its page number.  A side too wide
// for its column is drawn smaller, never cut.
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>

#include "command/print/paper.h"
#include "command/print/print_deck.h"

namespace cardprint {

// The rows a page of `paper` holds.
int ListRowsPerPage(PaperSize paper);

// Draws the deck's list on `painter`, which paints on `device` (a page of
// `paper` already begun, with no margins), headed by `deckName`, starting
// a new page for each page after the first.
void DrawListPages(QPainter& painter, QPagedPaintDevice& device, PaperSize paper, const PrintDeck& deck,
                   const QString& deckName);

}  // namespace cardprint
