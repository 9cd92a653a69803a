// One window's worth of card commands in a process of its own, for the tests
// that kill it, run two at once, or fill the disk under it.
//
//   card_command_child [options] CARDFILE COMMAND...
//
// Loads CARDFILE through Load File's file dialog, then runs each COMMAND in
// turn: flip, shuffle, delete, add, edit.  Every modal is answered as a
// patient user would: the file dialog with CARDFILE, the first and second
// prompt of Add and Edit with the texts below, every message box with OK.
// Each message box is written to standard output at once, one line
// "message<TAB>caption<TAB>text", so that a killed run keeps what it said;
// "done" follows when every command has run, after "shown<TAB>TEXT", the
// text of the side the view shows then.
//
// Options:
//   --card N     makes card N current after loading, as stepping to it does.
//   --ready FD   writes one byte to FD when the first command is about to run.
//   --go FD      then waits for one byte on FD before running it.
//   --as-nobody  run by root, becomes the unprivileged user "nobody" first,
//                for whom a file of root's with mode 0444 is read-only.
//   --kill-at-call N  the commands' Nth file call that reaches the file
//                system (every call but reads and seeks, which change
//                nothing) kills the process (SIGKILL) before it is made.
//   --pause-at-call N  before the commands' Nth such call, says ready
//                again and waits for go again (both options needed).
//   --list-calls writes, after the commands, "calls TOTAL" (those calls'
//                count), "change N KIND" for each change call N made to
//                the file system other than writing bytes or flushing them
//                (a creation, a cut, a rename, a removal, new permissions),
//                and "writes FIRST LAST" for each run of write calls
//                between two such changes: the phases of a command.
//   --fail-copy-back  once a rewrite has made the scratch file read-only
//                (before it copies the scratch file back into the card
//                file in place), its second write after that runs out of
//                disk space partway.
#include <grp.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/entry.h"
#include "platform/file_events.h"
#include "platform/kernel.h"
#include "platform/modal_watch.h"
#include "platform/testing.h"
#include "processes/child_texts.h"
#include "qt/template_dialog.h"
#include "support/scripted_user.h"
#include "support/unanswered_modal.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/cardfile/card_access.h"

namespace {

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "card_command_child: %s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(2);
}

