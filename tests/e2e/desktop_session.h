// A private X display (Xvfb) with the real program running on it, driven as
// a person would: pointer and keys through xdotool, the screen read back
// with ImageMagick's import.  Every wait has a deadline; nothing hangs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e {

// What is missing to run these tests ("" when nothing is).
std::string MissingTools();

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
  // Starts Xvfb on display 96 or 97, waiting for one of them to be free.
  DesktopSession();
  // Stops the program (if it still runs) and the display.
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  bool Ready() const { return xvfb_ > 0; }
  const std::string& Display() const { return display_; }

  // Starts `program` in the current directory; returns the time from the
  // start to the window's appearing, or nothing when it did not appear.
  std::optional<std::chrono::milliseconds> StartProgram(const std::string& program);
  // Starts `program` in the current directory without waiting for its
  // window; its process id, or -1.
  pid_t LaunchProgram(const std::string& program);
  // Stops the program if it still runs.
  void StopProgram();
  // The program's top-level window, or "" when there is none.
  std::string FindWindow(const std::string& name, std::chrono::milliseconds within) const;
  std::optional<Geometry> GeometryOf(const std::string& window) const;
  // True when the program ended within the time; its exit status in *status.
  bool WaitForExit(std::chrono::milliseconds within, int* status = nullptr);
  pid_t ProgramPid() const { return program_; }

  // xdotool with these arguments, on this display; true when it succeeded.
  bool XDoTool(const std::string& arguments) const;
  void Click(int x, int y, std::chrono::milliseconds held) const;
  void Type(const std::string& text) const;
  void Key(const std::string& keys) const;

  // The ids of the windows shown now, and of the window with the keyboard.
  std::set<std::string> VisibleWindows() const;
  std::string FocusedWindow() const;
  // Waits for a window not in `known` to be shown, as a menu's popup is;
  // returns its id, or "".
  std::string WaitForWindow(const std::set<std::string>& known,
                            std::chrono::milliseconds within) const;
  // Waits for a window not in `known` to be shown and take the keyboard, as
  // a modal dialog or message box does; returns its id, or "".
  std::string WaitForModal(const std::set<std::string>& known,
                           std::chrono::milliseconds within) const;

  Screen Capture() const;

 private:
  bool TryDisplay(int number);
  // Gives up this session's turn at its display.
  void Release();

  std::string display_;
  int reservation_ = -1;  // the locked file that holds the display for this session
  pid_t xvfb_ = -1;
  pid_t program_ = -1;
};

// Runs a shell command with DISPLAY set; false if it failed or ran past
// its deadline.
bool Shell(const std::string& display, const std::string& command, std::string* output = nullptr,
           int seconds = 10);

void Pause(std::chrono::milliseconds time);

}  // namespace e2e
