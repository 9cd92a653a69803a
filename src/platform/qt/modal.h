// Inside the layer: running a Qt dialog as one of the program's modals.
#pragma once

#include <memory>

#include "platform/modal_watch.h"

class QDialog;
class QWidget;

// Deletes a dialog that has been run and closed.  On Wayland with Qt 6.4.x
// the dialog is hidden at once and deleted a while later from the event
// loop (if nothing has deleted it by then); elsewhere it is deleted at once.
struct ClosedDialogDeleter {
  void operator()(QDialog* dialog) const;
};
// A dialog the layer makes, runs and then lets go of.
template <class Dialog>
using ModalDialog = std::unique_ptr<Dialog, ClosedDialogDeleter>;

// Runs `dialog` modally in a nested event loop (timers keep firing) and
// returns its result.
int RunModal(QDialog& dialog, const platform_testing::ModalShowing& showing);

// A message box on `owner` (or none): its text, caption and one OK button.
int ShowMessageBox(QWidget* owner, const char* text, const char* caption, bool exclamation);
