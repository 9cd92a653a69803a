// A scripted user for modal dialogs and message boxes.
//
// A test queues answers in the order the modals will appear; each modal the
// program shows takes the next answer and is driven through the real Qt
// dialog (typing into its entry, pressing its buttons).  A modal that is
// still open after its answer (a file dialog that entered a directory, say)
// takes the next answer too.  Every modal shown is logged.  A modal with no
// answer left fails the test at once: the process prints what was shown and
// exits with a failure, so nothing hangs.
//
// Texts are the program's Windows-1252 bytes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/modal_watch.h"

class QDialog;
class QString;
class QWidget;

namespace support {

using ModalKind = platform_testing::ModalKind;

struct ModalRecord {
  ModalKind kind;
  std::string caption;
  std::string text;          // a message box's text, an input dialog's prompt
  std::string initial;       // the entry field's starting text (input and file dialogs)
  bool exclamation = false;  // a message box with the exclamation icon
  bool hasOwner = false;     // a message box with an owner window
  std::string templateName;  // a dialog's template name, or its number as text
  int result = 0;            // what the modal returned
};

class ScriptedUser {
 public:
  ScriptedUser();   // starts answering modals
  ~ScriptedUser();  // stops; the test fails if answers are left over
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  // Input dialog: replace the entry's text by typing `text`, then press OK.
  ScriptedUser& TypeAndOk(const std::string& text);
  // Press OK as the modal stands (message box, input dialog, About dialog).
  ScriptedUser& PressOk();
  // Press Cancel (input and file dialogs) or close the dialog.
  ScriptedUser& PressCancel();
  // File dialog: type `path` into the file-name field and press OK.
  ScriptedUser& ChoosePath(const std::string& path);
  // Leave the modal open for `milliseconds` of real time before its next
  // answer (timers keep running meanwhile).
  ScriptedUser& Linger(int milliseconds);
  // Do `action` to the open modal's Qt dialog, for tests of the dialogs
  // themselves.
  ScriptedUser& Act(std::function<void(QDialog&)> action);
  // For a modal that finds no answer queued: `decide` is called with the
  // modal as logged and queues its answers, so that a test can answer what
  // it sees instead of what it foretold.  Without it, or when it queues
  // nothing, the modal fails the test as above.
  ScriptedUser& OtherwiseAnswer(std::function<void(const ModalRecord&)> decide);

  const std::vector<ModalRecord>& Log() const;
  // Answers not yet used.
  std::size_t Pending() const;
  // Forgets the answers not yet used, for a test that offers an answer to a
  // modal that may not come.
  void DropPending();

 private:
  class Watcher;
  std::unique_ptr<Watcher> watcher_;
};

// Replaces the text of `entry` by typing `text` (Windows-1252) key by key,
// as the keyboard would.
void TypeInto(QWidget& entry, const std::string& text);
// Types `keys` at the entry's cursor, key by key; any character the
// keyboard offers, also those outside Windows-1252.
void TypeKeys(QWidget& entry, const QString& keys);
// Pastes `text` at the entry's cursor (over its selection) with Ctrl+V.
void Paste(QWidget& entry, const QString& text);

}  // namespace support
