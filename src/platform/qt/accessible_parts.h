// Inside the layer: the client areas' interfaces for Qt's accessibility,
// which describe each client area through the parts its program exposed.
#pragma once

#include "platform/types.h"

namespace platform_accessible {

// Makes Qt describe every client area by its window's parts; the first call
// does it, later ones nothing.
void InstallClientInterfaces();
// The window is going away: its parts leave the tools' view.
void Withdraw(HWND window);

}  // namespace platform_accessible
