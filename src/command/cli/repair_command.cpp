// Repair: a copy of a card file that check calls sound, written as a new
// file; the old one is never written.  Each card keeps what the window
// shows of it, less what a sound card cannot hold, and every change is
// listed with the card, what was there and what is now.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command/cli/commands.h"
#include "core/card_record.h"
#include "core/deck_file.h"
#include "core/files/whole_file.h"
#include "core/files/windows1252.h"

namespace cardtool {
namespace {

using cardcore::CardRecordSize;
using cardcore::SideFieldSize;

// A side's Windows-1252 bytes as UTF-8 in quotes, each byte the window
// cannot show as \xNN.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (cardcore::IsShowable(byte)) {
      windows1252::AppendUtf8(out, windows1252::CharacterOf(byte));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out + "\"";
}

// Makes the side field at `field` sound: what the window shows of its
// text, less the bytes it cannot show, cut to the characters a side holds,
// then its NUL.  The old text's place is zeroed behind the new one; the
// bytes behind the old text's NUL stay as they were.  Gives the change as
// a sentence, or "" when the side was sound.
std::string MendSide(char* field, int side) {
  const std::string_view whole(field, SideFieldSize);
  const cardcore::FieldCheck check = cardcore::CheckSideField(whole);
  if (check.Sound()) return {};
  const std::string_view old = cardcore::SideText(whole);
  std::string mended;
  std::string takenOut;
  for (char c : cardcore::ShownText(whole)) {
    if (cardcore::IsShowable(static_cast<unsigned char>(c))) {
      mended += c;
      continue;
    }
    char name[8];
    std::snprintf(name, sizeof name, "0x%02X", static_cast<unsigned char>(c));
    takenOut += takenOut.empty() ? name : std::string(", ") + name;
  }
  const bool cut =
      mended.size() > cardcore::MaxSideText || (!check.noTerminator && old.size() > cardcore::ShownSideText);
  if (cut) mended.resize(cardcore::MaxSideText);

  std::vector<std::string> why;
  if (check.noTerminator) why.push_back("it had no terminating NUL");
  if (!takenOut.empty()) why.push_back("the window cannot show " + takenOut + ", taken out");
  if (cut) why.push_back("cut to the " + std::to_string(cardcore::MaxSideText) + " characters a side holds");
  std::string text = "side " + std::to_string(side) + " " + Quoted(old) + " is now " + Quoted(mended) + ": ";
  for (std::size_t i = 0; i < why.size(); ++i) text += (i == 0 ? "" : "; ") + why[i];

  const std::size_t oldEnd = old.size();
  std::memset(field, 0, oldEnd);
  std::memcpy(field, mended.data(), mended.size());
  return text;
}

// One change the copy makes, said once it is written.
struct Change {
  std::int64_t card;
  std::string text;
};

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
  const cardcore::DeckLength length = cardcore::MeasureDeck(static_cast<std::int64_t>(bytes.size()));
  std::string out;
  out.reserve(static_cast<std::size_t>(length.reachable) * CardRecordSize);
  std::vector<Change> changes;
  for (std::int64_t card = 1; card <= length.reachable; ++card) {
    const std::size_t at = static_cast<std::size_t>(card - 1) * CardRecordSize;
    // A card the file ends inside reads as what the file holds of it, the
    // rest empty, as the window reads it.
    char record[CardRecordSize] = {};
    std::memcpy(record, bytes.data() + at, std::min<std::size_t>(CardRecordSize, bytes.size() - at));
    if (card == length.partialCard) {
      changes.push_back({card, cardcore::PartialCardText(length) + "; kept what they hold, the rest empty"});
    }
    for (int side = 1; side <= 2; ++side) {
      std::string change = MendSide(record + (side - 1) * SideFieldSize, side);
      if (!change.empty()) changes.push_back({card, std::move(change)});
    }
    if (record[0] == '\0' && record[SideFieldSize] == '\0') {
      changes.push_back({card, "both sides are empty: left out"});
      continue;
    }
    out.append(record, CardRecordSize);
  }
  if (length.pastLimit > 0) {
    changes.push_back({cardcore::MaxCards + 1, cardcore::PastLimitText(length) + ": left out"});
  }

  // The changes are told once they are made: a copy that cannot be
  // written has made none.
  if (cardcore::CreateDeck(newPath.c_str(), out, &why) != cardcore::DeckResult::Done) {
    Say(repaired, "nothing written: " + files::Sentence(why));
    return kTrouble;
  }
  for (const Change& change : changes) {
    std::printf("%s: card %lld: %s\n", deck.c_str(), static_cast<long long>(change.card), change.text.c_str());
  }
  std::fflush(stdout);
  const std::size_t kept = out.size() / CardRecordSize;
  const std::size_t repairs = changes.size();
  Say(repaired, std::to_string(kept) + (kept == 1 ? " card" : " cards") + " written; " +
                    std::to_string(repairs) + (repairs == 1 ? " repair" : " repairs"));
  return kDone;
}

}  // namespace cardtool
