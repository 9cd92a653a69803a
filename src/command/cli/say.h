// The command's messages and exit statuses, said one way everywhere:
// problems and failures on standard error as "lexmora-cards: WHERE: text".
#pragma once

#include <string_view>

namespace cardtool {

// 0 done; 1 the input or the deck has problems; 2 a usage error, or a file
// that cannot be read, written or locked.
enum Status { kDone = 0, kProblems = 1, kTrouble = 2 };

// The worse of two statuses.
inline Status Worse(Status a, Status b) { return a > b ? a : b; }

// "lexmora-cards: WHERE: TEXT" on standard error; WHERE may be empty.
void Say(std::string_view where, std::string_view text);
// "lexmora-cards: WHERE:LINE: TEXT".
void Say(std::string_view where, std::size_t line, std::string_view text);

}  // namespace cardtool
