/*
 * Creates the main window without a parent and leaves it in MainWindow, where MainWindowHandle
 * looks for it.
 */
#include "window/app/tarnwick_app.h"

#include "window/app/tarnwick_window.h"

void TTarnwickApp::InitMainWindow() { MainWindow = new TTarnwickWindow(nullptr, "Lexmora"); }
