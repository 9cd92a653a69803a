// Inside the layer: the Qt side of a window handle, for the parts of the
// layer that need it (dialogs and message boxes take it as their parent).
#pragma once

#include <QWidget>

#include "platform/types.h"

// The top-level Qt widget of `window`, or null for 0 or a window not created.
QWidget* TopLevelWidgetOf(HWND window);
