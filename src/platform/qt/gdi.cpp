// Drawing contexts and the drawing calls.  Windows' contexts draw into the
// window's surface and record what they changed, so that only that part is
// sent to the screen; a memory context draws into the bitmap selected in it.
// A copy at natural size is a plain copy of rows, with no painter and no
// allocation; from a loaded bitmap, each row's colour indices are looked up
// as they are copied.
#include <QPainter>
#include <QResource>
#include <QtMath>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_events.h"
#include "qt/gdi_objects.h"
#include "qt/qt_text.h"
#include "qt/window_handle.h"

namespace {

std::vector<HDC> freeContexts;
std::unordered_set<HGDIOBJ> liveBitmaps;
platform_gdi_events::Watcher* watcher = nullptr;

HBITMAP StockBitmap() {
  // A memory context starts with the stock bitmap selected.
  static HBITMAP stock = [] {
    // It has no pixels to copy: drawing from a context without a bitmap of
    // the program's own draws nothing.
    auto* bitmap = new HBITMAP__;
    bitmap->bitsPerPixel = 1;
    bitmap->stock = true;
    liveBitmaps.insert(bitmap);
    return bitmap;
  }();
  return stock;
}

bool IsLiveContext(HDC dc) { return dc && dc->live; }
// True for a bitmap handle the layer made and has not yet deleted.
bool IsLiveBitmap(HGDIOBJ object) { return object && liveBitmaps.count(object) != 0; }

// Where a context draws, and what it copies from: the image, the part of it
// drawing is limited to, and the window whose surface it is (null for a
// bitmap).
struct DrawTarget {
  QImage* image = nullptr;
  QRect clip;
  HWND window = nullptr;
  // The window's surface at the screen's resolution, drawn into as well,
  // where it has one (see HWND__::Detail).
  QImage* detail = nullptr;
};

// `count` stored pixels of row `y` (counted from the top) from column `x`
// on, in the surfaces' format.  The artwork's depths, 4 and 8 bits, are
// read a byte at a time.
void ConvertRow(const StoredPixels& stored, int x, int y, int count, QRgb* out) {
  const DibRows& rows = stored.rows;
  const std::uint8_t* row = rows.Bottom + static_cast<std::size_t>(rows.Height - 1 - y) * rows.Stride;
  const QRgb* colours = stored.colours.data();
  switch (rows.BitsPerPixel) {
    case 8:
      for (int i = 0; i < count; ++i) out[i] = colours[row[x + i]];
      break;
    case 4: {
      // Two pixels a byte, the left one in the high half: a lone right
      // half first when the copy starts in the middle of a byte, then
      // whole bytes, then a lone left half.
      const std::uint8_t* in = row + x / 2;
      QRgb* const end = out + count;
      if (x % 2 != 0 && out < end) *out++ = colours[*in++ & 0x0F];
      for (; end - out >= 2; ++in, out += 2) {
        out[0] = colours[*in >> 4];
        out[1] = colours[*in & 0x0F];
      }
      if (out < end) *out = colours[*in >> 4];
      break;
    }
    default:
      for (int i = 0; i < count; ++i) out[i] = colours[rows.IndexAt(x + i, y)];
      break;
  }
}

// Stored pixels in the surfaces' format.
QImage Converted(const StoredPixels& stored) {
  QImage image(stored.rows.Width, stored.rows.Height, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    ConvertRow(stored, 0, y, image.width(), reinterpret_cast<QRgb*>(image.scanLine(y)));
  }
  return image;
}

// The stored bitmap at two pixels to the point, in the surfaces' format,
// read from its resource when first asked for and kept to the end of the
// process; null where the program carries none, or none of exactly twice
// the bitmap's size.  Read only for screens with more than one pixel to
// the point.
const QImage* TwiceOf(const StoredPixels& pixels) {
  static std::unordered_map<const StoredPixels*, QImage> read;
  auto found = read.find(&pixels);
  if (found == read.end()) {
    const QByteArray bytes = QResource(pixels.twicePath).uncompressedData();
    StoredPixels twice;
    QImage image;
    if (ReadDibRows(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                    static_cast<std::size_t>(bytes.size()), twice.rows) &&
        twice.rows.Width == 2 * pixels.rows.Width && twice.rows.Height == 2 * pixels.rows.Height) {
      for (const DibColour& c : twice.rows.Palette) twice.colours.push_back(qRgb(c.Red, c.Green, c.Blue));
      image = Converted(twice);
    }
    found = read.emplace(&pixels, std::move(image)).first;
  }
  return found->second.isNull() ? nullptr : &found->second;
}

DrawTarget TargetOf(HDC dc) {
  switch (dc->kind) {
    case HDC__::Kind::Window:
    case HDC__::Kind::Paint:
      if (!HWND__::IsLive(dc->window)) return {};
      return DrawTarget{&dc->window->Surface(), dc->clip & dc->window->Surface().rect(), dc->window,
                        dc->window->Detail()};
    case HDC__::Kind::Memory: {
      // A loaded bitmap drawn into gets pixels of its own first.
      HBITMAP bitmap = dc->selected;
      if (bitmap->stored) {
        bitmap->image = Converted(*bitmap->stored);
        bitmap->stored = nullptr;
      }
      return DrawTarget{&bitmap->image, bitmap->image.rect(), nullptr};
    }
    case HDC__::Kind::Screen: break;
  }
  return {};
}

// What a context copies from: an image in the surfaces' format, or a loaded
// bitmap's stored pixels.
struct CopySource {
  const QImage* image = nullptr;
  const StoredPixels* stored = nullptr;
  bool Empty() const { return stored == nullptr && (image == nullptr || image->isNull()); }
  QRect Rect() const { return stored ? QRect(0, 0, stored->rows.Width, stored->rows.Height) : image->rect(); }
};

CopySource SourceOf(HDC dc) {
  if (dc->kind == HDC__::Kind::Memory && dc->selected->stored)
    return CopySource{nullptr, dc->selected->stored};
  return CopySource{TargetOf(dc).image, nullptr};
}

void NoteDrawn(const DrawTarget& target, const QRect& rect) {
  if (target.window) target.window->NoteDrawn(rect);
}

// Copies `from` (a rectangle of `source`) to `to` in `target`, at natural
// size, within the target's clip.  Returns the part drawn.
QRect CopyRows(const CopySource& source, QRect from, const DrawTarget& target, QPoint to) {
  const QRect inSource = from & source.Rect();
  const QPoint shift = to - from.topLeft();
  const QRect drawn = inSource.translated(shift) & target.clip;
  if (drawn.isEmpty()) return QRect();
  const QPoint origin = drawn.topLeft() - shift;
  if (const StoredPixels* stored = source.stored) {
    for (int row = 0; row < drawn.height(); ++row) {
      ConvertRow(*stored, origin.x(), origin.y() + row, drawn.width(),
                 reinterpret_cast<QRgb*>(target.image->scanLine(drawn.top() + row)) + drawn.left());
    }
    return drawn;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(drawn.width()) * 4;
  const bool upward = source.image == target.image && drawn.top() > origin.y();
  for (int i = 0; i < drawn.height(); ++i) {
    const int row = upward ? drawn.height() - 1 - i : i;
    const uchar* in = source.image->constScanLine(origin.y() + row) + origin.x() * 4;
    uchar* out = target.image->scanLine(drawn.top() + row) + drawn.left() * 4;
    std::memmove(out, in, rowBytes);
  }
  return drawn;
}

// What of the surface's pixels a pixel of the detail covers along one
// axis: at most two, `first` with `weight` (of 256) and the next with the
// rest.
struct Cover {
  int first;
  int weight;
};

// The covers of the detail's pixels [from, to) along an axis of `size`
// surface pixels, at `ratio` of the detail's pixels to the surface's.
std::vector<Cover> Covers(int from, int to, int size, qreal ratio) {
  std::vector<Cover> covers;
  covers.reserve(static_cast<std::size_t>(to - from));
  for (int d = from; d < to; ++d) {
    const qreal start = d / ratio;
    const qreal end = (d + 1) / ratio;
    const int first = std::min(static_cast<int>(start), size - 1);
    // The part of [start, end) inside the first pixel; a pixel of the
    // detail is never wider than one of the surface.
    const qreal inside = std::min(end, static_cast<qreal>(first + 1)) - start;
    const int weight = first + 1 < size ? static_cast<int>(inside / (end - start) * 256 + 0.5) : 256;
    covers.push_back(Cover{first, weight});
  }
  return covers;
}

QRgb Mix(QRgb a, QRgb b, int weight) {
  auto channel = [&](int shift) {
    return ((((a >> shift) & 0xFF) * weight + ((b >> shift) & 0xFF) * (256 - weight) + 128) >> 8) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Puts `drawn` (a rectangle of `surface`, one pixel to the point) into
// `detail`, the same surface at the screen's resolution.  The bitmaps have
// no more pixels than the surface: at a whole ratio each pixel becomes a
// square block; between whole ratios each of the detail's pixels takes the
// surface's pixels it covers in proportion, so that every line of one pixel
// carries the same ink wherever it falls (picked, lines would come out one
// or two pixels wide by where they fall).
void PutInDetail(const QImage& surface, const QRect& drawn, QImage& detail) {
  if (drawn.isEmpty()) return;
  const qreal ratio = detail.devicePixelRatio();
  const QRect target =
      QRect(QPoint(qFloor(drawn.left() * ratio), qFloor(drawn.top() * ratio)),
            QPoint(qCeil((drawn.right() + 1) * ratio) - 1, qCeil((drawn.bottom() + 1) * ratio) - 1)) &
      detail.rect();
  if (target.isEmpty()) return;
  const std::vector<Cover> columns = Covers(target.left(), target.right() + 1, surface.width(), ratio);
  const std::vector<Cover> rows = Covers(target.top(), target.bottom() + 1, surface.height(), ratio);
  for (int y = 0; y < target.height(); ++y) {
    const Cover row = rows[static_cast<std::size_t>(y)];
    const auto* upper = reinterpret_cast<const QRgb*>(surface.constScanLine(row.first));
    const auto* lower =
        row.weight < 256 ? reinterpret_cast<const QRgb*>(surface.constScanLine(row.first + 1)) : upper;
    auto* out = reinterpret_cast<QRgb*>(detail.scanLine(target.top() + y)) + target.left();
    for (const Cover& column : columns) {
      const int next = column.weight < 256 ? column.first + 1 : column.first;
      const QRgb above = Mix(upper[column.first], upper[next], column.weight);
      const QRgb below = Mix(lower[column.first], lower[next], column.weight);
      *out++ = row.weight == 256 ? above : Mix(above, below, row.weight);
    }
  }
}

// What of a bitmap's pixels at two pixels to the point one pixel of the
// detail covers along one axis: up to three of them from `first`, each with
// its weight (of 256).
struct Span {
  int first = 0;
  int count = 0;
  int weights[3] = {};
};

// The spans of the detail's pixels [from, to) along an axis, at `ratio` of
// the detail's pixels to a point, in a picture of `size` pixels at two to
// the point, whose point 0 lies at the detail's point -`offset`.  At a
// ratio of one or more a detail pixel covers at most two of the picture's
// pixels, so at most three of them.
std::vector<Span> Spans(int from, int to, qreal ratio, int offset, int size) {
  constexpr qreal Tolerance = 1e-9;
  std::vector<Span> spans;
  spans.reserve(static_cast<std::size_t>(to - from));
  for (int d = from; d < to; ++d) {
    const qreal start = (d / ratio + offset) * 2;
    const qreal end = ((d + 1) / ratio + offset) * 2;
    Span span;
    span.first = std::clamp(qFloor(start + Tolerance), 0, size - 1);
    for (int p = span.first; p < end - Tolerance && p < size && span.count < 3; ++p) {
      const qreal inside = std::min(end, p + 1.0) - std::max(start, static_cast<qreal>(p));
      span.weights[span.count++] = static_cast<int>(inside / (end - start) * 256 + 0.5);
    }
    spans.push_back(span);
  }
  return spans;
}

// Puts `drawn` (a rectangle of the surface, copied from the bitmap's point
// `origin`) into `detail` from `twice`, the same bitmap at two pixels to
// the point, so that what the bitmap draws finer than its pixels (the
// lettered name) shows at the screen's resolution.  At two pixels to the
// point its pixels are copied as they are; at any other ratio each of the
// detail's pixels takes the pixels it covers in proportion, within the
// detail's pixels that lie wholly inside `drawn` (PutInDetail has put the
// ones on its edges).
void PutTwiceInDetail(const QImage& twice, const QRect& drawn, QPoint origin, QImage& detail) {
  const qreal ratio = detail.devicePixelRatio();
  const int left = std::max(qCeil(drawn.left() * ratio), 0);
  const int top = std::max(qCeil(drawn.top() * ratio), 0);
  const int right = std::min(qFloor((drawn.right() + 1) * ratio), detail.width());
  const int bottom = std::min(qFloor((drawn.bottom() + 1) * ratio), detail.height());
  if (left >= right || top >= bottom) return;
  const QPoint offset = origin - drawn.topLeft();
  if (ratio == 2) {
    for (int y = top; y < bottom; ++y) {
      const uchar* in =
          twice.constScanLine(y + 2 * offset.y()) + static_cast<std::size_t>(left + 2 * offset.x()) * 4;
      std::memcpy(detail.scanLine(y) + static_cast<std::size_t>(left) * 4, in,
                  static_cast<std::size_t>(right - left) * 4);
    }
    return;
  }
  const std::vector<Span> columns = Spans(left, right, ratio, offset.x(), twice.width());
  const std::vector<Span> rows = Spans(top, bottom, ratio, offset.y(), twice.height());
  for (int y = top; y < bottom; ++y) {
    const Span& row = rows[static_cast<std::size_t>(y - top)];
    auto* out = reinterpret_cast<QRgb*>(detail.scanLine(y)) + left;
    for (const Span& column : columns) {
      int red = 0, green = 0, blue = 0, total = 0;
      for (int i = 0; i < row.count; ++i) {
        const auto* in = reinterpret_cast<const QRgb*>(twice.constScanLine(row.first + i)) + column.first;
        for (int j = 0; j < column.count; ++j) {
          const int weight = row.weights[i] * column.weights[j];
          red += qRed(in[j]) * weight;
          green += qGreen(in[j]) * weight;
          blue += qBlue(in[j]) * weight;
          total += weight;
        }
      }
      if (total > 0)
        *out = qRgb((red + total / 2) / total, (green + total / 2) / total, (blue + total / 2) / total);
      ++out;
    }
  }
}

// The layer's system font: fixed pitch, black on an opaque white background.
struct SystemFont {
  static constexpr int PixelSize = 13;
  static QFont Make() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(PixelSize);
    return font;
  }
  QFont font = Make();
  QFontMetrics metrics{font};
  int ascent = metrics.ascent();
  int height = metrics.height();
};

const SystemFont& TheSystemFont() {
  // Made once, after the GUI is up, and kept to the end of the process.
  static const SystemFont* font = new SystemFont;
  return *font;
}

}  // namespace

namespace platform_gdi {

HDC AcquireContext(HDC__::Kind kind, HWND window, const QRect& clip) {
  HDC dc;
  if (freeContexts.empty()) {
    dc = new HDC__;
  } else {
    dc = freeContexts.back();
    freeContexts.pop_back();
  }
  *dc = HDC__{};
  dc->kind = kind;
  dc->live = true;
  dc->window = window;
  dc->clip = clip;
  if (kind == HDC__::Kind::Memory) dc->selected = StockBitmap();
  return dc;
}

void ReleaseContext(HDC dc) {
  if (!IsLiveContext(dc)) return;
  if (dc->selected && !dc->selected->stock) --dc->selected->selectedIn;
  dc->live = false;
  dc->selected = nullptr;
  freeContexts.push_back(dc);
  const HWND window = dc->window;
  if (!HWND__::IsLive(window)) return;
  const std::span<const QRect> sent = window->FlushDrawn();
  if (!watcher || sent.empty()) return;
  std::vector<RECT> rects;
  for (const QRect& r : sent) rects.push_back(RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  watcher->Flushed(window, rects);
}

HBITMAP NewBitmap(const QImage& image, int bitsPerPixel) {
  auto* bitmap = new HBITMAP__;
  bitmap->image = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  bitmap->bitsPerPixel = bitsPerPixel;
  liveBitmaps.insert(bitmap);
  return bitmap;
}

HBITMAP NewBitmap(const StoredPixels& pixels) {
  auto* bitmap = new HBITMAP__;
  bitmap->stored = &pixels;
  bitmap->bitsPerPixel = pixels.rows.BitsPerPixel;
  liveBitmaps.insert(bitmap);
  return bitmap;
}

void NoteLoaded(HBITMAP bitmap, const char* name) {
  if (watcher) watcher->Loaded(bitmap, name);
}

}  // namespace platform_gdi

namespace platform_gdi_events {
Watcher* SetWatcher(Watcher* installed) { return std::exchange(watcher, installed); }
}  // namespace platform_gdi_events

HDC GetDC(HWND window) {
  using platform_gdi::AcquireContext;
  if (!window) return AcquireContext(HDC__::Kind::Screen, nullptr, QRect());
  if (!HWND__::IsLive(window)) return nullptr;
  return AcquireContext(HDC__::Kind::Window, window, window->Surface().rect());
}

int ReleaseDC(HWND, HDC dc) {
  if (!IsLiveContext(dc) || (dc->kind != HDC__::Kind::Window && dc->kind != HDC__::Kind::Screen)) {
    return 0;
  }
  platform_gdi::ReleaseContext(dc);
  return 1;
}

HDC CreateCompatibleDC(HDC dc) {
  if (dc && !IsLiveContext(dc)) return nullptr;
  return platform_gdi::AcquireContext(HDC__::Kind::Memory, nullptr, QRect());
}

BOOL DeleteDC(HDC dc) {
  if (!IsLiveContext(dc) || dc->kind != HDC__::Kind::Memory) return FALSE;
  platform_gdi::ReleaseContext(dc);
  return TRUE;
}

int GetMapMode(HDC dc) { return IsLiveContext(dc) ? dc->mapMode : 0; }

// Only MM_TEXT, one logical unit to the pixel, is offered.
int SetMapMode(HDC dc, int mode) {
  if (!IsLiveContext(dc) || mode != MM_TEXT) return 0;
  const int previous = dc->mapMode;
  dc->mapMode = mode;
  return previous;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!IsLiveContext(dc) || dc->kind != HDC__::Kind::Memory) return nullptr;
  if (!IsLiveBitmap(object)) return nullptr;
  auto* bitmap = static_cast<HBITMAP>(object);
  HBITMAP previous = dc->selected;
  if (bitmap == previous) return previous;
  // A bitmap is selected into one memory context at a time.
  if (!bitmap->stock && bitmap->selectedIn > 0) return nullptr;
  if (!previous->stock) --previous->selectedIn;
  if (!bitmap->stock) ++bitmap->selectedIn;
  dc->selected = bitmap;
  return previous;
}

int GetObject(HGDIOBJ object, int size, void* out) {
  if (!IsLiveBitmap(object)) return 0;
  if (!out) return static_cast<int>(sizeof(BITMAP));
  const auto* bitmap = static_cast<HBITMAP>(object);
  const QSize pixels = bitmap->Size();
  const BITMAP record{pixels.width(), pixels.height(), static_cast<BYTE>(bitmap->bitsPerPixel)};
  const int stored = std::clamp(size, 0, static_cast<int>(sizeof(BITMAP)));
  std::memcpy(out, &record, static_cast<std::size_t>(stored));
  return stored;
}

// MM_TEXT only: device and logical units are the same.
BOOL DPtoLP(HDC dc, POINT*, int) { return IsLiveContext(dc) ? TRUE : FALSE; }

BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop) {
  if (!IsLiveContext(target) || !IsLiveContext(source) || rop != SRCCOPY) return FALSE;
  // Copies are at natural size only: the program never scales a bitmap.
  if (width <= 0 || height <= 0 || width != sourceWidth || height != sourceHeight) return FALSE;
  const CopySource from = SourceOf(source);
  const DrawTarget to = TargetOf(target);
  // The screen's context, and a context without a bitmap, show nothing.
  if (!to.image || from.Empty() || to.image->isNull()) return TRUE;
  const QRect drawn = CopyRows(from, QRect(sourceX, sourceY, width, height), to, QPoint(x, y));
  if (to.detail) {
    // A bitmap the program carries at two pixels to the point is drawn
    // from those pixels; any other is enlarged from the surface.
    const QImage* twice = from.stored ? TwiceOf(*from.stored) : nullptr;
    if (twice == nullptr || to.detail->devicePixelRatio() != 2) PutInDetail(*to.image, drawn, *to.detail);
    if (twice != nullptr && !drawn.isEmpty())
      PutTwiceInDetail(*twice, drawn, drawn.topLeft() - QPoint(x - sourceX, y - sourceY), *to.detail);
  }
  NoteDrawn(to, drawn);
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
  if (!IsLiveContext(dc) || (count > 0 && !text)) return FALSE;
  if (count <= 0) return TRUE;
  const DrawTarget to = TargetOf(dc);
  if (!to.image || to.image->isNull()) return TRUE;
  const QString shown = platform_text::ToQString(std::string_view(text, static_cast<std::size_t>(count)));
  const SystemFont& font = TheSystemFont();
  const QRect box(x, y, font.metrics.horizontalAdvance(shown), font.height);
  // The same text on the surface and, where the window has one, at the
  // screen's resolution on its detail: there the glyphs are drawn with
  // that many more pixels, not enlarged.
  for (QImage* image : {to.image, to.detail}) {
    if (image == nullptr) continue;
    QPainter painter(image);
    painter.setClipRect(to.clip);
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.setFont(font.font);
    painter.drawText(x, y + font.ascent, shown);
  }
  NoteDrawn(to, box & to.clip);
  return TRUE;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!IsLiveBitmap(object)) return FALSE;
  auto* bitmap = static_cast<HBITMAP>(object);
  if (bitmap->stock) return TRUE;
  // A bitmap still selected into a memory context stays.
  if (bitmap->selectedIn > 0) return FALSE;
  if (watcher) watcher->Deleted(bitmap);
  liveBitmaps.erase(object);
  delete bitmap;
  return TRUE;
}
