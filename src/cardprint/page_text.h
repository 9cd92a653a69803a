// Drawing on a PDF page: millimetres as the writer's device units, and a
// line of text drawn at its font's size or smaller, scaled down as a whole
// until it fits a width.  Never cut, never wrapped.
#pragma once

#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QString>

namespace cardprint {

// Device units of `device` in `mm` millimetres.
double Units(const QPaintDevice& device, double mm);

enum class Anchor { Centre, Left };

// Draws `text` in `font` on one line, scaled by the largest factor up to 1
// at which it is at most `width` wide, with its line box centred
// vertically on `at`: its middle at `at` (Centre) or its start there
// (Left).  `device` is the painter's device, for the font's metrics.  The
// text is shaped once; no object outlives the call.
void DrawFittedLine(QPainter& painter, QPaintDevice& device, const QFont& font, const QString& text,
                    QPointF at, double width, Anchor anchor);

// Numbers drawn from the glyphs of the digits, looked up once: a card's
// number costs no text layout.  The digits are drawn as text, so a reader
// of the PDF finds them.
class Numerals {
 public:
  // The digits of `font` on `device`.
  Numerals(const QPaintDevice& device, const QFont& font);
  // Draws `number` (not negative) with its line box centred vertically on
  // `at`, starting there.
  void Draw(QPainter& painter, int number, QPointF at) const;

 private:
  QRawFont raw_;
  QList<quint32> glyphs_;
  QList<QPointF> advances_;
  double rise_ = 0;
};

// A font of DejaVu Sans at `points` points, unhinted so that its widths
// scale exactly with its size.
QFont PrintFont(double points, bool bold = false);

}  // namespace cardprint
