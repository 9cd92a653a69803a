// The application framework: the application object and its message loop,
// window objects with routing tables, and modal dialogs.
//
// Messages reach a window one at a time, in arrival order, on the one GUI
// thread.  TWindowsObject::Dispatch looks the message up in the window's
// routing table (a window message under its own value, a menu command under
// CM_FIRST plus its id) and calls the handler it finds; every other message
// goes to DefWndProc, the default handling (which, for WM_PAINT, opens the
// paint, calls Paint and closes it).
#pragma once

#include <cstddef>

#include "platform/types.h"

class TApplication;
class TWindowsObject;

struct TMessage {
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
  LONG Result;
};

struct PAINTSTRUCT {
  HDC hdc;
};

struct WNDCLASS {
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  const char* lpszClassName;
};

// A module: a name, the instance handle its resources are found by, and the
// running of modal dialogs.  The command line is taken and not kept: the
// program reads none.
class TModule {
 public:
  TModule(const char* AName, HINSTANCE AnInstance, const char* ACmdLine);
  virtual ~TModule();

  // Runs ADialog modally, as a dialog of this module when it has none of
  // its own, disposes of it and returns its result (IDCANCEL when the
  // dialog could not be run).
  int ExecDialog(TWindowsObject* ADialog);

  const char* Name;
  HINSTANCE hInstance;
  int Status = 0;
};

// The application: InitMainWindow makes the main window, Run creates and
// shows it, runs the message loop until it has been destroyed, then deletes
// the window object.  Status is 0 after a normal run, StatusNoMainWindow
// when there was no main window to run.  The previous instance is taken and
// not kept: a second copy of the program runs beside the first.
class TApplication : public TModule {
 public:
  TApplication(const char* AName, HINSTANCE AnInstance, HINSTANCE APrevInstance, const char* ACmdLine,
               int ACmdShow);
  ~TApplication() override;

  virtual void InitMainWindow();
  virtual void Run();

  TWindowsObject* MainWindow = nullptr;
  int nCmdShow;
};

constexpr int StatusNoMainWindow = 1;

// The application object of this process (the one most recently made).
TApplication* GetApplicationObject();

class TWindowsObject {
 public:
  explicit TWindowsObject(TWindowsObject* AParent, TModule* AModule = nullptr);
  virtual ~TWindowsObject();
  TWindowsObject(const TWindowsObject&) = delete;
  TWindowsObject& operator=(const TWindowsObject&) = delete;

  TApplication* GetApplication() const;
  TModule* GetModule() const;

  // Creates the window from the object's attributes, then calls
  // SetupWindow; returns FALSE when it could not be created.  Run does this
  // for the main window; tests may do it directly.
  virtual BOOL Create();
  // Called once the window exists, before it is shown.
  virtual void SetupWindow();
  // Closes the window: it is destroyed (WM_DESTROY reaches it first) and
  // HWindow goes back to 0.  For the main window this ends the message loop
  // and Run deletes the window object; other window objects stay with
  // whoever made them.
  virtual void CloseWindow();

  // Routes one message (see above).
  void Dispatch(TMessage& Msg);
  virtual void DefWndProc(TMessage& Msg);

  HWND HWindow = 0;
  TWindowsObject* Parent;
  const char* Title = nullptr;

 protected:
  // Finds `key` in the window's routing table and runs its handler; returns
  // false when the table has no entry for it.
  virtual bool RouteMessage(UINT key, TMessage& Msg);

 private:
  friend class TModule;  // ExecDialog gives a dialog of no module its own
  TModule* Module;
};

// One line of a routing table: a message value, or CM_FIRST plus a menu
// command id, and the member that handles it.
template <class Window>
struct TResponseEntry {
  UINT Message;
  void (Window::*Handler)(TMessage&);
};

// Looks `key` up in `table` and runs the handler it names on `window`.
template <class Window, std::size_t N>
bool RouteThrough(Window& window, const TResponseEntry<Window> (&table)[N], UINT key, TMessage& Msg) {
  for (const TResponseEntry<Window>& entry : table) {
    if (entry.Message == key) {
      (window.*entry.Handler)(Msg);
      return true;
    }
  }
  return false;
}

struct TWindowAttr {
  DWORD Style;
  int X;
  int Y;
  // The outer size, frame, caption and menu bar included.
  int W;
  int H;
  const char* Menu;
};

// The client area a window of this style, outer size and menu gets, by
// fixed frame metrics: the outer size less a border of 1 pixel on each side
// when the style has one, a caption of 20 when it has WS_CAPTION and a menu
// bar of 18 when the window has a menu.
struct ClientSize {
  int Width;
  int Height;
};
ClientSize ClientSizeFor(DWORD style, int outerWidth, int outerHeight, bool hasMenu);

class TWindow : public TWindowsObject {
 public:
  // An overlapped window (WS_OVERLAPPEDWINDOW) at a position and size of the
  // window system's choosing; it has no HWindow until created.
  TWindow(TWindowsObject* AParent, const char* ATitle, TModule* AModule = nullptr);
  ~TWindow() override;

  // The window is created with the menu resource of that name.
  BOOL AssignMenu(const char* MenuName);
  virtual const char* GetClassName();
  // Fills the class record with the defaults: the arrow cursor, the
  // module's instance, the class name.
  virtual void GetWindowClass(WNDCLASS& AWndClass);
  // Called for every paint request between opening and closing the paint.
  virtual void Paint(HDC PaintDC, PAINTSTRUCT& PaintInfo);

  // Creates the window: the outer size Attr.W x Attr.H (400 x 300 when
  // Attr.W is CW_USEDEFAULT) less the frame metrics of ClientSizeFor is the
  // client area, the menu bar sits above it.
  BOOL Create() override;
  // Default handling: WM_PAINT opens the paint, calls Paint and closes it;
  // WM_CLOSE closes the window.
  void DefWndProc(TMessage& Msg) override;

  TWindowAttr Attr;
};
