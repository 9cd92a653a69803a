// lexmora-cards run from a test as a person runs it: arguments, standard
// input, a working folder; its status and what it wrote on each stream.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/card_fixtures.h"

namespace cardtool_test {

struct Run {
  int status = -1;  // -1 when it did not start, crashed or was killed
  std::string out;
  std::string err;
};

// Runs lexmora-cards with `arguments` in `folder`, `input` on its standard
// input; kills it after 60 s.
Run Cards(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
          const std::string& input = {});

// Starts lexmora-cards without waiting for it; its standard input is
// /dev/null and its output is thrown away.  The process id.
pid_t StartCards(const std::vector<std::string>& arguments, const std::filesystem::path& folder);

// A card record as a new card: each side's text, its NUL and zeros.
std::string Record(const std::string& side1, const std::string& side2);
// A card file of those cards, in order.
std::string DeckOf(const std::vector<std::pair<std::string, std::string>>& cards);
// The bytes of `path`, or "<none>" when it cannot be read.
std::string Bytes(const std::filesystem::path& path);
inline void Write(const std::filesystem::path& path, const std::string& bytes) {
  support::WriteFileBytes(path, bytes);
}

// A folder of a test's own, removed with the object.
using Folder = support::ScratchDirectory;

}  // namespace cardtool_test
