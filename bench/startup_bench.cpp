// The running program under a private X display (Xvfb): the time from the
// process's start to its first full paint on the screen, its CPU use while
// idle with no card file for 10 s, and its peak resident memory.  Several
// runs; the median of each figure is printed.
//
//   startup_bench [path/to/lexmora] [runs]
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

#include "e2e/desktop_session.h"

namespace {

using Clock = std::chrono::steady_clock;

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
  e2e::DesktopSession session;
  if (!session.Ready()) {
    std::fprintf(stderr, "no X display could be started (is Xvfb installed?)\n");
    return 1;
  }
  ::setenv("DISPLAY", session.Display().c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  QScreen* screen = QGuiApplication::primaryScreen();

  std::vector<double> firstPaint, idleCpu, peakMemory;
  for (int run = 0; run < runs; ++run) {
    const auto begun = Clock::now();
    pid_t pid = session.LaunchProgram(program);
    bool shown = false;
    while (!shown && Clock::now() - begun < std::chrono::seconds(10)) shown = FullPaintShown(screen);
    if (!shown) {
      std::fprintf(stderr, "run %d: the first full paint did not appear\n", run + 1);
      session.StopProgram();
      continue;
    }
    firstPaint.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    long before = CpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    long after = CpuTicks(pid);
    idleCpu.push_back(100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / 10.0);
    peakMemory.push_back(static_cast<double>(PeakResidentKiB(pid)) / 1024.0);
    session.StopProgram();
    std::printf("run %d: first full paint %.1f ms, idle CPU %.2f %% of one core, peak RSS %.1f MiB\n",
                run + 1, firstPaint.back(), idleCpu.back(), peakMemory.back());
    std::fflush(stdout);
  }
  std::printf("median of %zu runs: first full paint %.1f ms, idle CPU %.2f %%, peak RSS %.1f MiB\n",
              firstPaint.size(), Median(firstPaint), Median(idleCpu), Median(peakMemory));
  return firstPaint.empty() ? 1 : 0;
}
