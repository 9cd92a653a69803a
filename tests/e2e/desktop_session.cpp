#include "e2e/desktop_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>

extern char** environ;

namespace e2e {

namespace {

bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The environment of a child on `display`: the X platform, not the
// offscreen one the tests run on; on weston, Qt's Wayland platform on the
// session's socket, with the protocol logged.
std::vector<std::string> ChildEnvironment(const std::string& display, const std::string& runtimeDir = "",
                                          const std::string& socket = "") {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    bool ours = false;
    for (const char* name : {"DISPLAY=", "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=", "WAYLAND_DEBUG=",
                             "XDG_RUNTIME_DIR=", "WAYLAND_SOCKET="}) {
      ours = ours || text.rfind(name, 0) == 0;
    }
    if (!ours) env.push_back(text);
  }
  // A session without a bus of its own has none: libdbus would otherwise
  // start one through the X display, forking from Qt's D-Bus thread of the
  // program, and under AddressSanitizer the child of that fork now and then
  // hangs on an allocator lock another thread held at the fork (seen: the
  // program's window never appeared, the child left running); the buses
  // it starts outlive the test besides.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
  env.push_back("DISPLAY=" + display);
  if (socket.empty()) {
    env.push_back("QT_QPA_PLATFORM=xcb");
    if (!runtimeDir.empty()) env.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
  } else {
    env.push_back("QT_QPA_PLATFORM=wayland");
    env.push_back("WAYLAND_DISPLAY=" + socket);
    env.push_back("WAYLAND_DEBUG=client");
    env.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
  }
  return env;
}

// The descriptor a child finds `passed` of Spawn under.
constexpr int PassedDescriptor = 200;

// Starts argv[0] from the path with `env`, its output thrown away and its
// standard error written to `errors` (or thrown away too) and, when
// `passed` is a descriptor, that descriptor open in it as PassedDescriptor.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& errors = "", int passed = -1) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.empty() ? "/dev/null" : errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (passed >= 0) posix_spawn_file_actions_adddup2(&actions, passed, PassedDescriptor);
  pid_t pid = -1;
  int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

bool Ended(pid_t pid, int* status) {
  int raw = 0;
  if (waitpid(pid, &raw, WNOHANG) != pid) return false;
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  if (!Ended(pid, nullptr)) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && !Ended(pid, nullptr); ++i) Pause(std::chrono::milliseconds(20));
    if (kill(pid, 0) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  pid = -1;
}

// Gives the child `pid` up to `within` to end by itself; -1 in `pid` once
// it has.
void AwaitEnd(pid_t& pid, std::chrono::milliseconds within) {
  for (auto waited = std::chrono::milliseconds(0); pid > 0; waited += std::chrono::milliseconds(20)) {
    if (Ended(pid, nullptr)) {
      pid = -1;
      return;
    }
    if (waited >= within) return;
    Pause(std::chrono::milliseconds(20));
  }
}

// Stops a process that is not this one's child, by its id.
void StopUnowned(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50 && kill(pid, 0) == 0; ++i) Pause(std::chrono::milliseconds(20));
  if (kill(pid, 0) == 0) kill(pid, SIGKILL);
  pid = -1;
}

// Where `tool` is on the path ("" when it is not).
std::string PathOf(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = folder + "/" + tool;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What the program's Wayland protocol log says of its windows.
struct WaylandWindow {
  std::string id;  // "wl-N", N counting the toplevels the program made
  int toplevel = 0;
  int xdgSurface = 0;
  int surface = 0;
  std::string title;
  std::string parent;  // the id of the window it is transient for
  bool configured = false;
  bool gone = false;
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

struct WaylandState {
  std::vector<WaylandWindow> windows;
  std::set<int> popups;  // live xdg_popups: menus
  std::string focused;
  std::vector<std::string> errors;
};

// The object numbers named in `text` ("xdg_toplevel@37" gives 37), in order.
std::vector<int> ObjectNumbers(const std::string& text) {
  std::vector<int> numbers;
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    numbers.push_back(std::atoi(text.c_str() + at + 1));
  }
  return numbers;
}

std::vector<int> Integers(const std::string& text) {
  std::vector<int> numbers;
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) numbers.push_back(std::atoi(part.c_str()));
  return numbers;
}

