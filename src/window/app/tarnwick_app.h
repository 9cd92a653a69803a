// The application object: it makes the one main window.
#pragma once

#include "platform/framework.h"

class TTarnwickApp : public TApplication {
 public:
  using TApplication::TApplication;
  void InitMainWindow() override;
};
