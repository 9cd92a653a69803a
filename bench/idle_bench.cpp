// The running program idle on a private desktop: wakeups, CPU time and X
// requests a 60 ms tick, against a floor.
//
//   idle_bench [--wayland] [--rounds=N] [--seconds=S] [program ...]
//
// On X (the default) the programs are build/lexmora and its floor,
// build/bench/raw_x_window (raw_x_window.cpp: the same window and tick
// through plain Xlib); they reach Xvfb through a proxy of this benchmark's
// own, which counts the requests each sends.  With --wayland the program
// runs on weston and only wakeups and CPU are counted.  Programs named on
// the command line replace the defaults; the last one is the floor.
//
// Each round starts every program in turn, the order rotated from round to
// round, lets it settle for 2 s and then counts for S seconds (10 unless
// told): its threads' voluntary context switches (a thread that slept and
// was woken), their time on a CPU (schedstat, nanoseconds), and the
// requests through the proxy.  Printed: each run, then each program's
// median, least and greatest figure, and the median, least and greatest
// of its CPU time as a ratio to the floor's in the same round, with the
// machine's load average at the start and the end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/desktop_session.h"

extern char** environ;

namespace {

constexpr double kTickSeconds = 0.060;

std::atomic<long> requestsSeen{0};

// --- The proxy between the program and the X server ----------------------

// Counts the requests in the bytes a client sends: the connection setup
// first, then requests, each with its length in 4-byte units in its
// header (0 there: the BIG-REQUESTS length follows).
class RequestCounter {
 public:
  void Feed(const unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count;) {
      if (skip_ > 0) {
        const std::size_t step = std::min<std::size_t>(skip_, count - i);
        skip_ -= step;
        i += step;
        continue;
      }
      header_[have_++] = bytes[i++];
      if (!setupDone_ && have_ == 12) {
        const std::size_t name = Short(6), data = Short(8);
        skip_ = Padded(name) + Padded(data);
        setupDone_ = true;
        have_ = 0;
      } else if (setupDone_ && have_ == 4 && Short(2) != 0) {
        skip_ = Short(2) * 4u - 4;
        Counted();
      } else if (setupDone_ && have_ == 8) {
        skip_ = Long(4) * 4u - 8;
        Counted();
      }
    }
  }

 private:
  static std::size_t Padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }
  std::size_t Short(int at) const {
    return bigEndian() ? (header_[at] << 8 | header_[at + 1]) : (header_[at + 1] << 8 | header_[at]);
  }
  std::size_t Long(int at) const {
    return bigEndian() ? (Short(at) << 16 | Short(at + 2)) : (Short(at + 2) << 16 | Short(at));
  }
  bool bigEndian() const { return order_ == 'B'; }
  void Counted() {
    have_ = 0;
    ++requestsSeen;
  }

 public:
  void SetOrder(unsigned char first) { order_ = first; }

 private:
  unsigned char header_[12] = {};
  std::size_t have_ = 0;
  std::size_t skip_ = 0;
  bool setupDone_ = false;
  unsigned char order_ = 'l';
};

// Moves what arrives on `from` to `to`, descriptors passed along with it
// (MIT-SHM hands segments over as descriptors); false when `from` closed.
bool Pump(int from, int to, RequestCounter* counter) {
  unsigned char buffer[65536];
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 16)];
  iovec vector{buffer, sizeof buffer};
  msghdr message{};
  message.msg_iov = &vector;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t got = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
  if (got <= 0) return false;
  if (counter != nullptr) counter->Feed(buffer, static_cast<std::size_t>(got));
  std::vector<int> passed;
  for (cmsghdr* part = CMSG_FIRSTHDR(&message); part != nullptr; part = CMSG_NXTHDR(&message, part)) {
    if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t n = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    const int* fds = reinterpret_cast<const int*>(CMSG_DATA(part));
    passed.insert(passed.end(), fds, fds + n);
  }
  message.msg_controllen = 0;
  message.msg_control = nullptr;
  alignas(cmsghdr) char out[CMSG_SPACE(sizeof(int) * 16)];
  if (!passed.empty()) {
    message.msg_control = out;
    message.msg_controllen = CMSG_SPACE(sizeof(int) * passed.size());
    cmsghdr* part = CMSG_FIRSTHDR(&message);
    part->cmsg_level = SOL_SOCKET;
    part->cmsg_type = SCM_RIGHTS;
    part->cmsg_len = CMSG_LEN(sizeof(int) * passed.size());
    std::memcpy(CMSG_DATA(part), passed.data(), sizeof(int) * passed.size());
  }
  for (std::size_t done = 0; done < static_cast<std::size_t>(got);) {
    vector = iovec{buffer + done, static_cast<std::size_t>(got) - done};
    const ssize_t put = sendmsg(to, &message, MSG_NOSIGNAL);
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
    message.msg_control = nullptr;
    message.msg_controllen = 0;
  }
  for (int fd : passed) close(fd);
  return true;
}

