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
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The environment of a child on `display`: the X platform, not the
// offscreen one the tests run on.
std::vector<std::string> ChildEnvironment(const std::string& display) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("QT_QPA_PLATFORM=", 0) == 0) continue;
    env.push_back(text);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  return env;
}

// The descriptor a child finds `passed` of Spawn under.
constexpr int PassedDescriptor = 200;

// Starts argv[0] from the path with `env`, its output thrown away and, when
// `passed` is a descriptor, that descriptor open in it as PassedDescriptor.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            int passed = -1) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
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

}  // namespace

void Pause(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

std::string MissingTools() {
  std::string missing;
  for (const char* tool : {"Xvfb", "xdotool", "import", "timeout"}) {
    if (!OnPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
  }
  return missing;
}

std::uint32_t Screen::At(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
}

bool Shell(const std::string& display, const std::string& command, std::string* output,
           int seconds) {
  std::string line = "DISPLAY=" + display + " timeout -k 2 " + std::to_string(seconds) + " " +
                     command + " 2>/dev/null";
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

// The program's end-to-end sessions keep to displays 96 and 97, so as to
// leave every other display to whoever uses it; a session waits for one of
// the two to be free.
DesktopSession::DesktopSession() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (xvfb_ <= 0 && std::chrono::steady_clock::now() < deadline) {
    for (int number : {96, 97}) {
      if (TryDisplay(number)) return;
    }
    Pause(std::chrono::milliseconds(100));
  }
}

// Sessions take a display in turn: each holds an advisory lock on a file
// of its own for the display as long as it uses it, and the system drops
// the lock when the process ends, however it ends.  The X server's lock
// file alone does not do: servers started for one display at the same
// moment can leave it naming the wrong one, or none.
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
  if (flock(reservation_, LOCK_EX | LOCK_NB) != 0 ||
      std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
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
  // connects in that moment.
  pid_t pid = Spawn({"Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                     "-noreset", "-displayfd", std::to_string(PassedDescriptor)},
                    ChildEnvironment(display), ready[1]);
  close(ready[1]);
  std::string said;
  if (pid > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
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

DesktopSession::~DesktopSession() {
  Stop(program_);
  Stop(xvfb_);
  Release();
}

pid_t DesktopSession::LaunchProgram(const std::string& program) {
  Stop(program_);
  program_ = Spawn({program}, ChildEnvironment(display_));
  return program_;
}

void DesktopSession::StopProgram() { Stop(program_); }

std::optional<std::chrono::milliseconds> DesktopSession::StartProgram(const std::string& program) {
  const auto begun = std::chrono::steady_clock::now();
  if (LaunchProgram(program) <= 0) return std::nullopt;
  const auto deadline = begun + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!FindWindow("Lexmora", std::chrono::milliseconds(0)).empty()) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - begun);
    }
    int status = 0;
    if (Ended(program_, &status)) {  // it ended before showing its window
      program_ = -1;
      return std::nullopt;
    }
    Pause(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::string DesktopSession::FindWindow(const std::string& name,
                                       std::chrono::milliseconds within) const {
  const auto deadline = std::chrono::steady_clock::now() + within;
  do {
    std::string found;
    if (Shell(display_, "xdotool search --onlyvisible --name '^" + name + "$'", &found, 2) &&
        !found.empty()) {
      return found.substr(0, found.find('\n'));
    }
    Pause(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return "";
}

std::optional<Geometry> DesktopSession::GeometryOf(const std::string& window) const {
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

void DesktopSession::Click(int x, int y, std::chrono::milliseconds held) const {
  XDoTool("mousemove " + std::to_string(x) + " " + std::to_string(y));
  Pause(std::chrono::milliseconds(30));
  XDoTool("mousedown 1");
  Pause(held);
  XDoTool("mouseup 1");
}

void DesktopSession::Type(const std::string& text) const {
  XDoTool("type --delay 20 '" + text + "'");
}

void DesktopSession::Key(const std::string& keys) const { XDoTool("key " + keys); }

std::set<std::string> DesktopSession::VisibleWindows() const {
  std::string text;
  Shell(display_, "xdotool search --onlyvisible --name '.*'", &text, 2);
  std::set<std::string> windows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty()) windows.insert(line);
  }
  return windows;
}

std::string DesktopSession::FocusedWindow() const {
  std::string text;
  Shell(display_, "xdotool getwindowfocus", &text, 2);
  return text.substr(0, text.find('\n'));
}

std::string DesktopSession::WaitForWindow(const std::set<std::string>& known,
                                          std::chrono::milliseconds within) const {
  const auto deadline = std::chrono::steady_clock::now() + within;
  do {
    for (const std::string& shown : VisibleWindows()) {
      if (known.count(shown) == 0) return shown;
    }
    Pause(std::chrono::milliseconds(30));
  } while (std::chrono::steady_clock::now() < deadline);
  return "";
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

Screen DesktopSession::Capture() const {
  Screen screen;
  std::string raw;
  if (!Shell(display_, "import -window root -depth 8 rgb:-", &raw)) return screen;
  if (raw.size() != 1024u * 768u * 3u) return screen;
  screen.width = 1024;
  screen.height = 768;
  screen.rgb.assign(raw.begin(), raw.end());
  return screen;
}

}  // namespace e2e
