// A whole card file read, made or changed at once, as the command does:
// every change is a complete new file written beside the deck and put in
// its place in one step, under the lock the windows take turns with, so a
// kill, a crash or a full disk leaves the old deck or the new one, never
// part of either.  Paths are Windows-1252 text, as the file layer takes
// them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/file_lock.h"

namespace cardcore {

enum class DeckResult {
  Done,
  Missing,      // no file of that name (ChangeDeck, ReadDeck)
  Exists,       // a file has the name already (CreateDeck); it is left as it is
  Busy,         // a window or another command kept it locked past the wait
  Unreadable,   // it, or what its name holds, cannot be read as a file
  NotWritable,  // its folder or the file cannot be written
  Linked,       // it has other names (hard links), which a new file in its place would part from it
  DiskFull,     // the disk filled while the new content was written
  Refused,      // the change itself declined: nothing was written
  Failed,       // any other failure of the system
};

// A short English phrase for a result, for messages: "no such file",
// "the disk is full", ...
const char* Describe(DeckResult result);

// The file layer's name for a path as the system gives it (a command-line
// argument, UTF-8): the same name in Windows-1252.  False when the name is
// not UTF-8 or holds a character Windows-1252 lacks: no Lexmora window
// could name that file either.
bool DeckPathFromSystem(std::string_view systemPath, std::string& path);

// Reads the whole file at `path` into `bytes`.
DeckResult ReadDeck(const char* path, std::string& bytes);

// Changes the card file at `path`: under its lock (waiting at most `wait`
// ms for a window's command), reads it, calls `change` with its bytes to
// make the new content in place, and puts that content in the old one's
// place.  `change` returning false is Refused; a card file that cannot be
// written (read-only) is NotWritable, one with a second name (which a
// replacement would part from it) Linked.  Unless the result is Done the card
// file is as it was, and no replacement is left beside it.
DeckResult ChangeDeck(const char* path, const std::function<bool(std::string& bytes)>& change,
                      UINT wait = LockWait);

// Makes a new card file at `path`, which names no file, holding `bytes`:
// written beside it and put at `path` in one step, and only while no file
// has that name; otherwise Exists, and nothing is changed.  Another
// creation of the same name under way is waited for as long as a lock is
// (LockWait); once it has made the file, this one is Exists.  A folder
// that does not exist is Missing.
DeckResult CreateDeck(const char* path, std::string_view bytes);

}  // namespace cardcore
