// What the card command child types at the prompts of Add and Edit, for
// the tests to know the cards it makes.  Each text is longer than any side
// of support::NumberedDeck, so an edited field holds the text, a NUL and
// the field's old spaces.
#pragma once

#include <string>

namespace child_texts {

inline constexpr char AddFront[] = "added front";
inline constexpr char AddBack[] = "added back";
inline constexpr char EditFront[] = "revised front side";
inline constexpr char EditBack[] = "revised back side";

// The answer to the prompt `prompt`, or null for a prompt the child does
// not know.
inline const char* AnswerTo(const std::string& prompt) {
  if (prompt == "Type the first side of your card:") return AddFront;
  if (prompt == "Type the second side of your card:") return AddBack;
  if (prompt == "Type the revised first side of your card:") return EditFront;
  if (prompt == "Type the revised second side of your card:") return EditBack;
  return nullptr;
}

}  // namespace child_texts
