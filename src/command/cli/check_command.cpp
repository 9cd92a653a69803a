// Check: what a Lexmora window would meet in each card file; reads only.
#include <cstdio>
#include <string>

#include "command/cli/commands.h"
#include "command/cli/deck_problems.h"
#include "core/card_record.h"
#include "core/deck_file.h"

namespace cardtool {

Status Check(const std::vector<std::string>& decks) {
  Status status = kDone;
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
    if (problems.empty()) {
      std::printf("%s: %lld %s, sound\n", deck.c_str(), cards, cards == 1 ? "card" : "cards");
    } else {
      std::printf("%s: %lld %s, %zu %s\n", deck.c_str(), cards, cards == 1 ? "card" : "cards",
                  problems.size(), problems.size() == 1 ? "problem" : "problems");
      status = Worse(status, kProblems);
    }
  }
  return status;
}

}  // namespace cardtool
