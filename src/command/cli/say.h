// The command's messages and exit statuses, said one way everywhere:
// problems and failures on standard error as "lexmora-cards: WHERE: text".
#pragma once

#include <string>
#include <string_view>

#include "core/files/failure.h"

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

// What a file that could not be read, or written, is said to be, from the
// base's sentence: "no such file", "cannot be read: it is a pipe (FIFO),
// not a file", "cannot be written: the disk is full", ...
std::string ReadFailure(const files::FileFailure& failure);
std::string WriteFailure(const files::FileFailure& failure);

// Says the failure to write standard output, "standard output: cannot be
// written", once; false when standard output took everything written to
// it so far, flushed, and true (after saying so) when it did not.  A
// closed pipe is quiet, as the GNU tools are, but still a failure.
bool StandardOutputFailed();

}  // namespace cardtool
