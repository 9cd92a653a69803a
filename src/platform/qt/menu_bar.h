// Inside the layer: a window's menu bar built from a menu template.
#pragma once

#include <QMenuBar>

#include "platform/resource.h"

// Builds the menu bar of `window` from `menu`: one popup for each of the
// template's popups, "&" marking mnemonics (Alt+letter opens a popup).
// A popup flagged MF_HELP and those after it sit at the bar's right end.
// A popup about to open sends WM_INITMENUPOPUP to the window; choosing an
// item sends WM_COMMAND with its id, once the menu has closed.
QMenuBar* BuildMenuBar(const MenuTemplate& menu, HWND window, QWidget* parent);
