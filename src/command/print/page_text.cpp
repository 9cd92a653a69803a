#include "command/print/page_text.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>

namespace cardprint {

double Units(const QPaintDevice& device, double mm) { return mm * device.logicalDpiX() / 25.4; }

void PageText::AddFittedLine(QPaintDevice& device, const QFont& font, const QString& text, QPointF at,
                             double width, Anchor anchor) {
  if (text.isEmpty()) return;
  QTextLayout layout(text, font, &device);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  // The glyphs shaped to measure the line are kept for drawing it; without
  // the cache, the layout drops them at its end and shapes them again.
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  // The whole advance, spaces at either end included, so that a text is
  // centred as typed.
  const double natural = line.horizontalAdvance();
  const double scale = natural > width ? width / natural : 1.0;
  const double boxHeight = line.ascent() + line.descent();
  const QPointF start(anchor == Anchor::Centre ? -natural / 2 : 0.0, -boxHeight / 2);
  // A text that does not fit is drawn from its font at the smaller size,
  // its glyphs' places scaled with it, so the painter's state never
  // changes.
  for (const QGlyphRun& run : line.glyphRuns()) {
    QRawFont raw = run.rawFont();
    if (scale != 1.0) raw = Resized(raw, raw.pixelSize() * scale);
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions) p = at + (start + p) * scale;
    AddGlyphs(raw, run.glyphIndexes(), positions);
  }
}

QRawFont PageText::Resized(const QRawFont& raw, double pixelSize) {
  // Enough for the sizes of a page's ten cards, few enough that the fonts
  // kept do not grow with the deck.
  constexpr qsizetype kKept = 32;
  for (qsizetype i = sized_.size() - 1; i >= 0; --i) {
    if (sized_[i].pixelSize == pixelSize && sized_[i].base == raw) return sized_[i].font;
  }
  QRawFont font = raw;
  font.setPixelSize(pixelSize);
  if (sized_.size() == kKept) sized_.removeFirst();
  sized_.append(Sized{raw, pixelSize, font});
  return font;
}

PageText::Run& PageText::RunFor(const QRawFont& raw) {
  for (Run& run : runs_) {
    if (run.raw == raw) return run;
  }
  runs_.append(Run{raw, {}, {}});
  return runs_.back();
}

void PageText::AddGlyphs(const QRawFont& raw, const QList<quint32>& glyphs, const QList<QPointF>& positions) {
  Run& run = RunFor(raw);
  run.glyphs.append(glyphs);
  run.positions.append(positions);
}

void PageText::Draw(QPainter& painter) {
  for (const Run& each : runs_) {
    QGlyphRun run;
    run.setRawFont(each.raw);
    run.setGlyphIndexes(each.glyphs);
    run.setPositions(each.positions);
    painter.drawGlyphRun(QPointF(), run);
  }
  runs_.clear();
}

void DrawFittedLine(QPainter& painter, QPaintDevice& device, const QFont& font, const QString& text,
                    QPointF at, double width, Anchor anchor) {
  PageText line;
  line.AddFittedLine(device, font, text, at, width, anchor);
  line.Draw(painter);
}

Numerals::Numerals(const QPaintDevice& device, const QFont& font) {
  raw_ = QRawFont::fromFont(font);
  raw_.setPixelSize(font.pointSizeF() * device.logicalDpiY() / 72);
  glyphs_ = raw_.glyphIndexesForString(QStringLiteral("0123456789"));
  advances_ = raw_.advancesForGlyphIndexes(glyphs_, QRawFont::SeparateAdvances);
  // The line box of the font, as a fitted line is centred.
  rise_ = (raw_.ascent() - raw_.descent()) / 2;
}

void Numerals::Add(PageText& page, int number, QPointF at) const {
  const QString digits = QString::number(number);
  QList<quint32> glyphs;
  QList<QPointF> positions;
  QPointF place = at + QPointF(0, rise_);
  for (QChar digit : digits) {
    const int index = digit.unicode() - '0';
    glyphs.append(glyphs_[index]);
    positions.append(place);
    place.rx() += advances_[index].x();
  }
  page.AddGlyphs(raw_, glyphs, positions);
}

QFont PrintFont(double points, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  return font;
}

}  // namespace cardprint
