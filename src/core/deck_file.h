// A whole card file read, made or changed at once, as the command does:
// every change is a complete new file written beside the deck and put in
// its place in one step, under the lock the windows take turns with, so a
// kill, a crash or a full disk leaves the old deck or the new one, never
// part of either.  Paths are Windows-1252 text, as the window names card
// files.  Every step is the base's (core/files/whole_file.h); each call can
// also give the base's account of a failure, `why`, for the sentence a
// user reads.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/files/failure.h"
#include "core/files/whole_file.h"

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

// The most bytes a deck is read in: far more than the 32767 cards a card
// file holds (6.2 MB), so that a deck with cards past them is still read
// and reported, and little enough to hold in memory.
constexpr std::size_t MaxDeckBytes = 64u << 20;

// Reads the whole card file at `path` into `bytes`, under its shared lock:
// a window's or a command's change under way is waited for at most `wait`
// ms, then Busy.  A name that holds no plain file is Unreadable (`why`
// says what it holds); more than MaxDeckBytes is Unreadable (TooLarge).
DeckResult ReadDeck(const char* path, std::string& bytes, files::FileFailure* why = nullptr,
                    unsigned wait = files::LockWait);

// Changes the card file at `path`: under its lock (waiting at most `wait`
// ms for a window's command), reads it, calls `change` with its bytes to
// make the new content in place, and puts that content in the old one's
// place.  `change` returning false is Refused; a card file that cannot be
// written (read-only) is NotWritable, one with a second name (which a
// replacement would part from it) Linked.  Unless the result is Done the card
// file is as it was, and no replacement is left beside it.
DeckResult ChangeDeck(const char* path, const std::function<bool(std::string& bytes)>& change,
                      unsigned wait = files::LockWait, files::FileFailure* why = nullptr);

// Makes a new card file at `path`, which names no file, holding `bytes`:
// written nameless beside it and linked at `path` in one step, only while
// no file has that name; otherwise Exists (`why` names what the name holds:
// a file, a folder, a link to nothing...), and nothing is changed.  Of two
// creations of one name at once, one makes it and the other is Exists at
// once.  A folder that does not exist is Missing.
DeckResult CreateDeck(const char* path, std::string_view bytes, files::FileFailure* why = nullptr);

}  // namespace cardcore
