#include "command/cli/say.h"

#include <cstdio>
#include <string>

namespace cardtool {

void Say(std::string_view where, std::string_view text) {
  std::string line = "lexmora-cards: ";
  if (!where.empty()) line.append(where).append(": ");
  line.append(text).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void Say(std::string_view where, std::size_t line, std::string_view text) {
  Say(std::string(where) + ":" + std::to_string(line), text);
}

}  // namespace cardtool
