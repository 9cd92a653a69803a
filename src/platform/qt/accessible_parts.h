// Inside the layer: the one accessibility factory, which describes the
// client areas by their windows' parts, the windows as frames, and every
// widget that is platform_accessible::SelfDescribing by itself.
#pragma once

namespace platform_accessible {

// Installs the factory; the first call does it, later ones nothing.  Each
// place that makes a widget of the layer's own kinds calls it first.
void InstallInterfaces();

}  // namespace platform_accessible