// Reads a WAYLAND_DEBUG=client log: lines "[time]  -> object@N.request(args)"
// for what the program sent, "[time] object@N.event(args)" for what it got.
WaylandState ReadWaylandLog(const std::string& path) {
  WaylandState state;
  std::map<int, int> surfaceOfXdg;        // xdg_surface -> wl_surface
  std::map<int, std::size_t> byToplevel;  // live xdg_toplevel -> window
  std::map<int, std::size_t> byXdg;       // live xdg_surface -> window
  auto live = [&](std::map<int, std::size_t>& index, int number) -> WaylandWindow* {
    auto found = index.find(number);
    return found == index.end() ? nullptr : &state.windows[found->second];
  };
  std::ifstream log(path);
  std::string line;
  while (std::getline(log, line)) {
    const std::size_t close = line.find(']');
    if (close == std::string::npos) continue;
    std::size_t at = line.find_first_not_of(' ', close + 1);
    if (at == std::string::npos) continue;
    const bool request = line.compare(at, 3, "-> ") == 0;
    if (request) at += 3;
    const std::size_t dot = line.find('.', at);
    const std::size_t open = line.find('(', at);
    if (dot == std::string::npos || open == std::string::npos || dot > open) continue;
    const std::string object = line.substr(at, dot - at);
    const std::string interface = object.substr(0, object.find('@'));
    const int number = std::atoi(object.c_str() + object.find('@') + 1);
    const std::string method = line.substr(dot + 1, open - dot - 1);
    const std::string args = line.substr(open + 1, line.rfind(')') - open - 1);
    if (!request) {
      if (interface == "wl_display" && method == "error") state.errors.push_back(args);
      if (interface == "xdg_surface" && method == "configure") {
        if (WaylandWindow* window = live(byXdg, number)) window->configured = true;
      }
      if (interface == "wl_keyboard" && (method == "enter" || method == "leave")) {
        const std::vector<int> objects = ObjectNumbers(args);
        std::string id;
        for (const WaylandWindow& window : state.windows) {
          if (!window.gone && !objects.empty() && window.surface == objects[0]) id = window.id;
        }
        if (method == "enter") state.focused = id;
        if (method == "leave" && state.focused == id) state.focused.clear();
      }
      continue;
    }
    const std::vector<int> objects = ObjectNumbers(args);
    if (interface == "xdg_wm_base" && method == "get_xdg_surface" && objects.size() == 2) {
      surfaceOfXdg[objects[0]] = objects[1];
    } else if (interface == "xdg_surface" && method == "get_toplevel" && objects.size() == 1) {
      WaylandWindow window;
      window.id = "wl-" + std::to_string(state.windows.size() + 1);
      window.toplevel = objects[0];
      window.xdgSurface = number;
      window.surface = surfaceOfXdg[number];
      byToplevel[window.toplevel] = state.windows.size();
      byXdg[number] = state.windows.size();
      state.windows.push_back(window);
    } else if (interface == "xdg_surface" && method == "get_popup" && !objects.empty()) {
      state.popups.insert(objects[0]);
    } else if (interface == "xdg_popup" && method == "destroy") {
      state.popups.erase(number);
    } else if (interface == "xdg_toplevel") {
      WaylandWindow* window = live(byToplevel, number);
      if (window == nullptr) continue;
      if (method == "set_title" && args.size() >= 2) window->title = args.substr(1, args.size() - 2);
      if (method == "set_parent") {
        WaylandWindow* parent = objects.empty() ? nullptr : live(byToplevel, objects[0]);
        window->parent = parent ? parent->id : "";
      }
      const std::vector<int> size = Integers(args);
      if (method == "set_min_size" && size.size() == 2) {
        window->minWidth = size[0];
        window->minHeight = size[1];
      }
      if (method == "set_max_size" && size.size() == 2) {
        window->maxWidth = size[0];
        window->maxHeight = size[1];
      }
      if (method == "destroy") {
        window->gone = true;
        if (state.focused == window->id) state.focused.clear();
        byXdg.erase(window->xdgSurface);
        byToplevel.erase(number);
      }
    }
  }
  return state;
}

