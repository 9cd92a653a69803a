/*
 * Runs a child program over three pipes: one on which it says it is ready, one that tells it to
 * go, and one that carries its standard output and error. The constructor forks and execs;
 * WaitReady and Go use the first two pipes. Wait gathers the third through Drain until the process
 * has ended, then parses the gathered text into an Outcome. pid_ is positive only while the
 * process has not been reaped, and a descriptor of -1 is closed.
 */
#include "processes/child_process.h"
#include "processes/child_texts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <thread>

namespace processes {
namespace {

using Clock = std::chrono::steady_clock;

const char* ChildProgram() { return LEXMORA_CARD_COMMAND_CHILD; }

void Pipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// The -1 makes a second close do nothing and tells Drain and Wait that the output has ended.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The child's descriptors for its ready and go pipes.
constexpr int kReadyFd = 3;
constexpr int kGoFd = 4;

}  // namespace

Child::Child(const std::filesystem::path& directory, const std::string& cardFile,
             const std::vector<std::string>& commands, const ChildOptions& options) {
  std::vector<std::string> args = {ChildProgram(), "--card", std::to_string(options.card), "--ready",
                                   std::to_string(kReadyFd)};
  if (options.waitForGo) args.insert(args.end(), {"--go", std::to_string(kGoFd)});
  if (options.asNobody) args.push_back("--as-nobody");
  if (options.failCopyBack) args.push_back("--fail-copy-back");
  if (options.listCalls) args.push_back("--list-calls");
  if (options.pauseAtCall > 0)
    args.insert(args.end(), {"--pause-at-call", std::to_string(options.pauseAtCall)});
  if (options.killAtCall > 0) args.insert(args.end(), {"--kill-at-call", std::to_string(options.killAtCall)});
  args.push_back(cardFile);
  args.insert(args.end(), commands.begin(), commands.end());
  // argv points into the strings of args, so args must not change from here to the exec. It is
  // built before the fork because allocating is not safe in the forked child.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string where = directory.string();

  int ready[2], go[2], output[2];
  Pipe(ready);
  Pipe(go);
  Pipe(output);
  start_ = Clock::now();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only calls that are safe between fork and exec.
    if (::chdir(where.c_str()) != 0 || ::dup2(ready[1], kReadyFd) < 0 || ::dup2(go[0], kGoFd) < 0 ||
        ::dup2(output[1], STDOUT_FILENO) < 0 || ::dup2(output[1], STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(ready[1]);
  ::close(go[0]);
  ::close(output[1]);
  ready_ = ready[0];
  go_ = go[1];
  output_ = output[0];
  ::fcntl(output_, F_SETFL, O_NONBLOCK);
}

Child::~Child() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  CloseFd(ready_);
  CloseFd(go_);
  CloseFd(output_);
}

void Child::Drain(int timeoutMs) {
  pollfd watch{output_, POLLIN, 0};
  if (output_ < 0 || ::poll(&watch, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got > 0) {
      text_.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    // A read of 0 is the end of the output; a negative one usually means nothing more for now, so
    // the pipe stays open for the next call.
    if (got == 0) CloseFd(output_);
    return;
  }
}

bool Child::WaitReady(std::chrono::milliseconds within) {
  auto deadline = Clock::now() + within;
  while (Clock::now() < deadline) {
    pollfd watch{ready_, POLLIN, 0};
    int left =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    // A negative timeout would make poll wait for ever, and the deadline can pass after the loop's
    // check, so at least 1 ms is asked for.
    if (::poll(&watch, 1, std::max(left, 1)) > 0) {
      char byte = 0;
      // poll also wakes when the pipe's other end closes; the read then gives 0 bytes, and a child
      // that ended early counts as not ready.
      bool said = ::read(ready_, &byte, 1) == 1;
      if (said) start_ = Clock::now();
      return said;
    }
    Drain(0);
  }
  return false;
}

void Child::Go() {
  if (::write(go_, "g", 1) != 1) throw std::runtime_error("cannot tell the child to go");
}

void Child::Kill() {
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

Outcome Child::Wait(std::chrono::milliseconds within) {
  Outcome outcome;
  auto deadline = Clock::now() + within;
  int status = 0;
  bool ended = false;
  while (!ended) {
    pid_t got = ::waitpid(pid_, &status, WNOHANG);
    if (got == pid_) {
      ended = true;
      outcome.ran = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
    } else if (Clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      text_ += "\n[killed at the test's deadline]\n";
      outcome.output = text_;
      return outcome;
    } else {
      // Reading while waiting keeps the child from blocking on a full pipe, and the 1 ms timeout
      // paces the loop.
      Drain(1);
    }
  }
  // The process is reaped, so the destructor must not signal this number, which the system may
  // reuse.
  pid_ = -1;
  while (output_ >= 0) Drain(1000);
  outcome.output = text_;
  outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  std::istringstream lines(text_);
  std::string line;
  bool done = false;
  while (std::getline(lines, line)) {
    if (line == "done") done = true;
    if (line.rfind("message\t", 0) != 0) continue;
    // "message" and its tab take 8 characters. In "message\tError\tFull" the second tab is at 13,
    // so the caption is the 5 characters from 8 and the text starts at 14.
    std::size_t tab = line.find('\t', 8);
    if (tab == std::string::npos) continue;
    outcome.messages.push_back({line.substr(8, tab - 8), child_texts::FromOneLine(line.substr(tab + 1))});
  }
  outcome.finished = done && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

std::string ShownAtEnd(const Outcome& outcome) {
  std::size_t at = outcome.output.find("shown\t");
  if (at == std::string::npos) return "(nothing said)";
  std::size_t end = outcome.output.find('\n', at);
  return outcome.output.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
}

Outcome Run(const std::filesystem::path& directory, const std::string& cardFile,
            const std::vector<std::string>& commands, std::chrono::milliseconds within,
            const ChildOptions& options) {
  Child child(directory, cardFile, commands, options);
  // Each of the two waits gets the whole of `within`, so a run with waitForGo can take twice as
  // long.
  if (options.waitForGo) {
    child.WaitReady(within);
    child.Go();
  }
  return child.Wait(within);
}

}  // namespace processes
