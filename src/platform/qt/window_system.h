// Inside the layer: which window system Qt runs on, for the few things that
// differ between them.
#pragma once

#include <QGuiApplication>

inline bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
inline bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// The Qt versions on which the workarounds that reach into Qt's internals
// were checked (Debian 12's Qt 6.4.2); for any other Qt they are left out and
// the plain path is taken (see docs/desktops.md, "Workarounds").
#define LEXMORA_QT_INTERNALS_CHECKED \
  (QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0))
