/*
 * Turns the name into a coverage map and sorts coverage into ink levels. The glyph outlines become
 * one path, which is scaled to the box and painted with antialiasing; each pixel's alpha is then
 * its coverage. An unreadable typeface ends the program.
 */
#include "lettering.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cstdio>
#include <cstdlib>

namespace artwork {
namespace {

// A decorative face from a Debian font package (fonts-dejavu-extra).
constexpr const char* TypefaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf";
constexpr const char* Name = "Lexmora";

QPainterPath NameOutline() {
  QRawFont font(QString::fromLatin1(TypefaceFile), 64, QFont::PreferNoHinting);
  if (!font.isValid()) {
    std::fprintf(stderr, "artwork: cannot read the typeface %s\n", TypefaceFile);
    std::exit(1);
  }
  const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromLatin1(Name));
  const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
  QPainterPath outline;
  QPointF pen(0, 0);
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    // A glyph's path is relative to its own origin, so it is shifted to the pen position.
    outline.addPath(font.pathForGlyph(glyphs[i]).translated(pen));
    pen += advances[i];
  }
  return outline;
}

}  // namespace

std::vector<std::uint8_t> LetteringCoverage(int width, int height, int pixelsPerPoint) {
  const QPainterPath outline = NameOutline();
  const QRectF bounds = outline.boundingRect();
  const int margins = 2 * pixelsPerPoint;
  // The smaller ratio fits both directions: a 141 x 62 box at one pixel per point leaves 139 x 60.
  const double scale = std::min((width - margins) / bounds.width(), (height - margins) / bounds.height());

  QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // These act on the path last to first: centre to origin, scale, then move to the box's middle.
    painter.translate(width / 2.0, height / 2.0);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.fillPath(outline, Qt::black);
  }
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      coverage[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(qAlpha(canvas.pixel(x, y)));
  return coverage;
}

// Lower bounds are inclusive: 128 is Solid, 127 Edge, 40 Edge, 39 None.
Ink InkFor(std::uint8_t coverage) {
  if (coverage >= 128) return Ink::Solid;
  if (coverage >= 40) return Ink::Edge;
  return Ink::None;
}

}  // namespace artwork
