// Drawing calls.
//
// Each window's client area is a persistent surface.  The context of a
// paint is clipped to the region being repainted; GetDC gives an unclipped
// context of the client area (of the screen for window 0).  Only what is
// drawn reaches the screen.
#pragma once

#include "platform/types.h"

struct BITMAP {
  int bmWidth;
  int bmHeight;
  BYTE bmBitsPixel;  // the depth of the bitmap as stored
};

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int GetMapMode(HDC dc);
int SetMapMode(HDC dc, int mode);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Fills `out` (a BITMAP for a bitmap) and returns the bytes stored, 0 on failure.
int GetObject(HGDIOBJ object, int size, void* out);
BOOL DPtoLP(HDC dc, POINT* points, int count);
// Copies at natural size only: FALSE, and nothing drawn, when the source's
// size differs from the target's.
BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// Draws `count` bytes of Windows-1252 text, black on opaque white, in the
// layer's system font, with its top-left corner at (x, y).
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
BOOL DeleteObject(HGDIOBJ object);
