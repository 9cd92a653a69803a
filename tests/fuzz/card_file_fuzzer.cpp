// Any bytes as a card file: Load File, card clicks, Search, Add, Edit,
// Delete, Flip and Shuffle run on it through the menu, with a user who
// answers every modal.  The input is the card file whole; its last bytes
// also choose further commands and the texts typed.
//
// Besides crashes and sanitizer reports, this fails when
// - a command that must leave the card file alone changes it: a card
//   click, Search, Load File, a refused or cancelled command (Edit of a
//   card cut short among them);
// - a command that changes it gives anything but its own result: Flip and
//   Shuffle the turned-over and the reversed deck (and twice, the deck as
//   it was), Delete the deck less the current card, Add the deck and one
//   more card, Edit the revised card in its place;
// - a scratch file is left holding bytes, or any other file is left behind;
// - one command takes more than a second of processor time per started
//   megabyte of card file.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/entry.h"
#include "platform/framework.h"
#include "platform/testing.h"
#include "support/card_fixtures.h"
#include "support/program_state.h"
#include "support/scripted_user.h"
#include "support/window_driver.h"
#include "window/app/command_ids.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/cardfile/card_file.h"
#include "window/cards/card_click.h"
#include "window/cards/deck_model.h"

namespace {

namespace fs = std::filesystem;
using deck_model::World;

constexpr char kDeck[] = "deck.LXM";
constexpr char kFresh[] = "fresh.LXM";
constexpr char kScratch[] = "lxmtemp.bac";

enum class Answer { Cancel, Type, ChooseDeck, ChooseFresh };
struct Planned {
  Answer answer;
  std::string text;
};

struct Harness {
  TApplication* app = nullptr;
  TTarnwickWindow* window = nullptr;
  support::ScriptedUser* user = nullptr;
  fs::path directory;
  std::deque<Planned> plan;  // answers for the prompts and file dialogs of one command
  int unplanned = 0;
};
Harness harness;

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "card file fuzzer: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// A text as typed: the input's bytes made into characters the entry takes
// (printable ASCII and the letters and signs of 0xA0 to 0xFF).
std::string TypedText(FuzzedDataProvider& input) {
  std::string raw = input.ConsumeRandomLengthString(40);
  std::string text;
  for (unsigned char c : raw) {
    if (c < 0x20) c = static_cast<unsigned char>(c + 0x41);
    if (c >= 0x7F && c < 0xA0) c = static_cast<unsigned char>(c + 0x21);
    if (c == 0xAD) c = '-';  // the soft hyphen is not typed
    text += static_cast<char>(c);
  }
  return text;
}

void AnswerModal(const support::ModalRecord& shown) {
  support::ScriptedUser& user = *harness.user;
  if (shown.kind == support::ModalKind::MessageBox) {
    user.PressOk();
    return;
  }
  if (!harness.plan.empty()) {
    Planned next = harness.plan.front();
    harness.plan.pop_front();
    bool fileDialog = shown.kind == support::ModalKind::FileDialog;
    switch (next.answer) {
      case Answer::Cancel: user.PressCancel(); return;
      case Answer::Type:
        if (!fileDialog) {
          user.TypeAndOk(next.text);
          return;
        }
        break;
      case Answer::ChooseDeck:
      case Answer::ChooseFresh:
        if (fileDialog) {
          user.ChoosePath((harness.directory / (next.answer == Answer::ChooseDeck ? kDeck : kFresh)).string());
          return;
        }
        break;
    }
  }
  // Nothing planned fits: Cancel, and an empty text for a prompt that
  // comes back after Cancel.
  if (shown.kind == support::ModalKind::InputDialog && ++harness.unplanned > 3) {
    user.TypeAndOk("");
  } else {
    user.PressCancel();
  }
}

std::string DeckBytes() { return support::ReadFileBytes(harness.directory / kDeck); }

// Checks the directory: the scratch file empty, nothing but the card files.
void CheckDirectory(const char* command) {
  for (const fs::directory_entry& entry : fs::directory_iterator(harness.directory)) {
    std::string name = entry.path().filename().string();
    if (name == kScratch) {
      if (entry.file_size() != 0) Fault(std::string(command) + " left bytes in " + kScratch);
    } else if (name != kDeck && name != kFresh) {
      Fault(std::string(command) + " left the file " + name);
    }
  }
}

// Runs one menu command (or the card click) with `plan` as the user's
// answers, within its time, and returns the card file afterwards.
std::string Run(const char* command, int id, std::deque<Planned> plan) {
  harness.plan = std::move(plan);
  harness.unplanned = 0;
  std::size_t size = DeckBytes().size();
  constexpr std::size_t megabyte = 1 << 20;
  double allowed = static_cast<double>(std::max<std::size_t>(1, (size + megabyte - 1) / megabyte));
  std::clock_t began = std::clock();
  if (id == 0) {
    CardClick();
  } else {
    support::Command(*harness.window, id);
  }
  double used = static_cast<double>(std::clock() - began) / CLOCKS_PER_SEC;
  if (used > allowed) {
    Fault(std::string(command) + " took " + std::to_string(used) + " s on a card file of " +
          std::to_string(size) + " bytes");
  }
  CheckDirectory(command);
  return DeckBytes();
}

void Same(const char* command, const std::string& before, const std::string& after) {
  if (before != after) {
    Fault(std::string(command) + " changed the card file (" + std::to_string(before.size()) + " bytes, now " +
          std::to_string(after.size()) + ")");
  }
}

bool CurrentIsDeck() {
  return loaded == 1 && std::string(ProtectedFileName) == (harness.directory / kDeck).string();
}

void Load() {
  std::string before = DeckBytes();
  Same("Load File", before, Run("Load File", CM_FILEOPEN, {{Answer::ChooseDeck, ""}}));
  bool shows = CardsInLength(static_cast<LONG>(before.size())) <= MaxCards;
  if (shows != CurrentIsDeck())
    Fault("Load File of a card file of " + std::to_string(before.size()) + " bytes");
}

void Click() {
  std::string before = DeckBytes();
  Same("card click", before, Run("card click", 0, {}));
}

void Search(FuzzedDataProvider& input) {
  std::deque<Planned> plan;
  int cancels = input.ConsumeIntegralInRange(0, 2);
  for (int i = 0; i < cancels; ++i) plan.push_back({Answer::Cancel, ""});
  plan.push_back({Answer::Type, TypedText(input)});
  std::string before = DeckBytes();
  Same("Search", before, Run("Search", CM_CARDSEARCH, plan));
}

// Whether the current card is in the file whole: what Edit revises in place.
bool CurrentCardWhole(const std::string& bytes) {
  return placeseek >= 0 && (placeseek + 1L) * 190 <= static_cast<long>(bytes.size());
}

void Edit(FuzzedDataProvider& input) {
  std::string before = DeckBytes();
  bool onDeck = CurrentIsDeck();
  bool whole = onDeck && CurrentCardWhole(before);
  // An empty card file at card 0 is edited as card 0, from the view's texts.
  bool fromView = onDeck && before.empty() && placeseek == 0;
  std::size_t at = static_cast<std::size_t>(placeseek) * 190;
  if (input.ConsumeBool()) {
    // Cancelled at once while side 1 is shown: the card is written back as it was.
    bool unchanged = !onDeck || (whole && side == 0);
    std::string after = Run("Edit", CM_EDIT, {{Answer::Cancel, ""}});
    if (unchanged) Same("Edit cancelled", before, after);
    return;
  }
  std::string first = TypedText(input), second = TypedText(input);
  std::string after = Run("Edit", CM_EDIT, {{Answer::Type, first}, {Answer::Type, second}});
  if (!onDeck) {
    Same("Edit of another file", before, after);
  } else if (whole || fromView) {
    std::string kept = before;
    if (kept.size() < at + 190) kept.resize(at + 190);
    kept.replace(at, 190, after.size() >= at + 190 ? after.substr(at, 190) : std::string(190, '\0'));
    if (after != kept || deck_model::TextOf(after.data() + at) != World::Cut(first) ||
        deck_model::TextOf(after.data() + at + 95) != World::Cut(second) + std::string(40, ' ')) {
      Fault("Edit did not revise card " + std::to_string(placeseek) + " alone");
    }
  } else {
    Same("Edit of a card cut short", before, after);
  }
}

void Add(FuzzedDataProvider& input) {
  std::string before = DeckBytes();
  bool toDeck = CurrentIsDeck();
  bool cancelled = false;
  std::deque<Planned> plan;
  if (loaded == 0) {
    Answer choice = input.PickValueInArray({Answer::ChooseDeck, Answer::ChooseFresh, Answer::Cancel});
    plan.push_back({choice, ""});
    toDeck = choice == Answer::ChooseDeck;
    cancelled = choice == Answer::Cancel;
  }
  std::string first = TypedText(input), second = TypedText(input);
  plan.push_back({Answer::Type, first});
  plan.push_back({Answer::Type, second});
  std::string after = Run("Add", CM_CARDADD, plan);
  bool full = CardsInLength(static_cast<LONG>(before.size())) >= MaxCards;
  if (!toDeck || cancelled || full) {
    Same("Add", before, after);
    return;
  }
  // Stray bytes behind the last whole record are completed into a card.
  std::size_t boundary = before.size();
  if (before.size() % 190 != 0) boundary += 190 - before.size() % 190;
  std::string expected = before + std::string(boundary - before.size(), '\0') + World::AddedField(first) +
                         World::AddedField(second);
  if (after != expected) Fault("Add did not append one card on a record boundary");
}

void Delete() {
  std::string before = DeckBytes();
  bool onDeck = CurrentIsDeck();
  long victim = placeseek;
  std::string after = Run("Delete", CM_DELETECARD, {});
  long cards = World::Cards(before);
  if (!onDeck || cards == 1 || victim < 0 || victim >= cards) {
    Same("Delete", before, after);
    return;
  }
  std::string expected = before;
  expected.erase(static_cast<std::size_t>(victim) * 190, 190);
  if (after != expected) Fault("Delete did not take out card " + std::to_string(victim) + " alone");
}

// Flip or Shuffle, twice: the expected deck, then the deck as it was.
void Rewrite(const char* command, int id, std::string (*expect)(const std::string&)) {
  std::string before = DeckBytes();
  bool onDeck = CurrentIsDeck();
  std::string once = Run(command, id, {});
  if (once != (onDeck ? expect(before) : before)) Fault(std::string(command) + " gave another deck");
  Same((std::string(command) + " twice").c_str(), before, Run(command, id, {}));
}

// New File, then Add cancelled in its file dialog, then the deck again.
void NewFileAndCancelledAdd() {
  std::string before = DeckBytes();
  Same("New File", before, Run("New File", CM_FILENEW, {}));
  Same("Add cancelled", before, Run("Add", CM_CARDADD, {{Answer::Cancel, ""}}));
  Load();
}

void RunCommand(int which, FuzzedDataProvider& input) {
  switch (which) {
    case 0: Click(); break;
    case 1: Search(input); break;
    case 2: Add(input); break;
    case 3: Edit(input); break;
    case 4: Delete(); break;
    case 5: Rewrite("Flip", CM_SWITCH, World::Flipped); break;
    case 6: Rewrite("Shuffle", CM_SHUFFLECARD, World::Reversed); break;
    case 7: Load(); break;
    default: NewFileAndCancelledAdd(); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt's warnings about the offscreen platform, for every dialog, would
  // bury the fuzzer's own output.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) Fault(message.toStdString());
  });
  // Never destroyed: the fuzzer ends the process from inside its loop.
  new QApplication(*argc, *argv);
  platform_testing::SetFreeSpace(1u << 30);
  harness.app = new TApplication("Lexmora", ProgramInstance(), nullptr, "", 1);
  harness.window = new TTarnwickWindow(nullptr, "Lexmora");
  harness.user = new support::ScriptedUser;
  harness.user->OtherwiseAnswer(AnswerModal);