void Relay(int client, std::string server) {
  const int upstream = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", server.c_str());
  if (connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(upstream);
    close(client);
    return;
  }
  RequestCounter counter;
  bool orderKnown = false;
  pollfd waits[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
  for (;;) {
    if (poll(waits, 2, -1) < 0) continue;
    if (waits[0].revents != 0) {
      if (!orderKnown) {
        unsigned char first = 0;
        if (recv(client, &first, 1, MSG_PEEK) == 1) counter.SetOrder(first);
        orderKnown = true;
      }
      if (!Pump(client, upstream, &counter)) break;
    }
    if (waits[1].revents != 0 && !Pump(upstream, client, nullptr)) break;
  }
  close(upstream);
  close(client);
}

// Listens as X display :N, for the first N from 900 up that no server
// holds (its lock file made as a server makes it, and the socket in the
// abstract namespace, where the X library looks first), and relays every
// client to the X server of `display` (":M").
class Proxy {
 public:
  explicit Proxy(const std::string& display) : server_("/tmp/.X11-unix/X" + display.substr(1)) {
    for (int number = 900; number < 1000 && listener_ < 0; ++number) {
      const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
      const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
      if (fd < 0) continue;
      char pid[16];
      std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(getpid()));
      [[maybe_unused]] const ssize_t written = write(fd, pid, 11);
      close(fd);
      listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
      std::memcpy(address.sun_path + 1, name.c_str(), name.size());
      const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
      if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 8) != 0) {
        close(listener_);
        listener_ = -1;
        unlink(lock.c_str());
        continue;
      }
      lock_ = lock;
      display_ = ":" + std::to_string(number);
    }
    if (listener_ < 0) return;
    std::thread([this] {
      for (;;) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        std::thread(Relay, client, server_).detach();
      }
    }).detach();
  }
  ~Proxy() {
    if (!lock_.empty()) unlink(lock_.c_str());
  }
  bool Ready() const { return listener_ >= 0; }
  // The DISPLAY that reaches the server through the proxy.
  const std::string& Display() const { return display_; }

 private:
  std::string server_;
  std::string lock_;
  std::string display_;
  int listener_ = -1;
};

// --- The program's figures -----------------------------------------------

struct Sample {
  long wakeups = 0;
  long long cpuNanoseconds = 0;
};

Sample Take(pid_t pid) {
  Sample sample;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) sample.wakeups += std::atol(line.c_str() + 24);
    }
    std::ifstream schedstat(task.path() / "schedstat");
    long long onCpu = 0;
    if (schedstat >> onCpu) sample.cpuNanoseconds += onCpu;
  }
  return sample;
}

std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

