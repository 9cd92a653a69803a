// What the end-to-end tests need to see the program as assistive tools do:
// a private session bus with the accessibility bus on it, and a real screen
// reader (Orca, speaking through speech-dispatcher) whose every utterance
// is written down as it is spoken.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"

namespace e2e {

// One object of the program's accessible tree.
struct AccessibleNode {
  int depth;
  std::string role;
  std::string name;
  std::string actions;  // comma-separated
};

// The program's tree as AT-SPI shows it on `display` (empty when the
// program is not on the bus).
std::vector<AccessibleNode> AccessibleTree(const std::string& display);
// Where the first showing object called `name` is on the screen, or nothing.
std::optional<Geometry> AccessibleExtents(const std::string& display, const std::string& name);
// True when `tree` has an object of `role` called `name`.
bool Has(const std::vector<AccessibleNode>& tree, const std::string& role, const std::string& name);

// What is missing to read the accessible tree ("" when nothing is).
std::string MissingAccessibilityTools();
// What is missing to run the screen reader as well ("" when nothing is).
std::string MissingScreenReader();

// Ends a process this test started, which is not its child: asks, then
// insists.
void EndProcess(pid_t pid);

// A private session bus with the accessibility bus on it, switched on, for
// this process and every program it starts; both go with the object.
class AccessibilityBus {
 public:
  explicit AccessibilityBus(const std::string& display);
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  bool Ready() const { return ready_; }

 private:
  std::string display_;
  pid_t daemon_ = -1;
  pid_t launcher_ = -1;
  std::optional<std::string> previous_;
  bool ready_ = false;
};

// Orca on `display`, on the accessibility bus this process has, speaking
// through a speech-dispatcher of its own whose only voice writes each
// utterance to a file, a line each, the moment it is spoken.  Ready once
// Orca has said that it is on.
class ScreenReader {
 public:
  explicit ScreenReader(const std::string& display);
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  bool Ready() const { return ready_; }

  // Waits for an utterance holding `text` after the last one Heard found;
  // true once it came, and it is then the last one found.
  bool Heard(const std::string& text, std::chrono::milliseconds within = std::chrono::seconds(10));
  // Everything spoken after the last utterance Heard found, for messages.
  std::string SpokenSince() const;
  // Takes everything spoken so far as found.
  void Skip();
  // Orca's own account of its run, for messages.
  std::string Log() const;

 private:
  std::string Spoken() const;

  std::string display_;
  std::string folder_;
  pid_t speech_ = -1;
  pid_t orca_ = -1;
  std::size_t found_ = 0;  // how much of the spoken text was found
  bool ready_ = false;
};

}  // namespace e2e
