/*
 * Creates the main window, without a parent, and stores it in MainWindow.
 */
#include "app/tarnwick_app.h"

#include "app/tarnwick_window.h"

void TTarnwickApp::InitMainWindow() { MainWindow = new TTarnwickWindow(nullptr, "Lexmora"); }
