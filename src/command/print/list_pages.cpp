/*
 * Lays a deck out as a ruled two-column table, page after page. Vertical places are worked out in
 * millimetres from the page's top and turned into device units only when drawn. The row count and
 * the drawing both start from the same top of the rows, so a change to the heading or title
 * heights moves both together. Text and rules share one painter, whose pen is switched between
 * them.
 */
#include "command/print/list_pages.h"

#include <QColor>
#include <QFontMetricsF>
#include <QLineF>
#include <QPen>
#include <algorithm>

#include "command/print/page_text.h"

namespace cardprint {
namespace {

constexpr double kMarginMm = 18.0;
constexpr double kRowPoints = 11.0;
// A row is 11 pt text with room above and below: 6.5 mm, 15 rows to 10 cm.
constexpr double kRowHeightMm = 6.5;
// The heading (deck name and page number) and the columns' titles above
// the first row.
constexpr double kHeadingMm = 10.0;
constexpr double kTitlesMm = kRowHeightMm;
// Room between a column's edge and its text.
constexpr double kCellPaddingMm = 1.5;
constexpr double kRuleMm = 0.15;
const QColor kRuleColour(190, 190, 190);

double RowsTopMm() { return kMarginMm + kHeadingMm + kTitlesMm; }

}  // namespace

int ListRowsPerPage(PaperSize paper) {
  // The bottom margin and everything above the rows come off the height, and the cast drops a
  // partial row: 297 mm leaves 244.5 mm, so 37 rows. Paper under 59 mm high gives no row, and
  // DrawListPages divides by this result.
  return static_cast<int>((paper.heightMm - kMarginMm - RowsTopMm()) / kRowHeightMm);
}

void DrawListPages(QPainter& painter, QPagedPaintDevice& device, PaperSize paper, const PrintDeck& deck,
                   const QString& deckName) {
  auto units = [&](double mm) { return Units(device, mm); };
  const QFont row = PrintFont(kRowPoints);
  const QFont bold = PrintFont(kRowPoints, true);
  const int perPage = ListRowsPerPage(paper);
  // Rounds up, so 38 cards at 37 a page take 2 pages; an empty deck still gets one page with its
  // heading and titles.
  const int pages = std::max(1, (deck.Cards() + perPage - 1) / perPage);
  const double left = units(kMarginMm);
  const double right = units(paper.widthMm - kMarginMm);
  const double middle = (left + right) / 2;
  const double columnText = middle - left - 2 * units(kCellPaddingMm);
  QPen rule(kRuleColour);
  rule.setWidthF(units(kRuleMm));

  for (int page = 0; page < pages; ++page) {
    if (page > 0) device.newPage();
    painter.setPen(Qt::black);
    const double headingY = units(kMarginMm + kHeadingMm / 2);
    // The width stops at the page's middle, so a long deck name shrinks before it can reach the
    // page number.
    DrawFittedLine(painter, device, bold, deckName, QPointF(left, headingY), middle - left, Anchor::Left);
    const QString pageNumber = QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages);
    const double numberWidth = QFontMetricsF(row, &device).horizontalAdvance(pageNumber);
    DrawFittedLine(painter, device, row, pageNumber, QPointF(right - numberWidth, headingY), numberWidth,
                   Anchor::Left);

    const double titlesY = units(kMarginMm + kHeadingMm + kTitlesMm / 2);
    DrawFittedLine(painter, device, bold, QStringLiteral("Side 1"),
                   QPointF(left + units(kCellPaddingMm), titlesY), columnText, Anchor::Left);
    DrawFittedLine(painter, device, bold, QStringLiteral("Side 2"),
                   QPointF(middle + units(kCellPaddingMm), titlesY), columnText, Anchor::Left);

    const int first = page * perPage;
    const int count = std::min(perPage, deck.Cards() - first);
    painter.setPen(rule);
    painter.drawLine(QLineF(left, units(RowsTopMm()), right, units(RowsTopMm())));
    for (int i = 0; i < count; ++i) {
      const double top = units(RowsTopMm() + i * kRowHeightMm);
      const double centre = top + units(kRowHeightMm / 2);
      // Text is drawn in the painter's current pen, which the rule above has left grey.
      painter.setPen(Qt::black);
      for (int side = 1; side <= 2; ++side) {
        const std::string text = deck.Side(first + i, side);
        const double x = (side == 1 ? left : middle) + units(kCellPaddingMm);
        DrawFittedLine(painter, device, row, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                       QPointF(x, centre), columnText, Anchor::Left);
      }
      painter.setPen(rule);
      const double bottom = top + units(kRowHeightMm);
      painter.drawLine(QLineF(left, bottom, right, bottom));
    }
  }
}

}  // namespace cardprint