// Where a window of `width` x `height` is on `screen`, by its frame on
// Wayland: the compositor's title bar above it, where the compositor draws
// title bars, or else the one the layer gives it: its title bar (22 rows of one colour, neither
// black nor white, along the whole top, nothing of that colour either side
// of it or above it, its title across the middle), or a dialog frame (a
// black outline with something lighter inside it).  The topmost such place.
std::optional<Geometry> FindFramed(const Screen& screen, int width, int height) {
  constexpr std::uint32_t black = 0x000000, white = 0xFFFFFF;
  constexpr int titleBarHeight = 22;
  auto titleBar = [&](int x, int y) {
    const std::uint32_t colour = screen.At(x, y);
    if (colour == black || colour == white || screen.At(x + width - 1, y) != colour) return false;
    if ((x > 0 && screen.At(x - 1, y) == colour) ||
        (x + width < screen.width && screen.At(x + width, y) == colour) ||
        (y > 0 && screen.At(x + 1, y - 1) == colour)) {
      return false;
    }
    for (int row = y; row < y + titleBarHeight; ++row) {
      for (int column : {x, x + 1, x + width - 2, x + width - 1}) {
        if (screen.At(column, row) != colour) return false;
      }
    }
    if (screen.At(x + 1, y + titleBarHeight) == colour) return false;
    // The title, written across the middle.
    for (int column = x + width / 4; column < x + width * 3 / 4; ++column) {
      if (screen.At(column, y + titleBarHeight / 2) != colour) return true;
    }
    return false;
  };
  // The pointer, drawn by the compositor, may lie across a few of the
  // outline's points.
  auto outline = [&](int x, int y) {
    const int right = x + width - 1, bottom = y + height - 1;
    if (screen.At(x, y) != black && screen.At(right, bottom) != black) return false;
    int missed = 0;
    for (int column = x; column <= right && missed <= 3; column += 7) {
      missed += (screen.At(column, y) != black) + (screen.At(column, bottom) != black);
    }
    for (int row = y; row <= bottom && missed <= 3; row += 7) {
      missed += (screen.At(x, row) != black) + (screen.At(right, row) != black);
    }
    return missed <= 3 && screen.At(x + 1, y + height / 2) != black && screen.At(x + width / 2, y + 1) != black;
  };
  // A compositor's title bar above the window (kwin's, where it draws the
  // windows' title bars): rows of one colour, neither black nor white, as
  // wide as the window and at least 20 high, ending on the window's top
  // row, with the title in them.  Its corners may be rounded.
  auto compositorBar = [&](int x, int y) {
    constexpr int barHeight = 20;
    if (y < barHeight + 1) return false;
    const std::uint32_t colour = screen.At(x + 10, y - 1);
    if (colour == black || colour == white || screen.At(x + 10, y) == colour) return false;
    if ((x > 0 && screen.At(x - 1, y - barHeight / 2) == colour) ||
        (x + width < screen.width && screen.At(x + width, y - barHeight / 2) == colour)) {
      return false;
    }
    for (int row = y - barHeight; row < y; ++row) {
      if (screen.At(x + 10, row) != colour || screen.At(x + width - 11, row) != colour) return false;
    }
    for (int row = y - barHeight; row < y; ++row) {
      for (int column = x + width / 4; column < x + width * 3 / 4; ++column) {
        if (screen.At(column, row) != colour) return true;
      }
    }
    return false;
  };
  for (int y = 0; y + height <= screen.height; ++y) {
    for (int x = 0; x + width <= screen.width; ++x) {
      if (titleBar(x, y) || outline(x, y) || compositorBar(x, y)) return Geometry{x, y, width, height};
    }
  }
  return std::nullopt;
}

