// A private desktop with the real program running on it, driven as a person
// would: pointer and keys through xdotool, the screen read back with
// ImageMagick's import.  Every wait has a deadline; nothing hangs.
//
// The desktops, each started and stopped by the session itself:
// - a bare X server (Xvfb) with no window manager;
// - Xvfb with a window manager: openbox, xfwm4 (Xfce), mutter (GNOME) or
//   kwin (KDE);
// - a Wayland compositor in a window of its own on Xvfb, with the program on
//   Qt's Wayland platform: weston, mutter or kwin.  xdotool's pointer and
//   keys reach the program through the compositor's window; the program's
//   windows, their titles, parents, sizes and the keyboard focus are read
//   from its Wayland protocol log (WAYLAND_DEBUG), since X knows nothing of
//   them, and where they are from the screen.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e {

enum class Desktop { BareX, Openbox, Weston, Xfwm4, MutterX11, MutterWayland, KwinX11, KwinWayland };
// "BareX", "Openbox", "Weston", ...: for test names.
const char* DesktopName(Desktop desktop);
// True for the desktops on which the program runs on Qt's Wayland platform.
bool IsWayland(Desktop desktop);

// What is missing to run these tests on `desktop` ("" when nothing is).
std::string MissingTools(Desktop desktop = Desktop::BareX);

struct Screen {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const;  // 0xRRGGBB
};

struct Geometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class DesktopSession {
 public:
  // Starts Xvfb on one of the displays kept for these sessions, waiting for
  // one of them to be free, then the desktop's window manager or
  // compositor.
  explicit DesktopSession(Desktop desktop = Desktop::BareX);
  // Stops the program (if it still runs), the desktop and the display.
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  bool Ready() const { return ready_; }
  Desktop Kind() const { return desktop_; }
  const std::string& Display() const { return display_; }
  // The session's private runtime directory and, on weston, the name of the
  // compositor's socket in it ("" elsewhere).
  const std::string& RuntimeDir() const { return runtimeDir_; }
  const std::string& WaylandSocket() const { return socket_; }

  // Starts `program` in the current directory; returns the time from the
  // start to the window's appearing, or nothing when it did not appear
  // within 15 s (under openbox, of either of two starts).
  std::optional<std::chrono::milliseconds> StartProgram(const std::string& program);
  // Starts `program` in the current directory without waiting for its
  // window; its process id, or -1.
  pid_t LaunchProgram(const std::string& program);
  // Stops the program if it still runs.
  void StopProgram();
  // The program's shown top-level window of that title, or "" when there
  // is none.
  std::string FindWindow(const std::string& name, std::chrono::milliseconds within) const;
  // Where a window is on the screen (its frame left out, on X); on Wayland,
  // where no one says where a window is, as it is seen on the screen, by
  // the frame the layer draws, once it has been drawn (within 5 s).
  std::optional<Geometry> GeometryOf(const std::string& window) const;
  // True when the program ended within the time; its exit status in *status.
  bool WaitForExit(std::chrono::milliseconds within, int* status = nullptr);
  pid_t ProgramPid() const { return program_; }

  // xdotool with these arguments, on this display; true when it succeeded.
  bool XDoTool(const std::string& arguments) const;
  // Moves the pointer there, as far as the program can tell.
  void MovePointer(int x, int y) const;
  void Click(int x, int y, std::chrono::milliseconds held) const;
  // A click with no hold: press and release sent together, as assistive
  // tools and remote desktops send them.
  void InstantClick(int x, int y) const;
  void Type(const std::string& text) const;
  void Key(const std::string& keys) const;
  // Presses `keys` ("alt+f": Alt, then F) and keeps them down; KeyUp lets
  // them go.
  void KeyDown(const std::string& keys) const;
  void KeyUp(const std::string& keys) const;

  // The ids of the windows shown now, and of the window with the keyboard.
  std::set<std::string> VisibleWindows() const;
  std::string FocusedWindow() const;
  // Waits for a window not in `known` to be shown and take the keyboard, as
  // a modal dialog or message box does; returns its id, or "".
  std::string WaitForModal(const std::set<std::string>& known, std::chrono::milliseconds within) const;

  // Waits for a menu to pop up: a window not among `before` (X), a popup
  // surface (weston).  False when none came within the time.
  bool WaitForPopup(const std::set<std::string>& before, std::chrono::milliseconds within) const;
  // Waits for the program's menu to close, or the program to end; false
  // when it is still up.  Only weston tells a closed menu apart from a
  // window the menu's item opened: elsewhere this is true at once.
  bool WaitForPopupGone(std::chrono::milliseconds within) const;
  // The window `window` is transient for ("" for none).
  std::string ParentOf(const std::string& window) const;
  // True when the window told the desktop that its size is fixed (equal
  // minimum and maximum sizes).
  bool HasFixedSize(const std::string& window) const;
  // An X window's property as xprop prints it ("" on weston).
  std::string Property(const std::string& window, const std::string& name) const;
  // What the program wrote to its standard error, protocol log left out.
  std::string ProgramOutput() const;
  // For a program that did not do what was expected: each of its threads
  // (name, state, where it waits in the system), a backtrace of each when
  // gdb is at hand, and on X its windows, shown or not; "" once it ended.
  std::string ProgramState() const;
  // The protocol errors the compositor sent the program (weston only).
  std::vector<std::string> ProtocolErrors() const;

  Screen Capture() const;

 private:
  bool TryDisplay(int number);
  // Gives up this session's turn at its display.
  void Release();
  bool StartDesktop();
  bool StartInBusSession();
  void PointerIntoCompositor() const;

  Desktop desktop_;
  bool ready_ = false;
  std::string display_;
  int reservation_ = -1;    // the locked file that holds the display for this session
  std::string runtimeDir_;  // weston's socket and the program's protocol log
  std::string socket_;
  pid_t xvfb_ = -1;
  pid_t desktopProcess_ = -1;
  pid_t desktopShell_ = -1;  // a desktop started in a bus session of its own (not a child of this process)
  pid_t program_ = -1;
};

// Runs a shell command with DISPLAY set; false if it failed or ran past
// its deadline.
bool Shell(const std::string& display, const std::string& command, std::string* output = nullptr,
           int seconds = 10);

void Pause(std::chrono::milliseconds time);

}  // namespace e2e
