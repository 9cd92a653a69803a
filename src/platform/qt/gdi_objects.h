// Inside the layer: what bitmap, icon, cursor and drawing-context handles
// stand for.
#pragma once

#include <QIcon>
#include <QImage>
#include <QRect>
#include <QStringList>

#include <vector>

#include "platform/dib.h"
#include "platform/gdi.h"

// A loaded bitmap's pixels as its resource stores them, read in place, and
// its colour table in the surfaces' format.  Kept to the end of the process.
struct StoredPixels {
  DibRows rows;
  std::vector<QRgb> colours;
  // Where the resource holding the same bitmap at two pixels to the point
  // would be: the program may carry none.
  QString twicePath;
};

struct HBITMAP__ {
  // A loaded bitmap that nothing has drawn into: its stored pixels, turned
  // into the surfaces' format row by row as they are copied, so that the
  // artwork takes no memory beyond the program's image.  Null otherwise.
  const StoredPixels* stored = nullptr;
  // Any other bitmap's pixels, in the surfaces' format, so that copying is
  // a plain copy of rows.
  QImage image;
  int bitsPerPixel = 0;  // the depth of the bitmap as stored
  int selectedIn = 0;    // memory contexts it is selected into
  bool stock = false;    // the default bitmap of a new memory context

  QSize Size() const { return stored ? QSize(stored->rows.Width, stored->rows.Height) : image.size(); }
};

struct HICON__ {
  QIcon icon;  // as its resource has it
  // Pictures of the same icon at other sizes, files read only when a window
  // first offers the desktop every size (see HWND__).
  QStringList otherSizes;
};

struct HCURSOR__ {
  Qt::CursorShape shape;
};

struct HDC__ {
  enum class Kind { Screen, Window, Paint, Memory };
  Kind kind = Kind::Screen;
  bool live = false;
  HWND window = nullptr;       // Window and Paint contexts
  QRect clip;                  // what drawing is limited to, in pixels
  HBITMAP selected = nullptr;  // Memory contexts
  int mapMode = MM_TEXT;
};

namespace platform_gdi {

// A context from the layer's pool (no allocation once the pool has grown).
HDC AcquireContext(HDC__::Kind kind, HWND window, const QRect& clip);
// Gives `dc` back to the pool; what a window's context drew goes to the
// screen, and the watcher (platform/gdi_events.h), if any, is told of it.
void ReleaseContext(HDC dc);
// Takes ownership of a new bitmap with these pixels.
HBITMAP NewBitmap(const QImage& image, int bitsPerPixel);
// A new bitmap of the stored pixels of a resource, read where they lie.
HBITMAP NewBitmap(const StoredPixels& pixels);
// Tells the watcher (platform/gdi_events.h), if any, that LoadBitmap made
// `bitmap` from the resource `name`.
void NoteLoaded(HBITMAP bitmap, const char* name);

}  // namespace platform_gdi