// Waits for `done` to hold, polling; false when the deadline passed first.
template <class Condition>
bool WaitFor(std::chrono::milliseconds within, Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  do {
    if (done()) return true;
    Pause(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return done();
}

}  // namespace

void Pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

const char* DesktopName(Desktop desktop) {
  switch (desktop) {
    case Desktop::BareX: return "BareX";
    case Desktop::Openbox: return "Openbox";
    case Desktop::Weston: return "Weston";
    case Desktop::Xfwm4: return "Xfwm4";
    case Desktop::MutterX11: return "MutterX11";
    case Desktop::MutterWayland: return "MutterWayland";
    case Desktop::KwinX11: return "KwinX11";
    case Desktop::KwinWayland: return "KwinWayland";
  }
  return "";
}

bool IsWayland(Desktop desktop) {
  return desktop == Desktop::Weston || desktop == Desktop::MutterWayland || desktop == Desktop::KwinWayland;
}

std::string MissingTools(Desktop desktop) {
  std::vector<const char*> tools = {"Xvfb", "xdotool", "import", "timeout", "xprop"};
  if (desktop == Desktop::Openbox) tools.push_back("openbox");
  if (desktop == Desktop::Weston) tools.push_back("weston");
  if (desktop == Desktop::Xfwm4) tools.push_back("xfwm4");
  if (desktop == Desktop::MutterX11 || desktop == Desktop::MutterWayland) tools.push_back("mutter");
  if (desktop == Desktop::KwinX11) tools.push_back("kwin_x11");
  if (desktop == Desktop::KwinWayland) tools.push_back("kwin_wayland");
  if (desktop != Desktop::BareX && desktop != Desktop::Openbox && desktop != Desktop::Weston) {
    tools.push_back("dbus-run-session");
  }
  std::string missing;
  for (const char* tool : tools) {
    if (!OnPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
  }
  return missing;
}

std::uint32_t Screen::At(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

bool Shell(const std::string& display, const std::string& command, std::string* output, int seconds) {
  std::string line =
      "DISPLAY=" + display + " timeout -k 2 " + std::to_string(seconds) + " " + command + " 2>/dev/null";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return false;
  std::string text;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  int status = pclose(pipe);
  if (output != nullptr) *output = std::move(text);
  return status == 0;
}

// The program's end-to-end sessions keep to displays 96 to 107, so as to
// leave every other display to whoever uses it; a session waits for one of
// them to be free.  Several engineers' suites share the range: a display is
// a session's once it has the display's turn and its own server listens
// there (TryDisplay).
DesktopSession::DesktopSession(Desktop desktop) : desktop_(desktop) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (xvfb_ <= 0 && std::chrono::steady_clock::now() < deadline) {
    for (int number = 96; number <= 107 && xvfb_ <= 0; ++number) TryDisplay(number);
    if (xvfb_ <= 0) Pause(std::chrono::milliseconds(100));
  }
  if (xvfb_ > 0) ready_ = StartDesktop();
}

// Sessions take a display in turn: each holds an advisory lock on a file
// of its own for the display as long as it uses it, and the system drops
// the lock when the process ends, however it ends.  The X server's lock
// file alone does not do: servers started for one display at the same
// moment can leave it naming the wrong one, or none, and a server killed
// while it starts leaves it behind.  The server itself tells a live lock
// file from one left behind, so it is left to judge.
//
// The server says it is ready by writing its display number to the
// descriptor named by -displayfd, once it listens for clients.  It writes
// nothing when the display was taken: it ends, closing the pipe.  Only that
// word is trusted: a client's probe could reach another server that still
// answers on the display while it shuts down.
bool DesktopSession::TryDisplay(int number) {
  const std::string turn = "/tmp/lexmora-e2e-display-" + std::to_string(number) + ".lock";
  reservation_ = open(turn.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (reservation_ < 0) return false;
  if (flock(reservation_, LOCK_EX | LOCK_NB) != 0) {
    Release();
    return false;
  }
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) {
    Release();
    return false;
  }
  std::string display = ":" + std::to_string(number);
  // Without -noreset the server starts over whenever its last client
  // leaves, as each xdotool call does, and refuses the program if it
  // connects in that moment.  Weston's window is 1024 x 768 at the
  // screen's top-left corner, on a larger screen: its pointer follows the X
  // pointer only once that has come into the window from outside it.
  const char* size = IsWayland(desktop_) ? "1280x1024x24" : "1024x768x24";
  pid_t pid = Spawn({"Xvfb", display, "-screen", "0", size, "-nolisten", "tcp", "-noreset", "-displayfd",
                     std::to_string(PassedDescriptor)},
                    ChildEnvironment(display), "", ready[1]);
  close(ready[1]);
  std::string said;
  if (pid > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd wait{ready[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[16];
      const ssize_t got = read(ready[0], buffer, sizeof buffer);
      if (got <= 0) break;
      said.append(buffer, static_cast<std::size_t>(got));
      if (said.find('\n') != std::string::npos) break;
    }
  }
  close(ready[0]);
  if (said == std::to_string(number) + "\n") {
    display_ = display;
    xvfb_ = pid;
    return true;
  }
  Stop(pid);
  Release();
  return false;
}

void DesktopSession::Release() {
  if (reservation_ >= 0) close(reservation_);
  reservation_ = -1;
}

bool DesktopSession::StartDesktop() {
  // A private runtime directory (mode 700): the program's error output,
  // weston's socket and the program's protocol log.
  char pattern[] = "/tmp/lexmora-desktop-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  runtimeDir_ = pattern;
  if (desktop_ == Desktop::BareX) return true;
  if (desktop_ == Desktop::Openbox) {
    desktopProcess_ = Spawn({"openbox", "--sm-disable"}, ChildEnvironment(display_, runtimeDir_));
    if (desktopProcess_ <= 0) return false;
    // Running once it has announced itself on the root window (which takes
    // a while on a busy machine).
    return WaitFor(std::chrono::seconds(30),
                   [&] {
                     if (Ended(desktopProcess_, nullptr)) {
                       desktopProcess_ = -1;
                       return true;  // gone: it will not announce itself now
                     }
                     std::string text;
                     return Shell(display_, "xprop -root _NET_SUPPORTING_WM_CHECK", &text, 2) &&
                            text.find("window id") != std::string::npos;
                   }) &&
           desktopProcess_ > 0;
  }
  socket_ = "lexmora-wayland-" + display_.substr(1);
  if (desktop_ != Desktop::Weston) return StartInBusSession();
  // Weston's defaults but for the keyboard: no key repeats, so that keys
  // held until a menu is up (see the tests' OpenMenu) type nothing more.
  const std::string config = runtimeDir_ + "/weston.ini";
  std::ofstream(config) << "[keyboard]\nrepeat-rate=0\n";
  desktopProcess_ = Spawn({"weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket_,
                           "--width=1024", "--height=768", "--config=" + config, "--idle-time=0"},
                          ChildEnvironment(display_, runtimeDir_));
  if (desktopProcess_ <= 0) return false;
  // Running once its socket is there and its shell has drawn the panel
  // along the top of its window.
  const bool up = WaitFor(std::chrono::seconds(15), [&] {
    if (!std::filesystem::exists(runtimeDir_ + "/" + socket_)) return false;
    Screen screen = Capture();
    return screen.width > 0 && screen.At(512, 8) != 0x000000;
  });
  if (!up) return false;
  PointerIntoCompositor();
  return true;
}

// A compositor nested in the X server takes the X pointer only once it has
// come into the compositor's window from outside it.
void DesktopSession::PointerIntoCompositor() const {
  XDoTool("mousemove 1200 1000");
  Pause(std::chrono::milliseconds(50));
  XDoTool("mousemove 500 400");
}

// GNOME's mutter and KDE's kwin, each as the X server's window manager or
// as a Wayland compositor nested in it, and Xfce's xfwm4: each in a session
// bus of its own, with its settings in the session's directory.  A desktop
// outlives its bus, so the shell between them writes the desktop's own
// process id down, and the session stops the desktop by it.
bool DesktopSession::StartInBusSession() {
  std::vector<std::string> command;
  switch (desktop_) {
    case Desktop::Xfwm4: command = {"xfwm4", "--compositor=off"}; break;
    case Desktop::MutterX11: command = {"mutter", "--x11", "--replace", "--sm-disable"}; break;
    case Desktop::MutterWayland:
      command = {"mutter", "--nested", "--wayland", "--no-x11", "--wayland-display=" + socket_};
      break;
    case Desktop::KwinX11: command = {"kwin_x11", "--replace"}; break;
    case Desktop::KwinWayland: {
      // Debian's kwin_wayland carries a file capability, which a sandbox
      // without it in its bounding set refuses to run; a plain copy runs.
      const std::string copy = runtimeDir_ + "/kwin_wayland";
      std::error_code failed;
      std::filesystem::copy_file(PathOf("kwin_wayland"), copy, failed);
      if (failed) return false;
      command = {copy,       "--x11-display", display_,   "--width", "1024",
                 "--height", "768",           "--socket", socket_,   "--no-lockscreen"};
      break;
    }
    default: return false;
  }
  const std::string pidFile = runtimeDir_ + "/desktop.pid";
  std::vector<std::string> argv = {
      "dbus-run-session", "--", "sh", "-c", "echo $$ >\"$0\"; exec \"$@\"", pidFile};
  argv.insert(argv.end(), command.begin(), command.end());
  std::vector<std::string> env;
  for (std::string& entry : ChildEnvironment(display_, runtimeDir_)) {
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(std::move(entry));
  }
  env.push_back("XDG_CONFIG_HOME=" + runtimeDir_ + "/config");
  env.push_back("XDG_CACHE_HOME=" + runtimeDir_ + "/cache");
  // No key repeats, as on weston (see there).  Mutter reads its settings
  // through GSettings, here from a key file; kwin from its kcminputrc.
  std::error_code failed;
  std::filesystem::create_directories(runtimeDir_ + "/config/glib-2.0/settings", failed);
  std::ofstream(runtimeDir_ + "/config/glib-2.0/settings/keyfile")
      << "[org/gnome/desktop/peripherals/keyboard]\nrepeat=false\n";
  std::ofstream(runtimeDir_ + "/config/kcminputrc") << "[Keyboard]\nKeyRepeat=nothing\n";
  env.push_back("GSETTINGS_BACKEND=keyfile");
  // Mutter's nested output, as large as weston's and kwin's.
  env.push_back("MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768");
  desktopProcess_ = Spawn(argv, env, runtimeDir_ + "/desktop.log");
  if (desktopProcess_ <= 0) return false;
  const bool up = WaitFor(std::chrono::seconds(30), [&] {
    if (Ended(desktopProcess_, nullptr)) {
      desktopProcess_ = -1;
      return true;  // gone: it will not come up now
    }
    if (desktopShell_ <= 0) desktopShell_ = std::atoi(ReadText(pidFile).c_str());
    std::string text;
    if (!IsWayland(desktop_)) {
      // A window manager: once it has announced itself on the root window.
      return Shell(display_, "xprop -root _NET_SUPPORTING_WM_CHECK", &text, 2) &&
             text.find("window id") != std::string::npos;
    }
    // A compositor: once its socket is there and its window is shown.
    return std::filesystem::exists(runtimeDir_ + "/" + socket_) &&
           Shell(display_, "xdotool search --onlyvisible --name '.*'", &text, 2) && !text.empty();
  });
  if (!up || desktopProcess_ <= 0) return false;
  if (IsWayland(desktop_)) PointerIntoCompositor();
  return true;
}

DesktopSession::~DesktopSession() {
  Stop(program_);
  if (desktopShell_ > 0) {
    StopUnowned(desktopShell_);
    // The bus session ends its bus once the desktop has gone, and then
    // itself; stopped before it has, it leaves the bus running.
    AwaitEnd(desktopProcess_, std::chrono::seconds(2));
  }
  Stop(desktopProcess_);
  Stop(xvfb_);
  Release();
  if (!runtimeDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
  }
}

pid_t DesktopSession::LaunchProgram(const std::string& program) {
  Stop(program_);
  if (IsWayland(desktop_)) {
    program_ =
        Spawn({program}, ChildEnvironment(display_, runtimeDir_, socket_), runtimeDir_ + "/program.log");
  } else {
    program_ = Spawn({program}, ChildEnvironment(display_, runtimeDir_), runtimeDir_ + "/program.log");
  }
  return program_;
}

void DesktopSession::StopProgram() { Stop(program_); }

std::optional<std::chrono::milliseconds> DesktopSession::StartProgram(const std::string& program) {
  // Openbox, started a moment before, now and then never takes on a window
  // mapped while it is still starting (seen under load: the program's window
  // unmapped, every property set, openbox's client list empty).  A person
  // whose window does not appear starts the program again; elsewhere the
  // program has one chance.
  const int launches = desktop_ == Desktop::Openbox ? 2 : 1;
  for (int launch = 0; launch < launches; ++launch) {
    const auto begun = std::chrono::steady_clock::now();
    if (LaunchProgram(program) <= 0) return std::nullopt;
    const auto deadline = begun + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!FindWindow("Lexmora", std::chrono::milliseconds(0)).empty()) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
      }
      int status = 0;
      if (Ended(program_, &status)) {  // it ended before showing its window
        program_ = -1;
        return std::nullopt;
      }
      Pause(std::chrono::milliseconds(20));
    }
  }
  return std::nullopt;
}

