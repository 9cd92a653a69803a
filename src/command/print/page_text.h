// Drawing on a PDF page: millimetres as the writer's device units, and
// lines of text drawn at their font's size or smaller, scaled down as a
// whole until they fit a width.  Never cut, never wrapped.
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

// Lines of text gathered for a page and drawn together in one pen: the
// glyphs of one font at one size go to the page as one glyph run, so the
// writer sets its text state once for them rather than once a line.  The
// glyphs are drawn as text, so a reader of the PDF finds them.
class PageText {
 public:
  // Adds `text` in `font` on one line, scaled by the largest factor up to
  // 1 at which it is at most `width` wide, with its line box centred
  // vertically on `at`: its middle at `at` (Centre) or its start there
  // (Left).  `device` is the painter's device, for the font's metrics.
  // The text is shaped once; its glyphs wait for Draw.
  void AddFittedLine(QPaintDevice& device, const QFont& font, const QString& text, QPointF at, double width,
                     Anchor anchor);
  // Adds `glyphs` of `raw`, each at its place on the page.
  void AddGlyphs(const QRawFont& raw, const QList<quint32>& glyphs, const QList<QPointF>& positions);
  // Draws what was added in the painter's pen, and forgets it (but not
  // the fonts it made at smaller sizes, kept for the next page).
  void Draw(QPainter& painter);

 private:
  struct Run {
    QRawFont raw;
    QList<quint32> glyphs;
    QList<QPointF> positions;
  };
  Run& RunFor(const QRawFont& raw);
  // `raw` at `pixelSize`: made once for the last few sizes asked for, so
  // that lines scaled alike share one font and one run, and a page makes
  // no font of its own for each.
  QRawFont Resized(const QRawFont& raw, double pixelSize);

  QList<Run> runs_;
  struct Sized {
    QRawFont base;
    double pixelSize;
    QRawFont font;
  };
  QList<Sized> sized_;  // the newest last
};

// One fitted line (PageText::AddFittedLine) drawn at once.
void DrawFittedLine(QPainter& painter, QPaintDevice& device, const QFont& font, const QString& text,
                    QPointF at, double width, Anchor anchor);

// Numbers drawn from the glyphs of the digits, looked up once: a card's
// number costs no text layout.
class Numerals {
 public:
  // The digits of `font` on `device`.
  Numerals(const QPaintDevice& device, const QFont& font);
  // Adds `number` (not negative) to `page` with its line box centred
  // vertically on `at`, starting there.
  void Add(PageText& page, int number, QPointF at) const;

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
