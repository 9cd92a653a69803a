#include "cardprint/page_text.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>

namespace cardprint {

double Units(const QPaintDevice& device, double mm) { return mm * device.logicalDpiX() / 25.4; }

void DrawFittedLine(QPainter& painter, QPaintDevice& device, const QFont& font, const QString& text,
                    QPointF at, double width, Anchor anchor) {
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
  // The glyphs as the layout shaped them, drawn as they are: a line drawn
  // through the layout would be shaped a second time.  A text that does
  // not fit is drawn from its font at the smaller size, its glyphs'
  // places scaled with it, so the painter's state never changes.
  for (QGlyphRun run : line.glyphRuns()) {
    if (scale != 1.0) {
      QRawFont raw = run.rawFont();
      raw.setPixelSize(raw.pixelSize() * scale);
      run.setRawFont(raw);
    }
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions) p = (start + p) * scale;
    run.setPositions(positions);
    painter.drawGlyphRun(at, run);
  }
}

Numerals::Numerals(const QPaintDevice& device, const QFont& font) {
  raw_ = QRawFont::fromFont(font);
  raw_.setPixelSize(font.pointSizeF() * device.logicalDpiY() / 72);
  glyphs_ = raw_.glyphIndexesForString(QStringLiteral("0123456789"));
  advances_ = raw_.advancesForGlyphIndexes(glyphs_, QRawFont::SeparateAdvances);
  // The line box of the font, as DrawFittedLine centres one.
  rise_ = (raw_.ascent() - raw_.descent()) / 2;
}

void Numerals::Draw(QPainter& painter, int number, QPointF at) const {
  const QString digits = QString::number(number);
  QList<quint32> glyphs;
  QList<QPointF> positions;
  double x = 0;
  for (QChar digit : digits) {
    const int index = digit.unicode() - '0';
    glyphs.append(glyphs_[index]);
    positions.append(QPointF(x, 0));
    x += advances_[index].x();
  }
  QGlyphRun run;
  run.setRawFont(raw_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  painter.drawGlyphRun(at + QPointF(0, rise_), run);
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
