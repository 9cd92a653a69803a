#include "window/paint/bitmap.h"

#include "platform/gdi.h"
#include "platform/user.h"
#include "window/paint/compatible_dc.h"

Bitmap::Bitmap(HINSTANCE hInstance, const char* name) : hBitmap(LoadBitmap(hInstance, name)) {}

Bitmap::~Bitmap() { DeleteObject(hBitmap); }

// A bitmap that could not be loaded has no description: it measures 0 x 0
// and so draws nothing.
POINT Bitmap::GetSize(HDC hDC) {
  BITMAP bm{};
  GetObject(hBitmap, sizeof(BITMAP), &bm);
  POINT ptSize{bm.bmWidth, bm.bmHeight};
  DPtoLP(hDC, &ptSize, 1);
  return ptSize;
}

void Bitmap::Display(HDC hDC, int xStart, int yStart) {
  CompatibleDC MemoryDC(hDC);
  HDC hDCMem = MemoryDC.Get_hDCMem();
  SelectObject(hDCMem, hBitmap);
  POINT ptSize = GetSize(hDC);
  POINT ptOrigin{0, 0};
  DPtoLP(hDCMem, &ptOrigin, 1);
  StretchBlt(hDC, xStart, yStart, ptSize.x, ptSize.y, hDCMem, ptOrigin.x, ptOrigin.y, ptSize.x, ptSize.y,
             SRCCOPY);
}
