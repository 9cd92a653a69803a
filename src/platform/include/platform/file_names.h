// File names matched as the user types them: without regard to case, on a
// file system where names differ by case.
#pragma once

#include <string>

// The name of an existing regular file that differs from `path` (Windows-1252)
// only in the case of its last component, or `path` itself when a file of
// exactly that name exists or no such file does.  Case is compared by the
// letters of Windows-1252: the ASCII letters, the accented letters and the
// four letters of the 0x8A to 0x9F rows with their capitals.  Among several
// such files, one whose name keeps the typed part before the last period
// unchanged is preferred, then the first in byte order.  The result differs
// from `path` only in case, so it has the same length.
std::string MatchFileNameCase(const std::string& path);