  std::error_code error;
  fs::path base = fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0
                      ? fs::path("/dev/shm")
                      : fs::temp_directory_path();
  std::string pattern = (base / "lexmora-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) Fault("no directory to work in");
  harness.directory = pattern;
  fs::current_path(harness.directory);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(harness.directory, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const fs::directory_entry& entry : fs::directory_iterator(harness.directory)) fs::remove(entry.path());
  support::WriteFileBytes(harness.directory / kDeck, std::string(reinterpret_cast<const char*>(data), size));
  support::ResetProgramState();
  FuzzedDataProvider input(data, size);

  // Every command once, in an order that reaches each on a loaded deck;
  // then what the input's last bytes choose.
  Load();
  Click();
  Click();
  Search(input);
  Edit(input);
  Add(input);
  Click();
  Click();
  Delete();
  Rewrite("Flip", CM_SWITCH, World::Flipped);
  Rewrite("Shuffle", CM_SHUFFLECARD, World::Reversed);
  NewFileAndCancelledAdd();
  // (fewer on card files of megabytes, which take long to run through).
  int more = size > (1 << 20) ? 2 : 16;
  for (int n = 0; n < more && input.remaining_bytes() > 0; ++n)
    RunCommand(input.ConsumeIntegralInRange(0, 8), input);
  return 0;
}
