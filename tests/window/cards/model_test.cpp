// Random sequences of every card command, cancels included, on random
// decks, checked after each step against the model of deck_model.h: the
// files of the directory byte for byte, the modals shown and the view.  A
// failing sequence is shrunk to the fewest steps that still fail and
// printed with the seed that makes it again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "deck_model.h"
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
#include "window/cards/card_click.h"

namespace {

namespace fs = std::filesystem;
using deck_model::Exchange;
using deck_model::Kind;
using deck_model::Op;
using deck_model::Reply;
using deck_model::Step;
using deck_model::World;

using Random = std::mt19937_64;

// Both ends are included, and low must not exceed high, so callers rule out empty ranges first.
// All randomness comes through the one generator passed along, which is what lets a seed make its
// sequence again. The distribution's algorithm belongs to the standard library, so another library
// may give other sequences for the same seed.
long Pick(Random& random, long low, long high) {
  return std::uniform_int_distribution<long>(low, high)(random);
}
// The draw is 0 to 99, so 0 percent never happens and 100 percent always does; DecksWithStrayBytes
// relies on the latter.
bool Chance(Random& random, int percent) { return Pick(random, 0, 99) < percent; }

// Texts as typed: printable ASCII and a few letters of the upper half.
std::string RandomText(Random& random) {
  static const std::string extra = "\xE9\xFC\xDF\x80";
  // One text in twenty has 37 to 45 characters, more than the 36 a dialog keeps. The others have 0
  // to 12, or, one time in five, 24 to 36, which reaches that limit exactly.
  long length = Chance(random, 5) ? Pick(random, 37, 45) : Pick(random, 0, 12) + (Chance(random, 20) ? 24 : 0);
  std::string text;
  for (long i = 0; i < length; ++i) {
    text += Chance(random, 4) ? extra[Pick(random, 0, 3)] : static_cast<char>(Pick(random, 0x20, 0x7E));
  }
  return text;
}

// A side field in one of the forms the program writes, or in forms it
// never writes: no NUL at all, or anything.
std::string RandomField(Random& random) {
  std::string field(95, ' ');
  // Cut to 36 so that the longest form below still fits: 36 characters and 40 spaces put the NUL
  // at byte 76 of 95.
  std::string text = RandomText(random).substr(0, 36);
  switch (Pick(random, 0, 4)) {
    case 0:  // as Add writes it
      break;
    case 1:  // a revised second side
      text += std::string(40, ' ');
      break;
    case 2:  // no NUL
      // Drawing from 1 leaves the field without an end of its own, so a reader has to stop at the
      // field's length.
      for (char& c : field) c = static_cast<char>(Pick(random, 1, 255));
      return field;
    case 3:  // any bytes
      for (char& c : field) c = static_cast<char>(Pick(random, 0, 255));
      return field;
    default:  // leftovers of an earlier text
      // The text and its NUL go over this filling afterwards, so printable bytes instead of spaces
      // follow the NUL.
      for (char& c : field) c = static_cast<char>(Pick(random, 0x20, 0x7E));
      break;
  }
  // Replaces as many bytes as it inserts, so the field stays 95 bytes long.
  field.replace(0, text.size(), text);
  field[text.size()] = '\0';
  return field;
}

// The deck has cards * 190 + stray bytes; the stray ones form no whole record as long as stray is
// below 190.
std::string RandomDeck(Random& random, long cards, long stray) {
  std::string deck;
  for (long i = 0; i < cards; ++i) deck += RandomField(random) + RandomField(random);
  for (long i = 0; i < stray; ++i) deck += static_cast<char>(Pick(random, 0, 255));
  return deck;
}

// Which decks a test starts from.
struct DeckMix {
  // One of these is drawn for each file with equal chance, so the list must not be empty; a count
  // named twice comes up twice as often.
  std::vector<long> counts;
  int strayPercent;  // how often a deck has stray bytes behind its last record
};

// All that a replay needs. The files are the state before the first step; Shrink changes the steps
// and leaves seed and files alone, so the seed of a shrunk sequence still stands for the same
// decks.
struct Sequence {
  std::uint64_t seed = 0;
  std::map<std::string, std::string> files;
  std::vector<Step> steps;
};

// A query that often finds something: a piece of a card's side field, its
// ASCII letters' case changed here and there.
std::string RandomQuery(Random& random, const World& world) {
  // Throws when no such file exists, so callers ask only while a card file is loaded.
  const std::string& bytes = world.files.at(world.current);
  long cards = World::Cards(bytes);
  // Without a card the range of the next Pick would end below its start.
  if (cards == 0 || Chance(random, 40)) return RandomText(random);
  // Card 2, second side, byte 10 gives 2 * 190 + 95 + 10 = 485.
  std::size_t at = static_cast<std::size_t>(Pick(random, 0, cards - 1)) * 190 +
                   (Chance(random, 50) ? 95 : 0) + static_cast<std::size_t>(Pick(random, 0, 37));
  std::size_t length = static_cast<std::size_t>(Pick(random, 1, 8));
  std::string query;
  // Starts at byte 37 of a field at the latest and takes at most 8 bytes, so it reads no further
  // than byte 44 and needs no check against the field's end.
  for (std::size_t i = at; query.size() < length; ++i) {
    char c = bytes[i];
    // Stops at a NUL or another control byte and, where char is signed, at the upper half too,
    // whose values are negative. The query can thus be shorter than drawn, or empty.
    if (c < 0x20 || c == 0x7F) break;
    // The bit 0x20 is all that separates the cases of an ASCII letter: 'a' is 0x61, 'A' is 0x41.
    if (Chance(random, 30) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
    query += c;
  }
  return query;
}

// The next step for the world as it stands.
Step RandomStep(Random& random, const World& world) {
  // Repeats are weights: of 17 entries Click has three, while Flip, Shuffle, New and Other have
  // one each.
  static const Op ops[] = {Op::Click,   Op::Click, Op::Click, Op::Search, Op::Search, Op::Add,
                           Op::Add,     Op::Edit,  Op::Edit,  Op::Delete, Op::Delete, Op::Flip,
                           Op::Shuffle, Op::Load,  Op::Load,  Op::New,    Op::Other};
  Step step;
  step.op = ops[Pick(random, 0, std::size(ops) - 1)];
  // "a" lacks the extension and has to lead to a.LXM, no step creates missing.LXM, and the empty
  // name is a cancelled dialog. Among the names for Add, fresh.LXM and "c" are not in the starting
  // files, so Add can meet a card file that does not exist yet.
  static const char* loadNames[] = {"a.LXM", "b.LXM", "a", "missing.LXM", ""};
  static const char* addNames[] = {"a.LXM", "b", "fresh.LXM", "c", ""};
  step.text1 = RandomText(random);
  step.text2 = RandomText(random);
  switch (step.op) {
    case Op::Load: step.name = loadNames[Pick(random, 0, 4)]; break;
    case Op::Add:
      // Add asks for a card file only when none is loaded; otherwise the name stays empty.
      if (!world.loaded) step.name = addNames[Pick(random, 0, 4)];
      step.cancels1 = Chance(random, 20) ? static_cast<int>(Pick(random, 1, 2)) : 0;
      step.cancels2 = Chance(random, 20) ? static_cast<int>(Pick(random, 1, 2)) : 0;
      break;
    case Op::Edit:
      // 0 and 1 come up in about a fifth of the edits each, 2 in the remaining three fifths.
      step.editStop = Chance(random, 20) ? 0 : Chance(random, 25) ? 1 : 2;
      step.keep1 = Chance(random, 30);
      step.keep2 = Chance(random, 30);
      if (world.loaded && world.EditFindsCard()) {
        // Confirming as offered only where the offered texts are plain.
        World probe = world;
        // Tried on a copy, because the real world may move on only once the step is final;
        // Generate does that.
        probe.Apply(step);
        // The probe does not tell which of the two texts led outside, so both are typed afresh.
        if (probe.outside) step.keep1 = step.keep2 = false;
      }
      break;
    case Op::Other:
      if (world.loaded) {
        long length = static_cast<long>(world.files.at(world.current).size());
        step.change = static_cast<deck_model::Change>(Pick(random, 0, 2));
        long cut = Pick(random, 0, length);
        // Half of the cuts fall on a record boundary, such as 500 / 190 * 190 = 380; the others
        // may leave part of a record behind.
        step.cut = static_cast<std::size_t>(Chance(random, 50) ? cut / 190 * 190 : cut);
        step.record = RandomField(random) + RandomField(random);
      }
      break;
    case Op::Search:
      step.cancels1 = Chance(random, 15) ? static_cast<int>(Pick(random, 1, 2)) : 0;
      step.keep1 = Chance(random, 20) && World::Plain(world.lastSearch);
      // Replaces the random text drawn above, which would seldom match a card.
      if (world.loaded) step.text1 = RandomQuery(random, world);
      break;
    default: break;
  }
  return step;
}

std::string Shown(const std::string& text) {
  std::ostringstream out;
  out << '"';
  // Unsigned, because a negative char shifted right would index before the start of the digits.
  // Byte 0xE9 comes out as \xe9; quotes and backslashes are written in hex as well, so the printed
  // text can be read in one way only.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out << c;
    } else {
      static const char hex[] = "0123456789abcdef";
      out << "\\x" << hex[c >> 4] << hex[c & 15];
    }
  }
  out << '"';
  return out.str();
}

