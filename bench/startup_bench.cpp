// The running program under a private X display (Xvfb): the time from the
// process's start to its first full paint on the screen, its CPU use while
// idle with no card file for 10 s, and its peak resident memory.  Several
// runs; the median of each figure is printed.
//
//   startup_bench [path/to/lexmora] [runs]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(text);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Starts Xvfb on display 96 or 97, whichever is free.
pid_t StartDisplay(std::string* display) {
  for (int number : {96, 97}) {
    if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
    *display = ":" + std::to_string(number);
    pid_t pid = Spawn({"Xvfb", *display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, *display);
    for (int i = 0; i < 100 && pid > 0; ++i) {
      std::string probe = "DISPLAY=" + *display + " xdotool getdisplaygeometry >/dev/null 2>&1";
      if (std::system(probe.c_str()) == 0) return pid;
      if (waitpid(pid, nullptr, WNOHANG) == pid) pid = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Stop(pid);
  }
  return -1;
}

// The window's title strip and background are on the screen: somewhere in
// the top rows, 22 black rows with the cyan field below.
bool FullPaintShown(QScreen* screen) {
  QImage shot = screen->grabWindow(0, 0, 0, 40, 100).toImage();
  if (shot.isNull()) return false;
  for (int y = 0; y + 23 < shot.height(); ++y) {
    if (shot.pixel(10, y) == qRgb(0, 0, 0) && shot.pixel(10, y + 21) == qRgb(0, 0, 0) &&
        shot.pixel(10, y + 22) == qRgb(0, 255, 255)) {
      return true;
    }
  }
  return false;
}

long CpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return utime + stime;
}

long PeakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = argc > 1 ? argv[1]
                                 : (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() /
                                    "lexmora").string();
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::string display;
  pid_t xvfb = StartDisplay(&display);
  if (xvfb <= 0) {
    std::fprintf(stderr, "no X display could be started (is Xvfb installed?)\n");
    return 1;
  }
  ::setenv("DISPLAY", display.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();

  std::vector<double> firstPaint, idleCpu, peakMemory;
  for (int run = 0; run < runs; ++run) {
    const auto begun = Clock::now();
    pid_t pid = Spawn({program}, display);
    bool shown = false;
    while (!shown && Clock::now() - begun < std::chrono::seconds(10)) shown = FullPaintShown(screen);
    if (!shown) {
      std::fprintf(stderr, "run %d: the first full paint did not appear\n", run + 1);
      Stop(pid);
      continue;
    }
    firstPaint.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    long before = CpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    long after = CpuTicks(pid);
    idleCpu.push_back(100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / 10.0);
    peakMemory.push_back(static_cast<double>(PeakResidentKiB(pid)) / 1024.0);
    Stop(pid);
    std::printf("run %d: first full paint %.1f ms, idle CPU %.2f %% of one core, peak RSS %.1f MiB\n",
                run + 1, firstPaint.back(), idleCpu.back(), peakMemory.back());
    std::fflush(stdout);
  }
  Stop(xvfb);
  std::printf("median of %zu runs: first full paint %.1f ms, idle CPU %.2f %%, peak RSS %.1f MiB\n",
              firstPaint.size(), Median(firstPaint), Median(idleCpu), Median(peakMemory));
  return firstPaint.empty() ? 1 : 0;
}