std::string DesktopSession::FindWindow(const std::string& name, std::chrono::milliseconds within) const {
  const auto deadline = std::chrono::steady_clock::now() + within;
  do {
    if (IsWayland(desktop_)) {
      for (const WaylandWindow& window : ReadWaylandLog(runtimeDir_ + "/program.log").windows) {
        if (!window.gone && window.configured && window.title == name) return window.id;
      }
    } else {
      std::string found;
      if (Shell(display_, "xdotool search --onlyvisible --name '^" + name + "$'", &found, 2) && !found.empty()) {
        return found.substr(0, found.find('\n'));
      }
    }
    Pause(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return "";
}

std::optional<Geometry> DesktopSession::GeometryOf(const std::string& window) const {
  if (IsWayland(desktop_)) {
    // Found on the screen by its frame, at the size the window gave.
    int width = 0, height = 0;
    for (const WaylandWindow& shown : ReadWaylandLog(runtimeDir_ + "/program.log").windows) {
      if (shown.id == window) std::tie(width, height) = std::tie(shown.minWidth, shown.minHeight);
    }
    if (width <= 0 || height <= 0) return std::nullopt;
    std::optional<Geometry> found;
    WaitFor(std::chrono::seconds(5), [&] { return (found = FindFramed(Capture(), width, height)).has_value(); });
    return found;
  }
  std::string text;
  if (!Shell(display_, "xdotool getwindowgeometry --shell " + window, &text)) return std::nullopt;
  Geometry geometry;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    int value = std::atoi(line.c_str() + equals + 1);
    if (key == "X") geometry.x = value;
    if (key == "Y") geometry.y = value;
    if (key == "WIDTH") geometry.width = value;
    if (key == "HEIGHT") geometry.height = value;
  }
  return geometry;
}

bool DesktopSession::WaitForExit(std::chrono::milliseconds within, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    if (program_ > 0 && Ended(program_, status)) {
      program_ = -1;
      return true;
    }
    Pause(std::chrono::milliseconds(20));
  }
  return false;
}

