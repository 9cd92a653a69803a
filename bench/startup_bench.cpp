// The running program under a private X display (Xvfb): the time from the
// process's start to its first full paint on the screen, its CPU use while
// idle with no card file for 10 s, and its peak resident memory.  Each run
// measures the program and its floor, a minimal Qt window with a menu bar
// and a 60 ms timer (minimal_qt_window.cpp), the same way, the order turned
// about from run to run; the medians of each figure are printed, with the
// program's as a ratio to the floor's.
//
//   startup_bench [path/to/lexmora] [runs] [path/to/minimal_qt_window] [idle seconds]
//
// With 0 idle seconds only the first paint and the peak memory up to it
// are measured, which makes many runs quick.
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

// The figures of one program over the runs.
struct Figures {
  std::vector<double> firstPaint, idleCpu, peakMemory;
};

// Starts `program`, waits for its first full paint, watches it idle and
// stops it; false when the paint did not appear.
bool MeasureOnce(e2e::DesktopSession& session, QScreen* screen, const std::string& program, int idleSeconds,
                 Figures& figures) {
  const auto begun = Clock::now();
  pid_t pid = session.LaunchProgram(program);
  bool shown = false;
  while (!shown && Clock::now() - begun < std::chrono::seconds(10)) shown = FullPaintShown(screen);
  if (!shown) {
    session.StopProgram();
    return false;
  }
  figures.firstPaint.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
  double idleCpu = 0;
  if (idleSeconds > 0) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    long before = CpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    long after = CpuTicks(pid);
    idleCpu =
        100.0 * static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / idleSeconds;
  }
  figures.idleCpu.push_back(idleCpu);
  figures.peakMemory.push_back(static_cast<double>(PeakResidentKiB(pid)) / 1024.0);
  session.StopProgram();
  return true;
}

void PrintLast(const char* what, int run, const Figures& figures) {
  std::printf("run %d, %s: first full paint %.1f ms, idle CPU %.2f %% of one core, peak RSS %.1f MiB\n", run,
              what, figures.firstPaint.back(), figures.idleCpu.back(), figures.peakMemory.back());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  std::string program = argc > 1 ? argv[1] : (here.parent_path() / "lexmora").string();
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::string floor = argc > 3 ? argv[3] : (here / "minimal_qt_window").string();
  const int idleSeconds = argc > 4 ? std::atoi(argv[4]) : 10;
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

  Figures measured, floors;
  auto drop = [](Figures& figures) {
    figures.firstPaint.pop_back();
    figures.idleCpu.pop_back();
    figures.peakMemory.pop_back();
  };
  for (int run = 1; run <= runs; ++run) {
    // Both or neither, so that the medians come from the same runs; the
    // program first in odd runs, the floor first in even ones.
    const bool programFirst = run % 2 == 1;
    Figures& first = programFirst ? measured : floors;
    Figures& second = programFirst ? floors : measured;
    if (!MeasureOnce(session, screen, programFirst ? program : floor, idleSeconds, first)) {
      std::fprintf(stderr, "run %d: the first window's full paint did not appear\n", run);
      continue;
    }
    if (!MeasureOnce(session, screen, programFirst ? floor : program, idleSeconds, second)) {
      std::fprintf(stderr, "run %d: the second window's full paint did not appear\n", run);
      drop(first);
      continue;
    }
    PrintLast("program", run, measured);
    PrintLast("minimal Qt window", run, floors);
  }
  auto line = [](const char* what, const char* unit, const std::vector<double>& mine,
                 const std::vector<double>& least) {
    double median = Median(mine), floorMedian = Median(least);
    std::printf("%-18s %7.2f %-4s %5.2f x the minimal window's %.2f\n", what, median, unit,
                floorMedian > 0 ? median / floorMedian : 0.0, floorMedian);
  };
  std::printf("medians of %zu runs:\n", measured.firstPaint.size());
  line("first full paint", "ms", measured.firstPaint, floors.firstPaint);
  line("idle CPU", "%", measured.idleCpu, floors.idleCpu);
  line("peak RSS", "MiB", measured.peakMemory, floors.peakMemory);
  return measured.firstPaint.empty() ? 1 : 0;
}
