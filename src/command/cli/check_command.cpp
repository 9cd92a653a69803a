// Check: what a Lexmora window would meet in each card file; reads only.
// Beside each deck it looks for the rescue copy a rewrite that did not
// finish leaves in "lxmtemp.bac", so that no card in it is forgotten.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "command/cli/commands.h"
#include "command/cli/deck_problems.h"
#include "core/card_record.h"
#include "core/deck_file.h"

namespace cardtool {
namespace {

std::string CardCount(long long cards) { return std::to_string(cards) + (cards == 1 ? " card" : " cards"); }

// The scratch files already told of, by device and inode.
using Seen = std::set<std::pair<dev_t, ino_t>>;

// Tells of `scratch` when it holds the only whole copy of a deck: a window
// that refills a card file in place makes its scratch file (a plain file,
// never a link) read-only before it empties the card file, and empties it
// once the refill is done, so a read-only scratch file that is not empty
// is a rescue copy.  `deck` is not told of again as its own rescue.  Gives
// whether it told.
bool TellRescue(const std::string& scratch, const struct stat& deck, Seen& seen) {
  struct stat info {};
  if (::lstat(scratch.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return false;
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0) return false;
  if (info.st_dev == deck.st_dev && info.st_ino == deck.st_ino) return false;
  if (!seen.insert({info.st_dev, info.st_ino}).second) return false;
  std::printf(
      "%s: holds %s of a rewrite that did not finish, the only whole copy of a deck; "
      "'lexmora-cards repair %s NAME.LXM' brings them back as a card file\n",
      scratch.c_str(), CardCount(cardcore::CardsInLength(info.st_size)).c_str(), scratch.c_str());
  return true;
}

}  // namespace

Status Check(const std::vector<std::string>& decks) {
  Status status = kDone;
  Seen seen;
  for (const std::string& deck : decks) {
    std::string path, bytes;
    if (!DeckPath(deck, path) || !OutputIsNotInput(deck)) {
      status = Worse(status, kTrouble);
      continue;
    }
    files::FileFailure why;
    if (cardcore::ReadDeck(path.c_str(), bytes, &why) != cardcore::DeckResult::Done) {
      Say(deck, ReadFailure(why));
      status = Worse(status, kTrouble);
      continue;
    }
    const std::vector<DeckProblem> problems = FindProblems(bytes);
    for (const DeckProblem& problem : problems) {
      std::printf("%s: card %lld (byte %lld): %s\n", deck.c_str(), static_cast<long long>(problem.card),
                  static_cast<long long>(problem.byte), problem.text.c_str());
    }
    const long long cards = cardcore::CardsInLength(static_cast<std::int64_t>(bytes.size()));
    if (cards == 0) {
      std::printf(
          "%s: holds no cards, sound (a new deck is empty; one that a rewrite left empty has its cards in "
          "lxmtemp.bac, in the folder Lexmora ran in)\n",
          deck.c_str());
    } else if (problems.empty()) {
      std::printf("%s: %s, sound\n", deck.c_str(), CardCount(cards).c_str());
    } else {
      std::printf("%s: %s, %zu %s\n", deck.c_str(), CardCount(cards).c_str(), problems.size(),
                  problems.size() == 1 ? "problem" : "problems");
      status = Worse(status, kProblems);
    }
    // The scratch file lies in the folder of the window that rewrote the
    // deck: most often the deck's own, or the one check is run in.
    struct stat self {};
    ::stat(deck.c_str(), &self);
    const std::filesystem::path folder = std::filesystem::path(deck).parent_path();
    for (const std::string& scratch : {std::string("lxmtemp.bac"), (folder / "lxmtemp.bac").string()}) {
      if (TellRescue(scratch, self, seen)) status = Worse(status, kProblems);
    }
  }
  return status;
}

}  // namespace cardtool
