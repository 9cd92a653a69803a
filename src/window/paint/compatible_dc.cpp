/*
 * Ties a memory context to one object, copying hDC's mapping mode, because a fresh one starts in
 * MM_TEXT.
 */
#include "window/paint/compatible_dc.h"

#include "platform/gdi.h"

CompatibleDC::CompatibleDC(HDC hDC) : hDCMem(CreateCompatibleDC(hDC)) { SetMapMode(hDCMem, GetMapMode(hDC)); }

CompatibleDC::~CompatibleDC() { DeleteDC(hDCMem); }
