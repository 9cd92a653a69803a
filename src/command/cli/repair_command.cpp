// Repair: a sound copy of a card file, every card as the window shows it,
// written as a new file; the old one is never written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "command/cli/commands.h"
#include "core/card_record.h"
#include "core/deck_file.h"
#include "core/files/whole_file.h"

namespace cardtool {
namespace {

using cardcore::CardRecordSize;
using cardcore::SideFieldSize;

void Action(const std::string& deck, std::int64_t card, const std::string& text) {
  std::printf("%s: card %lld: %s\n", deck.c_str(), static_cast<long long>(card), text.c_str());
}

// Ends a side field that has no NUL where the window's card stops showing
// it; the bytes behind stay as they were.
bool EndSide(char* field) {
  if (cardcore::SideTextLength(field) < static_cast<std::size_t>(SideFieldSize)) return false;
  field[cardcore::ShownSideText] = '\0';
  return true;
}

}  // namespace

Status Repair(const std::string& deck, const std::string& repaired) {
  std::string path, newPath, bytes;
  if (!DeckPath(deck, path) || !DeckPath(repaired, newPath) || !DeckOutputAllowed(repaired) ||
      !OutputIsNotInput(deck)) {
    return kTrouble;
  }
  if (files::SameFile(deck, repaired)) {
    Say(repaired, "is the deck itself; name a new file for the sound copy; nothing written");
    return kTrouble;
  }
  files::FileFailure why;
  if (cardcore::ReadDeck(path.c_str(), bytes, &why) != cardcore::DeckResult::Done) {
    Say(deck, ReadFailure(why));
    return kTrouble;
  }
  const std::int64_t size = static_cast<std::int64_t>(bytes.size());
  const std::int64_t cards = std::min<std::int64_t>(cardcore::CardsInLength(size), cardcore::MaxCards);
  std::string out;
  out.reserve(static_cast<std::size_t>(cards) * CardRecordSize);
  int actions = 0;
  for (std::int64_t card = 1; card <= cards; ++card) {
    const std::size_t at = static_cast<std::size_t>(card - 1) * CardRecordSize;
    char record[CardRecordSize] = {};
    const std::size_t present = std::min<std::size_t>(CardRecordSize, bytes.size() - at);
    std::memcpy(record, bytes.data() + at, present);
    if (present < static_cast<std::size_t>(CardRecordSize)) {
      // The window reads what the file holds of the card; the rest of it
      // reads as empty.
      if (std::all_of(record, record + present, [](char c) { return c == '\0'; })) {
        Action(deck, card,
               "the file ended inside it, in " + std::to_string(present) + " bytes holding no text: left out");
        ++actions;
        continue;
      }
      Action(deck, card,
             "the file ended inside it: kept what its " + std::to_string(present) +
                 " bytes hold, the rest empty");
      ++actions;
    }
    for (int side = 1; side <= 2; ++side) {
      if (!EndSide(record + (side - 1) * SideFieldSize)) continue;
      Action(deck, card,
             "side " + std::to_string(side) + " had no terminating NUL: ended after the " +
                 std::to_string(cardcore::ShownSideText) + " bytes the window shows");
      ++actions;
    }
    out.append(record, CardRecordSize);
  }
  if (cardcore::CardsInLength(size) > cardcore::MaxCards) {
    std::printf("%s: cards %d to %lld: left out, past the %d a card file holds\n", deck.c_str(),
                cardcore::MaxCards + 1, static_cast<long long>(cardcore::CardsInLength(size)),
                cardcore::MaxCards);
    ++actions;
  }
  std::fflush(stdout);

  if (cardcore::CreateDeck(newPath.c_str(), out, &why) != cardcore::DeckResult::Done) {
    Say(repaired, "nothing written: " + files::Sentence(why));
    return kTrouble;
  }
  const std::size_t kept = out.size() / CardRecordSize;
  Say(repaired, std::to_string(kept) + (kept == 1 ? " card" : " cards") + " written; " +
                    std::to_string(actions) + (actions == 1 ? " repair" : " repairs"));
  return kDone;
}

}  // namespace cardtool