bool DesktopSession::XDoTool(const std::string& arguments) const {
  return Shell(display_, "xdotool " + arguments);
}

void DesktopSession::MovePointer(int x, int y) const {
  // Mutter's nested window passes on the X pointer's motion only now and
  // then (seen: none at all for a run of moves), but always where the
  // pointer comes into it: there the pointer goes out and comes in where it
  // is wanted.
  if (desktop_ == Desktop::MutterWayland) {
    XDoTool("mousemove 1200 1000");
    Pause(std::chrono::milliseconds(50));
  }
  XDoTool("mousemove " + std::to_string(x) + " " + std::to_string(y));
}

void DesktopSession::Click(int x, int y, std::chrono::milliseconds held) const {
  MovePointer(x, y);
  Pause(std::chrono::milliseconds(30));
  XDoTool("mousedown 1");
  Pause(held);
  XDoTool("mouseup 1");
}

void DesktopSession::InstantClick(int x, int y) const {
  MovePointer(x, y);
  Pause(std::chrono::milliseconds(30));
  XDoTool("click 1");
}

void DesktopSession::Type(const std::string& text) const { XDoTool("type --delay 20 '" + text + "'"); }

void DesktopSession::Key(const std::string& keys) const { XDoTool("key " + keys); }
void DesktopSession::KeyDown(const std::string& keys) const { XDoTool("keydown " + keys); }
void DesktopSession::KeyUp(const std::string& keys) const { XDoTool("keyup " + keys); }

