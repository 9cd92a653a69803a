#include "platform/entry.h"
#include "platform/framework.h"

// placeholder: an empty window of the layer until the program proper exists.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* lpCmdLine, int nCmdShow) {
  TApplication app("Lexmora", hInstance, hPrevInstance, lpCmdLine, nCmdShow);
  app.Run();
  return app.Status;
}
