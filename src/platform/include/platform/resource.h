// The shapes of the program's resources.
//
// Bitmaps and icons are files compiled into the binary: every file
// resources/bitmaps/NAME.BMP is the bitmap resource NAME, every file
// resources/icons/NAME.ICO the icon resource NAME.  Menus and dialog
// templates are the declarative tables below: a module's instance handle
// carries them (see HINSTANCE__).  All names match without regard to case.
#pragma once

#include <span>

#include "platform/types.h"

struct MenuItemTemplate {
  const char* Text;  // "&" marks the mnemonic; null for a separator
  UINT Id;
  UINT Flags;  // MF_STRING, MF_SEPARATOR, MF_HELP
};

struct PopupTemplate {
  const char* Text;
  UINT Flags;
  std::span<const MenuItemTemplate> Items;
};

struct MenuTemplate {
  const char* Name;
  std::span<const PopupTemplate> Popups;
};

enum class ControlClass { Button, Edit, Static, ListBox };

// Positions and sizes in dialog units.
struct DialogItemTemplate {
  ControlClass Class;
  DWORD Style;       // control style bits | WS_TABSTOP, WS_GROUP, WS_BORDER, ...
  int Id;            // -1 for a control the program never addresses
  const char* Text;  // for an SS_ICON control, the icon's name
  int X;
  int Y;
  int CX;
  int CY;
};

struct DialogTemplate {
  const char* Name;  // the template's name, or null when it has a number
  int Number;        // the template's number, or 0 when it has a name
  DWORD Style;       // WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME, ...
  int X;
  int Y;
  int CX;
  int CY;
  const char* Caption;
  const char* FontName;  // null for the system font
  int PointSize;
  std::span<const DialogItemTemplate> Items;
};

struct ResourceScript {
  std::span<const MenuTemplate> Menus;
  std::span<const DialogTemplate> Dialogs;
};

// What a module's instance handle stands for: its menus and dialog
// templates.  The program's own module is ProgramInstance() (platform/entry.h).
struct HINSTANCE__ {
  ResourceScript Resources;
};

// Looks a template of `instance` up by name (case ignored) or by
// MakeIntResource number; null when there is no instance or no such template.
const MenuTemplate* FindMenuTemplate(HINSTANCE instance, const char* name);
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, const char* name);
