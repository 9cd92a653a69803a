/*
 * Draws a deck as pairs of pages, a sheet's fronts followed directly by the backs of the same
 * cards. DrawCardPages steps through the sheets and starts the pages; DrawPage fills the current
 * one, taking each card's place from CardRect and its text from the deck.
 */
#include "cardprint/card_pages.h"

#include <QColor>
#include <QPen>
#include <QRectF>
#include <algorithm>

#include "cardprint/page_text.h"
#include "cardprint/sheet_layout.h"

namespace cardprint {
namespace {

constexpr double kLargestTextPoints = 20.0;
// Room left between a side's text and its card's edges.
constexpr double kTextPaddingMm = 4.0;
constexpr double kNumberPoints = 8.0;
// The number's line box, centred this far from the card's left and top.
constexpr double kNumberInsetMm = 3.0;
constexpr double kNumberRiseMm = 3.5;
// A light cut line, on the card's edge.
constexpr double kCutLineMm = 0.25;
const QColor kCutLineColour(170, 170, 170);
const QColor kNumberColour(110, 110, 110);

void DrawPage(QPainter& painter, QPagedPaintDevice& device, PaperSize paper, const PrintDeck& deck, int sheet,
              Face face) {
  const QFont text = PrintFont(kLargestTextPoints);
  const Numerals numerals(device, PrintFont(kNumberPoints));
  const int first = sheet * CardsPerSheet;
  // The last sheet may be partly filled: were CardsPerSheet 8, a deck of 10 would leave 2 cards
  // for sheet 1.
  const int count = std::min(CardsPerSheet, deck.Cards() - first);
  auto units = [&](double mm) { return Units(device, mm); };

  QPen cut(kCutLineColour);
  cut.setWidthF(units(kCutLineMm));
  for (int slot = 0; slot < count; ++slot) {
    const RectMm card = CardRect(paper, slot, face);
    const QRectF box(units(card.x), units(card.y), units(card.width), units(card.height));
    // Set anew for each card, since the number and the text below change the pen, which also
    // colours glyphs.
    painter.setPen(cut);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);

    painter.setPen(kNumberColour);
    numerals.Draw(painter, first + slot + 1,
                  box.topLeft() + QPointF(units(kNumberInsetMm), units(kNumberRiseMm)));

    painter.setPen(Qt::black);
    const std::string side = deck.Side(first + slot, face == Face::Front ? 1 : 2);
    // The padding comes off both ends, so a card 80 mm wide leaves 72 mm for text.
    DrawFittedLine(painter, device, text, QString::fromUtf8(side.data(), static_cast<qsizetype>(side.size())),
                   box.center(), box.width() - 2 * units(kTextPaddingMm), Anchor::Centre);
  }
}

}  // namespace

void DrawCardPages(QPainter& painter, QPagedPaintDevice& device, PaperSize paper, const PrintDeck& deck) {
  const int sheets = SheetsFor(deck.Cards());
  for (int sheet = 0; sheet < sheets; ++sheet) {
    // The device already stands on its first page, so two sheets take three newPage calls for four
    // pages.
    if (sheet > 0) device.newPage();
    DrawPage(painter, device, paper, deck, sheet, Face::Front);
    device.newPage();
    DrawPage(painter, device, paper, deck, sheet, Face::Back);
  }
}

}  // namespace cardprint
