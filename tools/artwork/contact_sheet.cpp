/*
 * Lays out button frames, scenery and icons on one image in two passes: the first counts lines to
 * fix the sheet's size, the second draws from top to bottom with a running y. Both passes must use
 * the same cell sizes and wrapping rule, or drawing runs past the sheet. Indexed images become RGB
 * just before they are drawn.
 */
#include "contact_sheet.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

namespace artwork {
namespace {

constexpr int Zoom = 4;
constexpr int PerLine = 16;
constexpr int Gap = 6;
constexpr int LabelHeight = 14;

QImage ToImage(const IndexedImage& image) {
  QImage result(image.Width, image.Height, QImage::Format_RGB32);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      // No bounds check here: each pixel must be a valid index into the image's palette.
      const Colour c = image.Palette[image.Pixels[static_cast<std::size_t>(y * image.Width + x)]];
      result.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
    }
  return result;
}

}  // namespace

QImage ContactSheet(const std::vector<SheetRow>& buttons, const IndexedImage& background,
                    const IndexedImage& strip, const std::vector<IconArt>& icons) {
  // A 19 x 17 tile becomes 76 x 68, and with its gap and label a cell takes 82 x 88.
  const int tileW = 19 * Zoom, tileH = 17 * Zoom;
  const int cellW = tileW + Gap, cellH = tileH + LabelHeight + Gap;
  int lines = 0;
  // Rounds up: 16 frames take one line, 17 take two.
  for (const SheetRow& row : buttons) lines += (static_cast<int>(row.Frames.size()) + PerLine - 1) / PerLine;
  const int width = 90 + PerLine * cellW;
  // Only the background sets the height of this band, so the strip and the icons stacked to its
  // right must fit within it.
  const int scenery = LabelHeight + background.Height + Gap;
  const int height = Gap + lines * cellH + scenery + Gap;

  QImage sheet(width, height, QImage::Format_RGB32);
  sheet.fill(QColor(236, 236, 236));
  QPainter painter(&sheet);
  const int id =
      QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  // An id of -1 means the font could not be loaded; the empty family then leaves the choice to Qt.
  QFont font(id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString());
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(Qt::black);

  int y = Gap;
  for (const SheetRow& row : buttons) {
    painter.drawText(QRect(Gap, y, 84, tileH), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(row.Label));
    for (std::size_t i = 0; i < row.Frames.size(); ++i) {
      const int column = static_cast<int>(i) % PerLine;
      // Moves down before drawing frames 17, 33 and so on; the step after the loop leaves the
      // row's last line.
      if (i > 0 && column == 0) y += cellH;
      const int x = 90 + column * cellW;
      painter.drawImage(QRect(x, y, tileW, tileH), ToImage(row.Frames[i]));
      const bool down = i + 1 == row.Frames.size();
      painter.drawText(QRect(x, y + tileH, tileW, LabelHeight), Qt::AlignCenter,
                       down ? QStringLiteral("Down") : QString::number(i + 1));
    }
    y += cellH;
  }

  painter.drawText(QRect(Gap, y, 400, LabelHeight), Qt::AlignLeft, QStringLiteral("Background"));
  painter.drawImage(Gap, y + LabelHeight, ToImage(background));
  const int right = Gap + background.Width + 3 * Gap;
  painter.drawText(QRect(right, y, 400, LabelHeight), Qt::AlignLeft, QStringLiteral("Title strip"));
  painter.drawImage(right, y + LabelHeight, ToImage(strip));
  int iconX = right;
  const int iconY = y + LabelHeight + strip.Height + 3 * Gap;
  for (const IconArt& icon : icons) {
    painter.drawText(QRect(iconX, iconY, 32 * Zoom, LabelHeight), Qt::AlignLeft,
                     QString::fromStdString(icon.Name));
    // The tint shows through wherever the icon's image is transparent, which makes its outline
    // visible.
    painter.fillRect(QRect(iconX, iconY + LabelHeight, 32 * Zoom, 32 * Zoom), QColor(255, 200, 255));
    painter.drawImage(QRect(iconX, iconY + LabelHeight, 32 * Zoom, 32 * Zoom), icon.Picture);
    iconX += 32 * Zoom + 3 * Gap;
  }
  return sheet;
}

}  // namespace artwork