std::set<std::string> DesktopSession::VisibleWindows() const {
  std::set<std::string> windows;
  if (IsWayland(desktop_)) {
    for (const WaylandWindow& window : ReadWaylandLog(runtimeDir_ + "/program.log").windows) {
      if (!window.gone && window.configured) windows.insert(window.id);
    }
    return windows;
  }
  std::string text;
  Shell(display_, "xdotool search --onlyvisible --name '.*'", &text, 2);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty()) windows.insert(line);
  }
  return windows;
}

std::string DesktopSession::FocusedWindow() const {
  if (IsWayland(desktop_)) return ReadWaylandLog(runtimeDir_ + "/program.log").focused;
  std::string text;
  Shell(display_, "xdotool getwindowfocus", &text, 2);
  return text.substr(0, text.find('\n'));
}

std::string DesktopSession::WaitForModal(const std::set<std::string>& known,
                                         std::chrono::milliseconds within) const {
  const auto deadline = std::chrono::steady_clock::now() + within;
  do {
    std::string focused = FocusedWindow();
    if (!focused.empty() && known.count(focused) == 0 && VisibleWindows().count(focused) != 0) {
      return focused;
    }
    Pause(std::chrono::milliseconds(30));
  } while (std::chrono::steady_clock::now() < deadline);
  return "";
}

bool DesktopSession::WaitForPopup(const std::set<std::string>& before, std::chrono::milliseconds within) const {
  return WaitFor(within, [&] {
    if (IsWayland(desktop_)) return !ReadWaylandLog(runtimeDir_ + "/program.log").popups.empty();
    for (const std::string& shown : VisibleWindows()) {
      if (before.count(shown) == 0) return true;
    }
    return false;
  });
}

