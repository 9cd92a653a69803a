// The card command child (card_command_child.cpp) run from a test: started
// in a directory, told when to go, killed, and waited for.  Every wait has a
// deadline; a child still running when its object goes is killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace processes {

struct Message {
  std::string caption;
  std::string text;
  bool operator==(const Message&) const = default;
};
inline void PrintTo(const Message& message, std::ostream* out) {
  *out << '"' << message.caption << "\": \"" << message.text << '"';
}

struct Outcome {
  bool killed = false;    // ended by a SIGKILL
  bool finished = false;  // ran every command and ended with status 0
  std::vector<Message> messages;
  std::string output;  // everything it wrote, for failure messages
  // From its saying ready (or its start) to its end.
  std::chrono::milliseconds ran{0};
};

struct ChildOptions {
  int card = 0;  // the current card after loading
  bool waitForGo = false;
  bool asNobody = false;  // see card_command_child.cpp
  bool failCopyBack = false;
  long killAtCall = 0;
  long pauseAtCall = 0;  // with waitForGo
  bool listCalls = false;
};

class Child {
 public:
  // Starts the child in `directory` on `cardFile` with `commands`.
  Child(const std::filesystem::path& directory, const std::string& cardFile,
        const std::vector<std::string>& commands, const ChildOptions& options = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // True once the child has said it is about to run its first command.
  bool WaitReady(std::chrono::milliseconds within);
  // Lets a child started with waitForGo run its commands.
  void Go();
  void Kill();
  // Waits for the child to end; at the deadline it is killed, and the
  // outcome is neither killed nor finished.
  Outcome Wait(std::chrono::milliseconds within);

 private:
  void Drain(int timeoutMs);

  pid_t pid_ = -1;
  int ready_ = -1;
  int go_ = -1;
  int output_ = -1;
  std::string text_;
  std::chrono::steady_clock::time_point start_;
};

// Starts a child and waits for it to end.
// The text the child's view showed at its end, or "(nothing said)".
std::string ShownAtEnd(const Outcome& outcome);

Outcome Run(const std::filesystem::path& directory, const std::string& cardFile,
            const std::vector<std::string>& commands, std::chrono::milliseconds within,
            const ChildOptions& options = {});

// Test deadlines: generous, since the sanitizer build and a loaded machine
// run the child many times slower.
inline constexpr std::chrono::milliseconds kChildDeadline{120000};

}  // namespace processes
