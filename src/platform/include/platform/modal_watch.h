// A seam for tests: every modal the layer shows (message boxes and dialogs)
// is announced to the installed watcher once it is on screen, and again when
// it has closed.  The program never installs one; the test library
// installs one that ends the process when no test answers a modal.
#pragma once

#include <string>

class QDialog;

namespace platform_testing {

enum class ModalKind { MessageBox, InputDialog, FileDialog, Dialog };

struct ModalShowing {
  ModalKind kind;
  std::string caption;       // Windows-1252, as the program gave it
  std::string text;          // a message box's text, an input dialog's prompt
  std::string initial;       // the entry field's starting text
  bool exclamation = false;  // a message box with the exclamation icon
  bool hasOwner = false;     // shown on an owner window
  std::string templateName;  // a dialog's template name, or its number as text
};

class ModalWatcher {
 public:
  virtual ~ModalWatcher() = default;
  // The modal is on screen and running; `modal` is the real Qt dialog.
  virtual void Shown(const ModalShowing& showing, QDialog& modal) = 0;
  // The modal has closed with `result`.
  virtual void Closed(int result) = 0;
};

// Installs `watcher` (null removes it); returns the one installed before.
ModalWatcher* SetModalWatcher(ModalWatcher* watcher);

}  // namespace platform_testing
