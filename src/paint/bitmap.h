// One bitmap of the program's resources, drawn at its natural size.
#pragma once

#include "platform/types.h"

class Bitmap {
 public:
  Bitmap(HINSTANCE hInstance, const char* name);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // Width (x) and height (y), in logical units of hDC.
  POINT GetSize(HDC hDC);
  // Draws the whole bitmap with its top-left corner at (xStart, yStart).
  void Display(HDC hDC, int xStart, int yStart);

  HANDLE hBitmap;
};

// Seams for tests, which the program never sets: when set, BitmapLoaded is
// called with each Bitmap and its resource name once the Bitmap has loaded
// it, and BitmapReleased just before the Bitmap releases its handle.
namespace paint_testing {
inline void (*BitmapLoaded)(const Bitmap& bitmap, const char* name) = nullptr;
inline void (*BitmapReleased)(const Bitmap& bitmap) = nullptr;
}
