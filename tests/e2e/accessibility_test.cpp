// The real program as a screen reader sees it: its accessible tree read
// through AT-SPI on a private session bus, its buttons pressed through
// their actions.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "e2e/desktop_session.h"
#include "support/card_fixtures.h"

namespace {

using namespace std::chrono_literals;
using e2e::DesktopSession;

constexpr const char* BusLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* Python = "/usr/bin/python3";

// What is missing to read the tree ("" when nothing is).
std::string MissingAccessibilityTools() {
  std::string missing = e2e::MissingTools();
  auto lacks = [&](bool absent, const char* what) {
    if (absent) missing += std::string(missing.empty() ? "" : ", ") + what;
  };
  lacks(!std::filesystem::exists(BusLauncher), BusLauncher);
  lacks(std::system("command -v dbus-daemon gdbus >/dev/null 2>&1") != 0, "dbus-daemon, gdbus");
  lacks(std::system((std::string(Python) + " -c 'import pyatspi' >/dev/null 2>&1").c_str()) != 0,
        "python3-pyatspi");
  return missing;
}

// Ends a process this test started, which is not its child: asks, then
// insists.
void EndProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 50 && kill(pid, 0) == 0; ++i) e2e::Pause(20ms);
  if (kill(pid, 0) == 0) kill(pid, SIGKILL);
}

// A private session bus with the accessibility bus on it, switched on, for
// this process and every program it starts; both go with the object.
class AccessibilityBus {
 public:
  explicit AccessibilityBus(const std::string& display) : display_(display) {
    std::string started;
    if (!e2e::Shell(display_, "dbus-daemon --session --fork --print-address=1 --print-pid=1", &started)) {
      return;
    }
    std::istringstream lines(started);
    std::string address;
    lines >> address >> daemon_;
    if (address.empty() || daemon_ <= 0) return;
    if (const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_ = before;
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    std::string launcher;
    e2e::Shell(
        display_,
        "sh -c '" + std::string(BusLauncher) + " --launch-immediately </dev/null >/dev/null 2>&1 & echo $!'",
        &launcher);
    launcher_ = std::atoi(launcher.c_str());
    // The launcher takes its name on the bus a moment after it starts.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (launcher_ > 0 && std::chrono::steady_clock::now() < deadline) {
      if (e2e::Shell(display_,
                     "gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus "
                     "--method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled "
                     "'<true>' >/dev/null")) {
        ready_ = true;
        return;
      }
      e2e::Pause(50ms);
    }
  }
  ~AccessibilityBus() {
    EndProcess(launcher_);
    EndProcess(daemon_);
    if (daemon_ > 0) {
      if (previous_) {
        setenv("DBUS_SESSION_BUS_ADDRESS", previous_->c_str(), 1);
      } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
      }
    }
  }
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

// One object of the tree.
struct Node {
  int depth;
  std::string role;
  std::string name;
  std::string actions;  // comma-separated
};

class Accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing = MissingAccessibilityTools();
    if (!missing.empty()) GTEST_SKIP() << "cannot read the accessible tree without " << missing;
    session = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session->Ready()) << "no free X display could be started";
    bus = std::make_unique<AccessibilityBus>(session->Display());
    ASSERT_TRUE(bus->Ready()) << "the accessibility bus did not start";
    ASSERT_TRUE(session->StartProgram(LEXMORA_PROGRAM)) << "the program's window did not appear";
    known = session->VisibleWindows();
  }
  void TearDown() override {
    if (session) session->StopProgram();
    bus.reset();
  }

  std::vector<Node> Tree() const {
    std::string listing;
    if (!e2e::Shell(session->Display(), std::string(Python) + " " + LEXMORA_ACCESSIBLE_TREE + " list", &listing)) {
      return {};
    }
    std::vector<Node> nodes;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream fields(line);
      Node node;
      std::string depth;
      std::getline(fields, depth, '\t');
      std::getline(fields, node.role, '\t');
      std::getline(fields, node.name, '\t');
      std::getline(fields, node.actions, '\t');
      node.depth = std::atoi(depth.c_str());
      nodes.push_back(node);
    }
    return nodes;
  }
  static bool Has(const std::vector<Node>& tree, const std::string& role, const std::string& name) {
    for (const Node& node : tree) {
      if (node.role == role && node.name == name) return true;
    }
    return false;
  }
  // The tree once `shown` holds for it, or as it is after 10 s.
  template <class Condition>
  std::vector<Node> Until(Condition shown) const {
    std::vector<Node> tree;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    do {
      tree = Tree();
      if (shown(tree)) break;
      e2e::Pause(100ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return tree;
  }
  // Presses `button` through its action; with `heard`, true only once the
  // tools have been told that a name changed to it.
  bool Press(const std::string& button, const std::string& heard = "") const {
    return e2e::Shell(session->Display(), std::string(Python) + " " + LEXMORA_ACCESSIBLE_TREE + " press " +
                                              button + (heard.empty() ? "" : " '" + heard + "'"));
  }
  // Waits for the next modal; `check` sees the tree while it is open; then
  // `text` is typed into it and confirmed with Return.
  template <class Check>
  void Answer(const std::string& text, Check check) {
    std::string modal = session->WaitForModal(known, 5s);
    ASSERT_FALSE(modal.empty()) << "no dialog appeared for " << text;
    known.insert(modal);
    check();
    session->Type(text);
    session->Key("Return");
  }

  support::ScratchDirectory directory;
  std::unique_ptr<DesktopSession> session;
  std::unique_ptr<AccessibilityBus> bus;
  std::set<std::string> known;  // windows that were there before any modal
};

TEST_F(Accessibility, TheTreeShowsTheButtonsAndTheCardAndTheActionsRunTheCommands) {
  const char* buttons[] = {"Add", "Shuffle", "Search", "Flip", "Edit", "Delete", "Exit"};
  std::vector<Node> tree = Until([](const std::vector<Node>& nodes) { return Has(nodes, "label", "Side 1"); });
  for (const char* name : buttons) {
    bool pressable = false;
    for (const Node& node : tree) {
      pressable |= node.role == "push button" && node.name == name && node.actions == "Press";
    }
    EXPECT_TRUE(pressable) << "no button " << name << " with a Press action";
  }
  EXPECT_TRUE(Has(tree, "label", "Side 1"));

  // Add, pressed as a screen reader presses it, asks for a file and both
  // sides; the dialogs' fields carry their labels' names.
  ASSERT_TRUE(Press("Add"));
  Answer(directory / "words", [&] {
    std::vector<Node> dialog =
        Until([](const std::vector<Node>& nodes) { return Has(nodes, "text", "Filename:"); });
    EXPECT_TRUE(Has(dialog, "text", "Filename:"));
    EXPECT_TRUE(Has(dialog, "list", "Files:"));
    EXPECT_TRUE(Has(dialog, "list", "Directories:"));
  });
  Answer("cat", [&] {
    EXPECT_TRUE(Has(Until([](const std::vector<Node>& nodes) {
                      return Has(nodes, "text", "Type the first side of your card:");
                    }),
                    "text", "Type the first side of your card:"));
  });
  Answer("chat", [] {});
  tree = Until([](const std::vector<Node>& nodes) { return Has(nodes, "label", "cat"); });
  EXPECT_TRUE(Has(tree, "label", "cat")) << "the new card's text is not in the tree";
  EXPECT_EQ(support::ReadFileBytes(directory / "words.LXM"), support::CardRecord("cat", "chat"));

  // Flip turns every card over: the tools are told, and the tree follows
  // what the card shows.
  EXPECT_TRUE(Press("Flip", "chat")) << "no change of the card's text was told";
  tree = Until([](const std::vector<Node>& nodes) { return Has(nodes, "label", "chat"); });
  EXPECT_TRUE(Has(tree, "label", "chat")) << "the tree still shows the card's other side";

  ASSERT_TRUE(Press("Exit"));
  int status = -1;
  ASSERT_TRUE(session->WaitForExit(5s, &status)) << "Exit's action did not end the program";
  EXPECT_EQ(status, 0);
}

}  // namespace