void Say(const std::string& line) {
  std::string out = line + "\n";
  if (::write(STDOUT_FILENO, out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
    Die("cannot write to standard output");
  }
}

void Press(QDialog& modal, int id) {
  auto* dialog = dynamic_cast<TemplateDialog*>(&modal);
  auto* button = dialog ? qobject_cast<QPushButton*>(dialog->Control(id)) : nullptr;
  if (button == nullptr) Die("a dialog without button " + std::to_string(id));
  button->setFocus();
  button->click();
}

void Type(QDialog& modal, int id, const std::string& text) {
  auto* dialog = dynamic_cast<TemplateDialog*>(&modal);
  QWidget* entry = dialog ? dialog->Control(id) : nullptr;
  if (entry == nullptr) Die("a dialog without entry " + std::to_string(id));
  support::TypeInto(*entry, text);
}

// Answers every modal; a prompt it does not know ends the process.
class PatientUser : public platform_testing::ModalWatcher {
 public:
  explicit PatientUser(std::string cardFile) : cardFile_(std::move(cardFile)) {
    platform_testing::SetModalWatcher(this);
  }

  void Shown(const platform_testing::ModalShowing& showing, QDialog& modal) override {
    using platform_testing::ModalKind;
    switch (showing.kind) {
      case ModalKind::MessageBox: {
        Say("message\t" + showing.caption + "\t" + child_texts::OnOneLine(showing.text));
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (box == nullptr || box->defaultButton() == nullptr) Die("a message box without OK");
        box->defaultButton()->click();
        return;
      }
      case ModalKind::FileDialog:
        Type(modal, 4095, cardFile_);
        Press(modal, 1);
        return;
      case ModalKind::InputDialog: {
        const char* answer = child_texts::AnswerTo(showing.text);
        if (answer == nullptr) Die("an unknown prompt: " + support::Describe(showing));
        Type(modal, 4090, answer);
        Press(modal, 1);
        return;
      }
      case ModalKind::Dialog: Die("an unexpected dialog: " + support::Describe(showing));
    }
  }
  void Closed(int) override {}

 private:
  std::string cardFile_;
};

// Makes a copy-back in place fail as a full disk does: passes every call on
// to the watcher it took over from, and counts writes once the scratch file
// has been made read-only.
class CopyBackFault : public platform_file_events::Watcher {
 public:
  CopyBackFault() : previous_(platform_file_events::SetWatcher(this)) {}

  platform_file_events::Fault Before(platform_file_events::Call call) override {
    platform_file_events::Fault fault = previous_ ? previous_->Before(call) : platform_file_events::Fault{};
    if (call == platform_file_events::Call::Write && armed_ && ++writes_ == kFailingWrite) {
      return {.fail = true, .error = ENOSPC, .keep = 50};
    }
    return fault;
  }
  void Changed(const platform_file_events::Change& change) override {
    if (previous_) previous_->Changed(change);
    bool scratch = change.path.size() >= 12 && change.path.ends_with("/lxmtemp.bac");
    if (change.kind == platform_file_events::Change::SetMode && scratch && (change.length & 0222) == 0) {
      armed_ = true;
    }
  }

 private:
  static constexpr int kFailingWrite = 2;
  platform_file_events::Watcher* previous_;
  bool armed_ = false;
  int writes_ = 0;
};

const char* ChangeName(platform_file_events::Change::Kind kind) {
  using platform_file_events::Change;
  switch (kind) {
    case Change::Create: return "create";
    case Change::Write: return "write";
    case Change::Truncate: return "truncate";
    case Change::Sync: return "sync";
    case Change::SyncDirectory: return "sync-directory";
    case Change::Rename: return "rename";
    case Change::Remove: return "remove";
    case Change::SetMode: return "set-mode";
    case Change::Link: return "link";
  }
  return "change";
}

// The pipes through which the test starts the commands, or lets a paused
// one go on.
struct Handshake {
  int readyFd = -1;
  int goFd = -1;
  void SayReady() const {
    if (readyFd >= 0 && ::write(readyFd, "r", 1) != 1) Die("cannot say ready");
  }
  void WaitForGo() const {
    char go = 0;
    if (goFd >= 0 && ::read(goFd, &go, 1) != 1) Die("no go");
  }
};

// Counts the file calls that reach the file system, from the moment it is
// armed; kills the process at call `killAt` and pauses at call `pauseAt`
// (0 for never) and, when asked, remembers the changes between a command's
// phases.
class CallCounter : public platform_file_events::Watcher {
 public:
  CallCounter(long killAt, long pauseAt, bool list, const Handshake& handshake)
      : killAt_(killAt),
        pauseAt_(pauseAt),
        list_(list),
        handshake_(handshake),
        previous_(platform_file_events::SetWatcher(this)) {}

  void Arm() { armed_ = true; }

  platform_file_events::Fault Before(platform_file_events::Call call) override {
    using platform_file_events::Call;
    if (armed_ && call != Call::Read && call != Call::Seek) {
      ++calls_;
      if (calls_ == killAt_) ::kill(::getpid(), SIGKILL);
      if (calls_ == pauseAt_) {
        handshake_.SayReady();
        handshake_.WaitForGo();
      }
      if (call == Call::Write) {
        if (runFirst_ == 0) runFirst_ = calls_;
        runLast_ = calls_;
      }
    }
    return previous_ ? previous_->Before(call) : platform_file_events::Fault{};
  }
  void Changed(const platform_file_events::Change& change) override {
    using platform_file_events::Change;
    if (previous_) previous_->Changed(change);
    if (list_ && armed_ && change.kind != Change::Write && change.kind != Change::Sync &&
        change.kind != Change::SyncDirectory) {
      EndRun();
      moments_ += "change " + std::to_string(calls_) + " " + ChangeName(change.kind) + "\n";
    }
  }

  // A change ends the run of writes before it.
  void EndRun() {
    if (runFirst_ == 0) return;
    moments_ += "writes " + std::to_string(runFirst_) + " " + std::to_string(runLast_) + "\n";
    runFirst_ = 0;
  }

  void List() {
    if (!list_) return;
    EndRun();
    Say("calls " + std::to_string(calls_));
    if (!moments_.empty()) Say(moments_.substr(0, moments_.size() - 1));
  }

 private:
  long killAt_;
  long pauseAt_;
  bool list_;
  Handshake handshake_;
  platform_file_events::Watcher* previous_;
  bool armed_ = false;
  long calls_ = 0;
  long runFirst_ = 0;
  long runLast_ = 0;
  std::string moments_;
};

void BecomeNobody() {
  if (::geteuid() != 0) return;
  constexpr uid_t kNobody = 65534;
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
    Die("cannot become nobody");
  }
}

