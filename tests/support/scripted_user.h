// A scripted user for modal dialogs and message boxes.
//
// A test queues answers in the order the modals will appear; each modal the
// program shows takes the next answer and is driven through the real Qt
// dialog (typing into its entry, pressing its buttons).  Every modal shown
// is logged.  A modal with no answer left fails the test at once: the
// process prints what was shown and exits with a failure, so nothing hangs.
//
// Texts are the program's Windows-1252 bytes.
#pragma once

#include <string>
#include <vector>

namespace support {

enum class ModalKind { MessageBox, InputDialog, FileDialog, Dialog };

struct ModalRecord {
  ModalKind kind;
  std::string caption;
  std::string text;         // a message box's text, an input dialog's prompt
  std::string initial;      // the entry field's starting text (input and file dialogs)
  bool exclamation = false; // a message box with the exclamation icon
  bool hasOwner = false;    // a message box with an owner window
  std::string templateName; // a dialog's template name, or its number as text
  int result = 0;           // what the modal returned
};

class ScriptedUser {
 public:
  ScriptedUser();   // starts answering modals
  ~ScriptedUser();  // stops; the test fails if answers are left over

  // Input dialog: replace the entry's text by typing `text`, then press OK.
  ScriptedUser& TypeAndOk(const std::string& text);
  // Press OK as the modal stands (message box, input dialog, About dialog).
  ScriptedUser& PressOk();
  // Press Cancel (input and file dialogs) or close the dialog.
  ScriptedUser& PressCancel();
  // File dialog: type `path` into the file-name field and press OK.
  ScriptedUser& ChoosePath(const std::string& path);

  const std::vector<ModalRecord>& Log() const;
  // Answers not yet used.
  std::size_t Pending() const;
};

}  // namespace support
