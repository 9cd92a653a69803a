// Inside the layer: the client areas' interfaces for Qt's accessibility,
// which describe each client area through the parts its program exposed.
#pragma once

namespace platform_accessible {

// Makes Qt describe every client area by its window's parts; the first call
// does it, later ones nothing.
void InstallClientInterfaces();

}  // namespace platform_accessible
