#include "command/print/card_pages.h"

#include <QColor>
#include <QPen>
#include <QRectF>
#include <algorithm>

#include "command/print/page_text.h"
#include "command/print/sheet_layout.h"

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

// What every page uses, made once for the document: the text's font, the
// digits' glyphs, the cut lines' pen, and the text gathered for a page
// (with the smaller sizes of the font it made).
struct PageTools {
  QFont text;
  Numerals numerals;
  QPen cut;
  PageText page;
};

// A page's cards drawn in three passes, one painter pen each: the cut
// lines as one set of rectangles, then the numbers, then the texts, each
// gathered to go to the page together.
void DrawPage(QPainter& painter, QPagedPaintDevice& device, PaperSize paper, const PrintDeck& deck, int sheet,
              Face face, PageTools& tools) {
  const int first = sheet * CardsPerSheet;
  const int count = std::min(CardsPerSheet, deck.Cards() - first);
  auto units = [&](double mm) { return Units(device, mm); };

  QRectF boxes[CardsPerSheet];
  for (int slot = 0; slot < count; ++slot) {
    const RectMm card = CardRect(paper, slot, face);
    boxes[slot] = QRectF(units(card.x), units(card.y), units(card.width), units(card.height));
  }
  painter.setPen(tools.cut);
  painter.drawRects(boxes, count);

  PageText& text = tools.page;
  const QPointF numberAt(units(kNumberInsetMm), units(kNumberRiseMm));
  for (int slot = 0; slot < count; ++slot) {
    tools.numerals.Add(text, first + slot + 1, boxes[slot].topLeft() + numberAt);
  }
  painter.setPen(kNumberColour);
  text.Draw(painter);

  const double textWidth = units(CardWidthMm) - 2 * units(kTextPaddingMm);
  for (int slot = 0; slot < count; ++slot) {
    const std::string side = deck.Side(first + slot, face == Face::Front ? 1 : 2);
    text.AddFittedLine(device, tools.text, QString::fromUtf8(side.data(), static_cast<qsizetype>(side.size())),
                       boxes[slot].center(), textWidth, Anchor::Centre);
  }
  painter.setPen(Qt::black);
  text.Draw(painter);
}

}  // namespace

void DrawCardPages(QPainter& painter, QPagedPaintDevice& device, PaperSize paper, const PrintDeck& deck) {
  QPen cut(kCutLineColour);
  cut.setWidthF(Units(device, kCutLineMm));
  PageTools tools{PrintFont(kLargestTextPoints), Numerals(device, PrintFont(kNumberPoints)), cut, {}};
  painter.setBrush(Qt::NoBrush);
  const int sheets = SheetsFor(deck.Cards());
  for (int sheet = 0; sheet < sheets; ++sheet) {
    if (sheet > 0) device.newPage();
    DrawPage(painter, device, paper, deck, sheet, Face::Front, tools);
    device.newPage();
    DrawPage(painter, device, paper, deck, sheet, Face::Back, tools);
  }
}

}  // namespace cardprint
