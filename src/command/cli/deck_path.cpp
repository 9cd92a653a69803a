#include "command/cli/commands.h"
#include "core/deck_file.h"

namespace cardtool {

bool DeckPath(const std::string& given, std::string& path) {
  if (cardcore::DeckPathFromSystem(given, path)) return true;
  Say(given, "a card file's name must be in UTF-8 and hold only characters of Windows-1252");
  return false;
}

}  // namespace cardtool
