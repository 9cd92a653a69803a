#include "cardprint/page_text.h"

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
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid()) return;
  // The whole advance, spaces at either end included, so that a text is
  // centred as typed.
  const double natural = line.horizontalAdvance();
  const double scale = natural > width ? width / natural : 1.0;
  const double boxHeight = line.ascent() + line.descent();
  painter.save();
  painter.translate(at);
  painter.scale(scale, scale);
  const double x = anchor == Anchor::Centre ? -natural / 2 : 0.0;
  line.draw(&painter, QPointF(x, -boxHeight / 2));
  painter.restore();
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