pid_t Start(const std::string& program, const std::vector<std::string>& settings) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const char* name :
         {"DISPLAY=", "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=", "WAYLAND_DEBUG=", "XDG_RUNTIME_DIR="}) {
      replaced = replaced || text.rfind(name, 0) == 0;
    }
    if (!replaced) env.push_back(text);
  }
  env.insert(env.end(), settings.begin(), settings.end());
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct Figures {
  std::vector<double> wakeups, cpuPercent, requests;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// One run of `program`; false when it ended before the count was done.
bool Measure(const std::string& program, const std::vector<std::string>& settings, double seconds,
             Figures& figures) {
  const pid_t pid = Start(program, settings);
  if (pid <= 0) return false;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const Sample before = Take(pid);
  const long requestsBefore = requestsSeen;
  const auto begun = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const Sample after = Take(pid);
  const long requests = requestsSeen - requestsBefore;
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  const bool alive = waitpid(pid, nullptr, WNOHANG) == 0;
  Stop(pid);
  if (!alive) return false;
  const double ticks = elapsed / kTickSeconds;
  figures.wakeups.push_back(static_cast<double>(after.wakeups - before.wakeups) / ticks);
  figures.cpuPercent.push_back(100.0 * static_cast<double>(after.cpuNanoseconds - before.cpuNanoseconds) /
                               1e9 / elapsed);
  figures.requests.push_back(static_cast<double>(requests) / ticks);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool wayland = false;
  int rounds = 5;
  double seconds = 10;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--wayland") {
      wayland = true;
    } else if (arg.rfind("--rounds=", 0) == 0) {
      rounds = std::atoi(arg.c_str() + 9);
    } else if (arg.rfind("--seconds=", 0) == 0) {
      seconds = std::atof(arg.c_str() + 10);
    } else {
      programs.push_back(std::filesystem::absolute(arg).string());
    }
  }
  const std::filesystem::path here = std::filesystem::canonical("/proc/self/exe").parent_path();
  if (programs.empty()) {
    programs.push_back((here.parent_path() / "lexmora").string());
    if (!wayland) programs.push_back((here / "raw_x_window").string());
  }
  signal(SIGPIPE, SIG_IGN);

  e2e::DesktopSession session(wayland ? e2e::Desktop::Weston : e2e::Desktop::BareX);
  if (!session.Ready()) {
    std::fprintf(stderr, "no desktop could be started (are Xvfb and weston installed?)\n");
    return 1;
  }
  Proxy proxy(session.Display());
  if (!wayland && !proxy.Ready()) {
    std::fprintf(stderr, "the X proxy could not listen\n");
    return 1;
  }
  std::vector<std::string> settings;
  if (wayland) {
    settings = {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + session.WaylandSocket(),
                "XDG_RUNTIME_DIR=" + session.RuntimeDir(), "DISPLAY=" + session.Display()};
  } else {
    settings = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + proxy.Display(), "XDG_RUNTIME_DIR=" + session.RuntimeDir()};
  }

  std::printf("%s, %d rounds of %.0f s, load average at the start %s\n", wayland ? "weston" : "Xvfb", rounds,
              seconds, LoadAverage().c_str());
  std::vector<Figures> figures(programs.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t turn = 0; turn < programs.size(); ++turn) {
      const std::size_t which = (turn + static_cast<std::size_t>(round)) % programs.size();
      if (!Measure(programs[which], settings, seconds, figures[which])) {
        std::fprintf(stderr, "round %d: %s ended early\n", round + 1, programs[which].c_str());
        continue;
      }
      std::printf("round %d, %s: %.2f wakeups, %.2f X requests a tick, CPU %.3f %%, load %s\n", round + 1,
                  std::filesystem::path(programs[which]).filename().c_str(), figures[which].wakeups.back(),
                  figures[which].requests.back(), figures[which].cpuPercent.back(), LoadAverage().c_str());
      std::fflush(stdout);
    }
  }
  std::printf("medians (least - greatest), load average at the end %s:\n", LoadAverage().c_str());
  const Figures& floor = figures.back();
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const Figures& f = figures[i];
    auto range = [](const std::vector<double>& v) {
      if (v.empty()) return std::string("-");
      char text[64];
      std::snprintf(text, sizeof text, "%.2f - %.2f", *std::min_element(v.begin(), v.end()),
                    *std::max_element(v.begin(), v.end()));
      return std::string(text);
    };
    // Each round's CPU as a ratio to the floor's in the same round.
    std::vector<double> ratios;
    if (f.cpuPercent.size() == floor.cpuPercent.size()) {
      for (std::size_t r = 0; r < f.cpuPercent.size(); ++r) {
        if (floor.cpuPercent[r] > 0) ratios.push_back(f.cpuPercent[r] / floor.cpuPercent[r]);
      }
    }
    std::printf(
        "%-16s wakeups/tick %.2f (%s), X requests/tick %.2f (%s), CPU %.3f %% (%s), %.2f (%s) x the "
        "floor's\n",
        std::filesystem::path(programs[i]).filename().c_str(), Median(f.wakeups), range(f.wakeups).c_str(),
        Median(f.requests), range(f.requests).c_str(), Median(f.cpuPercent), range(f.cpuPercent).c_str(),
        Median(ratios), range(ratios).c_str());
  }
  return 0;
}
