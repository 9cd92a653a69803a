// Inside the layer: the steps every dialog object takes to show its dialog.
#pragma once

#include <string>

#include "platform/dialogs.h"
#include "platform/modal_watch.h"
#include "platform/resource.h"

class QDialog;
class QWidget;

// A dialog object's showing: the template its module has under its
// TemplateName, and the window of its parent that owns the dialog.
struct DialogRun {
  // Finds them.  When the module has no such template, a message box says
  // so and `layout` is null: there is nothing to show.
  explicit DialogRun(const TDialog& object);

  // Runs `dialog`, made on `layout` and `owner`, modally and returns its
  // result; it is announced as a modal of `kind` with this caption, text
  // and initial entry (see platform/modal_watch.h).
  int Run(QDialog& dialog, platform_testing::ModalKind kind, const std::string& caption,
          const std::string& text = "", const std::string& initial = "") const;

  HINSTANCE instance;  // the object's module's
  const DialogTemplate* layout;
  QWidget* owner;  // or null
  std::string templateName;
};

// The application's name, which the dialogs' message boxes carry.
const char* ApplicationName();
