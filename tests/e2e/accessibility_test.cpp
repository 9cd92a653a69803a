// The real program as a screen reader sees it: its accessible tree read
// through AT-SPI on a private session bus, its buttons pressed through
// their actions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "e2e/assistive_tools.h"
#include "e2e/desktop_session.h"
#include "support/card_fixtures.h"

namespace {

using namespace std::chrono_literals;
using e2e::AccessibilityBus;
using e2e::DesktopSession;

constexpr const char* Python = "/usr/bin/python3";

using Node = e2e::AccessibleNode;
using e2e::Has;

class Accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing = e2e::MissingAccessibilityTools();
    if (!missing.empty()) GTEST_SKIP() << "cannot read the accessible tree without " << missing;
    session = std::make_unique<DesktopSession>();
    ASSERT_TRUE(session->Ready()) << "no free X display could be started";
    bus = std::make_unique<AccessibilityBus>(session->Display());
    ASSERT_TRUE(bus->Ready()) << "the accessibility bus did not start";
    ASSERT_TRUE(session->StartProgram(LEXMORA_PROGRAM)) << "the program's window did not appear; it wrote:\n"
                                                        << session->ProgramOutput() << session->ProgramState();
    known = session->VisibleWindows();
  }
  void TearDown() override {
    if (session) session->StopProgram();
    bus.reset();
  }

  std::vector<Node> Tree() const { return e2e::AccessibleTree(session->Display()); }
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
  std::vector<Node> tree =
      Until([](const std::vector<Node>& nodes) { return Has(nodes, "push button", "Side 1"); });
  for (const char* name : buttons) {
    bool pressable = false;
    for (const Node& node : tree) {
      pressable |= node.role == "push button" && node.name == name && node.actions == "Press";
    }
    EXPECT_TRUE(pressable) << "no button " << name << " with a Press action";
  }
  EXPECT_TRUE(Has(tree, "frame", "Lexmora")) << "the window is not a frame named Lexmora";
  EXPECT_TRUE(Has(tree, "push button", "Side 1")) << "the blank card is not a button named by its side";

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
  tree = Until([](const std::vector<Node>& nodes) { return Has(nodes, "push button", "Side 1: cat"); });
  EXPECT_TRUE(Has(tree, "push button", "Side 1: cat")) << "the new card is not in the tree";
  EXPECT_EQ(support::ReadFileBytes(directory / "words.LXM"), support::CardRecord("cat", "chat"));

  // Flip turns every card over: the card the tools are told has the focus
  // shows the other side, and so does the tree.
  EXPECT_TRUE(Press("Flip", "Side 1: chat")) << "the focus was not given to the turned card";
  tree = Until([](const std::vector<Node>& nodes) { return Has(nodes, "push button", "Side 1: chat"); });
  EXPECT_TRUE(Has(tree, "push button", "Side 1: chat")) << "the tree still shows the card's other side";

  ASSERT_TRUE(Press("Exit"));
  int status = -1;
  ASSERT_TRUE(session->WaitForExit(5s, &status)) << "Exit's action did not end the program";
  EXPECT_EQ(status, 0);
}

}  // namespace
