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

// A message's text on the child's one line for it: each line break is
// "\n", each backslash "\\"; and back.
inline std::string OnOneLine(const std::string& text) {
  std::string line;
  for (char c : text)
    line += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
  return line;
}
inline std::string FromOneLine(const std::string& line) {
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      text += line[++i] == 'n' ? '\n' : line[i];
    } else {
      text += line[i];
    }
  }
  return text;
}

}  // namespace child_texts
