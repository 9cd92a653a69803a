/*
 * Runs the command-line program as a child process and builds and reads the card files its tests
 * use. Cards feeds the child's input and drains both its outputs in one poll loop, so that neither
 * process can block for ever on a full pipe, then collects the exit status. StartCards only
 * launches, and its caller must wait for the returned process id. Both build their argument array
 * before the fork, so the child has nothing left to allocate.
 */
#include "command/cli/cards_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace cardtool_test {
namespace fs = std::filesystem;

namespace {

// The array borrows its pointers from `arguments` and `program`, so both must outlive it
// unchanged. execv needs the null at the end.
std::vector<char*> Argv(const std::vector<std::string>& arguments, std::string& program) {
  program = LEXMORA_CARDS_COMMAND;
  std::vector<char*> argv{program.data()};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

Run Cards(const std::vector<std::string>& arguments, const fs::path& folder, const std::string& input) {
  int in[2], out[2], err[2];
  // O_CLOEXEC closes these ends at the exec, while the dup2 copies on 0, 1 and 2 stay open.
  // Otherwise the child would hold the write end of its own input and never see it end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  std::string program;
  std::vector<char*> argv = Argv(arguments, program);
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // _exit skips the exit handlers and stream buffers copied from the test process. 126 tells of
    // a folder that cannot be entered, 127 of a program that cannot be started.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  Run run;
  std::size_t written = 0;
  int inFd = in[1];
  if (input.empty()) {
    ::close(inFd);
    // -1 marks the input as finished and takes the third entry out of the poll.
    inFd = -1;
  } else {
    ::fcntl(inFd, F_SETFL, O_NONBLOCK);
  }
  ::signal(SIGPIPE, SIG_IGN);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool outOpen = true, errOpen = true;
  while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
    // The poll waits at most 1000 ms, so the deadline is checked again even while the child is
    // silent.
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {inFd, POLLOUT, 0}};
    ::poll(fds, inFd >= 0 ? 3 : 2, 1000);
    char block[65536];
    for (int i = 0; i < 2; ++i) {
      // A hang-up counts as readable too: the read then returns what is left in the pipe, and 0
      // once it is empty, which closes that stream here.
      if (!(i == 0 ? outOpen : errOpen) || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t got = ::read(fds[i].fd, block, sizeof block);
      if (got <= 0) {
        (i == 0 ? outOpen : errOpen) = false;
      } else {
        (i == 0 ? run.out : run.err).append(block, static_cast<std::size_t>(got));
      }
    }
    if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      // The pipe may take only part of the input, so `written` keeps the place for the next round.
      // If the child has closed its input, the write fails instead of ending the test, as SIGPIPE
      // is ignored.
      ssize_t put = ::write(inFd, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      if (put < 0 || written == input.size()) {
        ::close(inFd);
        inFd = -1;
      }
    }
  }
  if (inFd >= 0) ::close(inFd);
  ::close(out[0]);
  ::close(err[0]);
  // A stream still open here means the deadline passed. Without the kill, the wait below could
  // last for ever.
  if (outOpen || errOpen) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.status = WIFEXITED(status) && !(outOpen || errOpen) ? WEXITSTATUS(status) : -1;
  return run;
}

pid_t StartCards(const std::vector<std::string>& arguments, const fs::path& folder) {
  std::string program;
  std::vector<char*> argv = Argv(arguments, program);
  pid_t child = ::fork();
  if (child == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

// Side 1 starts at byte 0 and side 2 at byte 95, over 190 zeros, so a text shorter than 95 bytes
// gets its NUL from the filling. A text of exactly 95 bytes would have none.
std::string Record(const std::string& side1, const std::string& side2) {
  std::string record(190, '\0');
  record.replace(0, side1.size(), side1);
  record.replace(95, side2.size(), side2);
  return record;
}

std::string DeckOf(const std::vector<std::pair<std::string, std::string>>& cards) {
  std::string deck;
  for (const auto& [one, two] : cards) deck += Record(one, two);
  return deck;
}

// An empty file gives an empty string, which keeps it apart from a missing one.
std::string Bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "<none>";
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace cardtool_test
