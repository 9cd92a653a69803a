// A memory drawing context for the length of one drawing.
#pragma once

#include "platform/types.h"

class CompatibleDC {
 public:
  // A memory context compatible with hDC, in hDC's mapping mode.
  explicit CompatibleDC(HDC hDC);
  ~CompatibleDC();
  CompatibleDC(const CompatibleDC&) = delete;
  CompatibleDC& operator=(const CompatibleDC&) = delete;

  HDC Get_hDCMem() { return hDCMem; }

 private:
  HDC hDCMem;
};
