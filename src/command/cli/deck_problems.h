// What can be wrong with a card file as a Lexmora window would meet it,
// card by card: the one list that check reports and repair mends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cardtool {

struct DeckProblem {
  enum Kind {
    PartialCard,   // the file ends inside this card
    PastLimit,     // this card and the ones after it lie past the last a window can reach
    NoTerminator,  // a side field with no NUL: the window shows its first 37 bytes
    Unshowable,    // a byte the window cannot show (a control, an undefined byte)
    TooLong,       // a side of more than 36 characters
    EmptyCard,     // both sides empty
  };
  Kind kind;
  std::int64_t card = 0;  // counted from 1, as a person counts
  std::int64_t byte = 0;  // where in the file the problem lies
  int side = 0;           // 1 or 2 where it concerns one side, else 0
  std::string text;       // the message, without the file's name and place
};

// Every problem of the card file `bytes`, in the order of the file.
std::vector<DeckProblem> FindProblems(std::string_view bytes);

}  // namespace cardtool
