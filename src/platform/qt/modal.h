// Inside the layer: running a Qt dialog as one of the program's modals.
#pragma once

#include "platform/modal_watch.h"

class QDialog;
class QWidget;

// Runs `dialog` modally in a nested event loop (timers keep firing) and
// returns its result.
int RunModal(QDialog& dialog, const platform_testing::ModalShowing& showing);

// A message box on `owner` (or none): its text, caption and one OK button.
int ShowMessageBox(QWidget* owner, const char* text, const char* caption, bool exclamation);