void RunCommand(TTarnwickWindow& window, const std::string& command) {
  if (command == "flip") {
    window.Flip();
  } else if (command == "shuffle") {
    window.ShuffleCards();
  } else if (command == "delete") {
    window.DeleteCard();
  } else if (command == "add") {
    window.Add();
  } else if (command == "edit") {
    window.EditCard();
  } else {
    Die("unknown command " + command);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int card = 0;
  Handshake handshake;
  bool asNobody = false;
  bool failCopyBack = false;
  bool listCalls = false;
  long killAt = 0;
  long pauseAt = 0;
  int at = 1;
  for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
    std::string option = argv[at];
    if (option == "--as-nobody") {
      asNobody = true;
      continue;
    }
    if (option == "--fail-copy-back") {
      failCopyBack = true;
      continue;
    }
    if (option == "--list-calls") {
      listCalls = true;
      continue;
    }
    if (at + 1 >= argc) Die(option + " needs a value");
    int value = std::atoi(argv[++at]);
    if (option == "--card") {
      card = value;
    } else if (option == "--ready") {
      handshake.readyFd = value;
    } else if (option == "--go") {
      handshake.goFd = value;
    } else if (option == "--kill-at-call") {
      killAt = value;
    } else if (option == "--pause-at-call") {
      pauseAt = value;
    } else {
      Die("unknown option " + option);
    }
  }
  if (at >= argc) Die("no card file given");
  std::string cardFile = argv[at++];
  std::vector<std::string> commands(argv + at, argv + argc);
  if (asNobody) BecomeNobody();
  std::optional<CopyBackFault> fault;
  if (failCopyBack) fault.emplace();
  CallCounter calls(killAt, pauseAt, listCalls, handshake);

  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qt(argc, argv);
  platform_testing::SetFreeSpace(1u << 30);
  TApplication application{"Lexmora", ProgramInstance(), nullptr, "", 1};
  PatientUser user(cardFile);
  TTarnwickWindow window{nullptr, "Lexmora"};

  TMessage message{};
  window.CMFileOpen(message);
  if (loaded != 1) Die("the card file was not loaded");
  placeseek = static_cast<std::int16_t>(card);
  if (card != 0) {
    hfSrcFile = _lopen(ProtectedFileName, 0);
    if (hfSrcFile == HFILE_ERROR || ReadCardIntoView(hfSrcFile, placeseek) != CardRead::Whole) {
      Die("card " + std::to_string(card) + " cannot be read");
    }
    _lclose(hfSrcFile);
  }

  handshake.SayReady();
  handshake.WaitForGo();
  calls.Arm();
  for (const std::string& command : commands) RunCommand(window, command);
  calls.List();
  Say(std::string("shown\t") + Word);
  Say("done");
  return 0;
}