std::string Describe(const Step& step) {
  switch (step.op) {
    case Op::Click: return "card click";
    case Op::New: return "New File";
    case Op::Delete: return "Delete";
    case Op::Flip: return "Flip";
    case Op::Shuffle: return "Shuffle";
    case Op::Load: return "Load File " + (step.name.empty() ? std::string("(cancelled)") : Shown(step.name));
    case Op::Add:
      return "Add " + Shown(step.name) + " cancels " + std::to_string(step.cancels1) + ", " +
             Shown(step.text1) + ", cancels " + std::to_string(step.cancels2) + ", " + Shown(step.text2);
    case Op::Edit:
      return "Edit stop " + std::to_string(step.editStop) + ", " +
             (step.keep1 ? std::string("as offered") : Shown(step.text1)) + ", " +
             (step.keep2 ? std::string("as offered") : Shown(step.text2));
    case Op::Search:
      return "Search cancels " + std::to_string(step.cancels1) + ", " +
             (step.keep1 ? std::string("as offered") : Shown(step.text1));
    case Op::Other:
      switch (step.change) {
        case deck_model::Change::Reverse: return "another program reverses the card file";
        case deck_model::Change::Cut:
          return "another program cuts the card file to " + std::to_string(step.cut);
        case deck_model::Change::PutRecord: return "another program puts a card at the current card's place";
      }
  }
  // Reached only by a value that is none of the enumerators above.
  return "?";
}

