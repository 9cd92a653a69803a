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
