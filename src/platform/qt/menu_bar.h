// Inside the layer: a window's menu bar built from a menu template.
#pragma once

#include <QMenuBar>
#include <functional>

#include "platform/resource.h"

// Builds a window's menu bar from `menu`: one popup for each of the
// template's popups, "&" marking mnemonics (Alt+letter opens a popup).
// A popup flagged MF_HELP and those after it sit at the bar's right end.
// A popup about to open hands WM_INITMENUPOPUP to `send`; choosing an item
// hands it WM_COMMAND with its id, once the menu has closed.
QMenuBar* BuildMenuBar(const MenuTemplate& menu, QWidget* parent,
                       std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> send);