bool DesktopSession::WaitForPopupGone(std::chrono::milliseconds within) const {
  if (!IsWayland(desktop_)) return true;
  // A program that has ended (File, Exit) took its menu with it, whatever
  // its last protocol lines say.  Asked without collecting its status, which
  // WaitForExit reads.
  auto programEnded = [&] {
    siginfo_t info{};
    return program_ > 0 && waitid(P_PID, static_cast<id_t>(program_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == program_;
  };
  return WaitFor(
      within, [&] { return programEnded() || ReadWaylandLog(runtimeDir_ + "/program.log").popups.empty(); });
}

std::string DesktopSession::ParentOf(const std::string& window) const {
  if (IsWayland(desktop_)) {
    for (const WaylandWindow& shown : ReadWaylandLog(runtimeDir_ + "/program.log").windows) {
      if (shown.id == window) return shown.parent;
    }
    return "";
  }
  const std::string text = Property(window, "WM_TRANSIENT_FOR");
  const std::size_t hex = text.find("0x");
  if (hex == std::string::npos) return "";
  return std::to_string(std::stoul(text.substr(hex), nullptr, 16));
}

bool DesktopSession::HasFixedSize(const std::string& window) const {
  if (IsWayland(desktop_)) {
    for (const WaylandWindow& shown : ReadWaylandLog(runtimeDir_ + "/program.log").windows) {
      if (shown.id != window) continue;
      return shown.minWidth > 0 && shown.minWidth == shown.maxWidth && shown.minHeight == shown.maxHeight;
    }
    return false;
  }
  const std::string text = Property(window, "WM_NORMAL_HINTS");
  auto size = [&](const std::string& label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? std::string()
                                   : text.substr(at + label.size(), text.find('\n', at) - at - label.size());
  };
  const std::string minimum = size("program specified minimum size: ");
  return !minimum.empty() && minimum == size("program specified maximum size: ");
}

std::string DesktopSession::Property(const std::string& window, const std::string& name) const {
  if (IsWayland(desktop_)) return "";
  std::string text;
  Shell(display_, "xprop -id " + window + " " + name, &text, 5);
  return text;
}

std::string DesktopSession::ProgramOutput() const {
  std::ifstream log(runtimeDir_ + "/program.log");
  std::string text, line;
  while (std::getline(log, line)) {
    // The protocol log's own lines are left out.
    if (line.empty() || line[0] != '[') text += line + "\n";
  }
  return text;
}

std::string DesktopSession::ProgramState() const {
  if (program_ <= 0 || kill(program_, 0) != 0) return "";
  const std::string pid = std::to_string(program_);
  std::string text;
  std::error_code failed;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + pid + "/task", failed)) {
    const std::string at = task.path().string();
    std::string state;
    std::istringstream status(ReadText(at + "/status"));
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("State:", 0) == 0) state = line.substr(6);
    }
    auto trimmed = [](std::string value) {
      while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
      return value;
    };
    text += "thread " + task.path().filename().string() + " " + trimmed(ReadText(at + "/comm")) + ":" +
            state + ", waiting in " + trimmed(ReadText(at + "/wchan")) + "\n";
  }
  std::string printed;
  if (!PathOf("gdb").empty() &&
      Shell(display_, "gdb -p " + pid + " -batch -ex 'thread apply all bt 30' 2>/dev/null", &printed, 30)) {
    text += printed;
  }
  if (!IsWayland(desktop_) && Shell(display_, "xdotool search --pid " + pid, &printed, 2)) {
    text += "its X windows:\n";
    std::istringstream windows(printed);
    for (std::string window; std::getline(windows, window);) {
      std::string info;
      Shell(display_, "xwininfo -id " + window + " | grep -E 'Map State|geometry'", &info, 2);
      text += window + " " + Property(window, "WM_NAME") + "\n" + info;
    }
  }
  return text;
}

std::vector<std::string> DesktopSession::ProtocolErrors() const {
  if (!IsWayland(desktop_)) return {};
  return ReadWaylandLog(runtimeDir_ + "/program.log").errors;
}

Screen DesktopSession::Capture() const {
  Screen screen;
  std::string raw;
  // The first 1024 x 768 pixels: the whole screen, or weston's window.
  if (!Shell(display_, "import -window root -crop 1024x768+0+0 -depth 8 rgb:-", &raw)) return screen;
  if (raw.size() != 1024u * 768u * 3u) return screen;
  screen.width = 1024;
  screen.height = 768;
  screen.rgb.assign(raw.begin(), raw.end());
  return screen;
}

}  // namespace e2e
