// Inside the layer: which window system Qt runs on, for the few things that
// differ between them.
#pragma once

#include <QGuiApplication>

inline bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
inline bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