// The first difference of two files, for the failure message.
std::string FileDifference(const std::string& name, const std::string& program, const std::string& model) {
  // Where one file is the beginning of the other, the count stops at the shorter one's end: 380
  // bytes against 570 gives byte 380, which is card 2, byte 0.
  std::size_t at = 0;
  while (at < program.size() && at < model.size() && program[at] == model[at]) ++at;
  std::ostringstream out;
  out << name << " is " << program.size() << " bytes, the model " << model.size()
      << "; first difference at byte " << at << " (card " << at / 190 << ", byte " << at % 190 << ")";
  return out.str();
}

// Where the sequences run: a fresh directory in memory when the system has
// one, so that the flushes of the rewrites cost little.
fs::path MakeRunDirectory() {
  // With an error code a missing /dev/shm simply counts as no directory instead of throwing.
  std::error_code error;
  fs::path base = fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0
                      ? fs::path("/dev/shm")
                      : fs::temp_directory_path();
  // mkdtemp overwrites the six X in place, so afterwards the string holds the real name. The name
  // must have no period, or names such as "a" would no longer get their extension. Replay, the
  // caller, removes the directory.
  std::string pattern = (base / "lexmora-model-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// A kind the model does not know gives nullopt, which equals no Kind, so Answer and Compare both
// take such a modal for an unforeseen one.
std::optional<Kind> KindOf(support::ModalKind kind) {
  switch (kind) {
    case support::ModalKind::MessageBox: return Kind::MessageBox;
    case support::ModalKind::InputDialog: return Kind::InputDialog;
    case support::ModalKind::FileDialog: return Kind::FileDialog;
    default: return std::nullopt;
  }
}

// RunSequences drives it all: Generate plans a sequence on the model alone, Replay runs it in the
// program and the model side by side, and Compare judges each step. Only when a step fails do
// Shrink and Report come in. One window and one scripted user serve all the replays of a test, so
// whatever a step or sequence leaves behind has to be reset by Replay.
class CardModel : public ::testing::Test {
 protected:
  CardModel() {
    platform_testing::SetFreeSpace(1u << 30);
    previous_ = fs::current_path();
    // The callback runs while a modal is open, in the middle of Run. It reads expected_ and
    // stepStart_, so both must be set before the command starts.
    user_.OtherwiseAnswer([this](const support::ModalRecord& shown) { Answer(shown); });
  }
  // Replay goes back by itself; this covers a replay left early by an exception.
  ~CardModel() override { fs::current_path(previous_); }

  // The answer for the modal on screen: the model's, while the program
  // shows what the model foretold; otherwise one that ends the command
  // (Cancel, then an empty text for a prompt that cannot be cancelled).
  void Answer(const support::ModalRecord& shown) {
    // The modal on screen is already in the log, hence the 1 taken off. With stepStart_ 7 and 9
    // entries the index is 1, the second modal of this step.
    std::size_t index = user_.Log().size() - 1 - stepStart_;
    // Only the kind decides here: a modal with the wrong text still gets the planned answer, and
    // Compare reports the text after the step.
    if (index < expected_.size() && expected_[index].kind == KindOf(shown.kind)) {
      const Exchange& e = expected_[index];
      switch (e.reply) {
        case Reply::Ok: user_.PressOk(); return;
        case Reply::Cancel: user_.PressCancel(); return;
        case Reply::Type: user_.TypeAndOk(e.answer); return;
        // The model names files relative to the run directory, while the dialog is given a full
        // path.
        case Reply::Choose: user_.ChoosePath((directory_ / e.answer).string()); return;
      }
    }
    if (shown.kind == support::ModalKind::MessageBox) {
      user_.PressOk();
    } else if (shown.kind == support::ModalKind::InputDialog && ++unforeseenPrompts_ > 2) {
      // The third unforeseen prompt of a step is the first to come here; the two before it were
      // cancelled. Without this, a prompt that comes back after each Cancel would keep the step
      // from ending.
      user_.TypeAndOk("");
    } else {
      user_.PressCancel();
    }
  }

  // All commands but the card click go in by their command identifier, so the window's dispatch is
  // exercised along with the handlers.
  void Run(const Step& step) {
    switch (step.op) {
      case Op::Click: ::CardClick(); break;
      case Op::Load: support::Command(window_, CM_FILEOPEN); break;
      case Op::New: support::Command(window_, CM_FILENEW); break;
      case Op::Add: support::Command(window_, CM_CARDADD); break;
      case Op::Edit: support::Command(window_, CM_EDIT); break;
      case Op::Delete: support::Command(window_, CM_DELETECARD); break;
      case Op::Flip: support::Command(window_, CM_SWITCH); break;
      case Op::Shuffle: support::Command(window_, CM_SHUFFLECARD); break;
      case Op::Search: support::Command(window_, CM_CARDSEARCH); break;
      case Op::Other: break;  // Replay writes the card file as the model has it
    }
  }

  // What differs between the program and the model after a step; empty
  // when nothing does.
  std::string Compare(const World& model, const std::vector<Exchange>& expected) {
    const auto& log = user_.Log();
    std::size_t count = log.size() - stepStart_;
    // Runs to the longer of the two lists, so a modal that failed to appear is noticed as well as
    // one too many.
    for (std::size_t i = 0; i < std::max(count, expected.size()); ++i) {
      if (i >= count) return "the model expects another modal: " + Shown(expected[i].text);
      const support::ModalRecord& r = log[stepStart_ + i];
      if (i >= expected.size()) return "an unforeseen modal: " + Shown(r.caption) + " " + Shown(r.text);
      const Exchange& e = expected[i];
      // A file dialog is compared by kind alone. Caption and text count for the other two, and the
      // initial text for prompts only.
      bool same = KindOf(r.kind) == e.kind &&
                  (e.kind == Kind::FileDialog || (r.caption == e.caption && r.text == e.text &&
                                                  (e.kind != Kind::InputDialog || r.initial == e.initial)));
      if (!same) {
        return "modal " + std::to_string(i) + " is " + Shown(r.caption) + " " + Shown(r.text) + " from " +
               Shown(r.initial) + ", the model expects " + Shown(e.caption) + " " + Shown(e.text) + " from " +
               Shown(e.initial);
      }
    }

    std::map<std::string, std::string> onDisk;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory_)) {
      std::string name = entry.path().filename().string();
      std::string bytes = support::ReadFileBytes(entry.path());
      // The program may leave this file behind, but only empty. It is kept out of onDisk, since
      // the model has no such file and the last loop would report it.
      if (name == "lxmtemp.bac") {
        if (!bytes.empty()) return "lxmtemp.bac is left holding " + std::to_string(bytes.size()) + " bytes";
        continue;
      }
      onDisk[name] = bytes;
    }
    for (const auto& [name, bytes] : model.files) {
      auto found = onDisk.find(name);
      if (found == onDisk.end()) return name + " is missing";
      if (found->second != bytes) return FileDifference(name, found->second, bytes);
    }
    // The loop above finds lost and changed files; this one finds files left over, a replacement
    // never renamed for instance.
    for (const auto& [name, bytes] : onDisk) {
      if (!model.files.count(name)) return "an unforeseen file " + Shown(name);
    }

    // From here on the differences are gathered rather than returned at the first, so one message
    // shows the whole state of the view.
    std::ostringstream view;
    if ((loaded == 1) != model.loaded) view << " loaded " << loaded;
    // The name counts only while a card file is loaded, because New File leaves the old one
    // standing.
    if (model.loaded && std::string(ProtectedFileName) != (directory_ / model.current).string()) {
      view << " card file " << Shown(ProtectedFileName);
    }
    if (placeseek != model.card) view << " card " << placeseek << " (model " << model.card << ")";
    if (side != model.side) view << " side " << side << " (model " << model.side << ")";
    if (deck_model::TextOf(Word) != deck_model::TextOf(model.word)) {
      view << " shown text " << Shown(deck_model::TextOf(Word)) << " (model "
           << Shown(deck_model::TextOf(model.word)) << ")";
    }
    if (deck_model::TextOf(Meaning) != deck_model::TextOf(model.meaning)) {
      view << " other text " << Shown(deck_model::TextOf(Meaning)) << " (model "
           << Shown(deck_model::TextOf(model.meaning)) << ")";
    }
    return view.str().empty() ? std::string() : "the view differs:" + view.str();
  }

  // An empty failure means that the steps run agreed with the model, not that all of them ran: a
  // replay that went outside ends early with no failure set.
  struct Outcome {
    std::size_t failedStep = 0;  // meaningful when `failure` is set
    std::string failure;
    bool outside = false;   // a step led outside the model
    std::size_t steps = 0;  // steps run
  };

  // Runs `sequence` in a fresh directory from program start.
  Outcome Replay(const Sequence& sequence) {
    Outcome outcome;
    directory_ = MakeRunDirectory();
    // A file the program creates under a relative name then lands in the directory that Compare
    // reads.
    fs::current_path(directory_);
    World model;
    model.directory = directory_.string();
    model.files = sequence.files;
    for (const auto& [name, bytes] : sequence.files) support::WriteFileBytes(directory_ / name, bytes);
    // The view lives in globals that outlast a sequence; without the reset, the end of one replay
    // would be the start of the next, and a failure could not be repeated from its seed.
    support::ResetProgramState();
    for (std::size_t i = 0; i < sequence.steps.size() && outcome.failure.empty(); ++i) {
      const Step& step = sequence.steps[i];
      // Taken before Apply, so the tally tells on what kind of file the command started, not what
      // it left.
      bool stray = model.loaded && model.files[model.current].size() % 190 != 0;
      // Indexed by the value of step.op, so the names must stay in the order of the Op
      // enumerators.
      static const char* names[] = {"card click", "Load File", "New File", "Add",    "Edit",
                                    "Delete",     "Flip",      "Shuffle",  "Search", "another program"};
      tally_[std::string(names[static_cast<int>(step.op)]) + (stray ? " on stray bytes" : "")]++;
      // The model goes first: its list of modals has to be ready before Run, as Answer takes the
      // replies from it while the program waits.
      expected_ = model.Apply(step);
      for (const Exchange& e : expected_) {
        if (e.kind == Kind::MessageBox) tally_[e.text]++;
      }
      // The model can foretell nothing for such a step, so the program is not run on it, and it is
      // not counted in steps.
      if (model.outside) {
        outcome.outside = true;
        break;
      }
      stepStart_ = user_.Log().size();
      unforeseenPrompts_ = 0;
      // Apply has already changed the model's copy; writing that copy out plays the other program.
      // Run then does nothing, and Compare checks that the view did not move.
      if (step.op == Op::Other && model.loaded) {
        support::WriteFileBytes(directory_ / model.current, model.files[model.current]);
      }
      Run(sequence.steps[i]);
      ++outcome.steps;
      outcome.failure = Compare(model, expected_);
      outcome.failedStep = i;
    }
    // The working directory is left before it is deleted. A failed removal is ignored, since it
    // says nothing about the program under test.
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
    return outcome;
  }

  // A random sequence: decks from `mix`, then steps chosen for the world
  // the model holds at each point.
  static Sequence Generate(std::uint64_t seed, const DeckMix& mix) {
    // The program is not touched here: seed and mix alone determine the result.
    Random random(seed);
    Sequence sequence;
    sequence.seed = seed;
    for (const char* name : {"a.LXM", "b.LXM"}) {
      long cards = mix.counts[Pick(random, 0, static_cast<long>(mix.counts.size()) - 1)];
      // At most 189, one byte short of a further record.
      long stray = Chance(random, mix.strayPercent) ? Pick(random, 1, 189) : 0;
      sequence.files[name] = RandomDeck(random, cards, stray);
    }
    World world;
    world.directory = "/nowhere";  // no period: as the run directories
    world.files = sequence.files;
    // The remaining 15 percent begin with no card file loaded, so that commands refusing without
    // one, and the file question of Add, are met too.
    if (Chance(random, 85)) {
      Step load;
      load.op = Op::Load;
      load.name = Chance(random, 80) ? "a.LXM" : "b";
      sequence.steps.push_back(load);
      world.Apply(load);
    }
    // The opening load counts towards the length: with a length of 1 it can be the whole sequence.
    long length = Pick(random, 1, 24);
    while (static_cast<long>(sequence.steps.size()) < length) {
      Step step = RandomStep(random, world);
      // Keeps the world in step with the sequence, so that the next choice knows the current file,
      // the texts and the last search.
      world.Apply(step);
      sequence.steps.push_back(step);
    }
    return sequence;
  }

  // The fewest steps of a failing sequence that still fail: chunks of
  // steps, then single steps, left out while the failure stays.
  Sequence Shrink(Sequence failing) {
    int replays = 0;
    // A sequence of 24 steps is tried in chunks of 12, 6, 3 and 1. The 400 replays bound the time,
    // after which the shortest sequence found so far is returned.
    for (std::size_t chunk = failing.steps.size() / 2; chunk >= 1 && replays < 400; chunk /= 2) {
      for (std::size_t at = 0; at + chunk <= failing.steps.size() && replays < 400;) {
        Sequence candidate = failing;
        candidate.steps.erase(candidate.steps.begin() + static_cast<long>(at),
                              candidate.steps.begin() + static_cast<long>(at + chunk));
        Outcome outcome = Replay(candidate);
        ++replays;
        // Any failure will do, even another than the first one. A candidate that leaves the model
        // proves nothing and is dropped.
        if (!outcome.failure.empty() && !outcome.outside) {
          // Steps behind the failing one were never run. The position stays where it is, because
          // the steps after the removed chunk have moved up into its place.
          candidate.steps.resize(outcome.failedStep + 1);
          failing = candidate;
        } else {
          // This chunk is needed for the failure, so it stays and the next one is tried.
          at += chunk;
        }
      }
    }
    return failing;
  }

  static std::string Report(const Sequence& sequence, const Outcome& outcome) {
    std::ostringstream out;
    // The sizes are enough for the decks, since the seed makes their bytes again.
    out << "sequence seed " << sequence.seed << ", decks: ";
    for (const auto& [name, bytes] : sequence.files) out << name << " " << bytes.size() << " bytes; ";
    out << "\n";
    for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
      out << "  " << i << ": " << Describe(sequence.steps[i]) << "\n";
    }
    out << "step " << outcome.failedStep << ": " << outcome.failure;
    return out.str();
  }

  // Runs `count` sequences from `firstSeed` on, each checked step by step.
  void RunSequences(std::uint64_t firstSeed, int count, const DeckMix& mix) {
#if defined(__SANITIZE_ADDRESS__)
    // Integer division: 400 sequences become 66, and 160 become 26.
    count /= 6;  // the sanitizer build runs several times slower
#endif
    long steps = 0;
    for (int n = 0; n < count; ++n) {
      // Each sequence has its own seed, so a failing one can be made again without those before
      // it. The four tests start 1000 apart and run at most 400, so their seeds do not overlap.
      Sequence sequence = Generate(firstSeed + static_cast<std::uint64_t>(n), mix);
      Outcome outcome = Replay(sequence);
      steps += static_cast<long>(outcome.steps);
      // Checked before the failure: a replay that stopped outside has an empty failure and would
      // otherwise pass unnoticed.
      ASSERT_FALSE(outcome.outside) << "the generator left the model: seed " << sequence.seed;
      if (!outcome.failure.empty()) {
        Sequence shrunk = Shrink(sequence);
        // Shrink returns only the steps, so one more replay supplies the failing step's number and
        // message for the shorter sequence.
        Outcome again = Replay(shrunk);
        FAIL() << "The program and the model part:\n"
               << Report(sequence, outcome) << "\nShrunk:\n"
               << Report(shrunk, again);
      }
    }
    std::printf("%d sequences, %ld steps\n", count, steps);
    for (const auto& [what, times] : tally_) std::printf("  %6d  %s\n", times, what.c_str());
  }

  fs::path previous_;
  fs::path directory_;
  // Declared before window_, so it is built before the window and destroyed after it.
  TApplication app_{"Lexmora", ProgramInstance(), nullptr, "", 1};
  support::ScriptedUser user_;
  TTarnwickWindow window_{nullptr, "Lexmora"};
  std::vector<Exchange> expected_;
  std::map<std::string, int> tally_;  // commands and messages met, for the summary
  // The log is never cleared between steps; this is its length before the current one, and Answer
  // and Compare count from here.
  std::size_t stepStart_ = 0;
  int unforeseenPrompts_ = 0;
};

TEST_F(CardModel, EmptyAndSmallDecks) { RunSequences(1000, 400, {{0, 1, 2, 3, 5}, 0}); }

// Record 172 starts at 172 * 190 = 32680, the last start within a signed 16-bit offset; record 173
// would start at 32870. The decks end just before that record, just behind it, and well beyond.
TEST_F(CardModel, DecksAroundTheLastSixteenBitOffset) { RunSequences(2000, 160, {{172, 173, 200}, 0}); }

// At 100 percent both files start with 1 to 189 stray bytes; with a count of 0 the file holds
// nothing but these.
TEST_F(CardModel, DecksWithStrayBytes) { RunSequences(3000, 400, {{0, 1, 2, 3, 172, 173}, 100}); }

TEST_F(CardModel, MixedDecks) { RunSequences(4000, 300, {{0, 1, 2, 7, 172, 173, 200}, 30}); }

}  // namespace
