/*
 * Builds the application object on the stack, runs it, and returns its Status as the exit code.
 */
#include "platform/entry.h"
#include "window/app/tarnwick_app.h"

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow) {
  TTarnwickApp TarnwickApp("Lexmora", hInstance, hPrevInstance, lpCmdLine, nCmdShow);
  TarnwickApp.Run();
  return TarnwickApp.Status;
}
