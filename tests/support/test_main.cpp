// The main of every test program: a GUI application on Qt's offscreen
// platform, so that windows, dialogs and timers work without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/unanswered_modal.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  support::EndProcessOnUnansweredModals();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
