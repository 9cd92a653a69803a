// The files that are not card files: an input read whole, an output put in
// place whole.  Names are as the system gives them; "-" is standard input
// or output.
#pragma once

#include <string>
#include <string_view>

namespace cardtool {

// Reads the whole file `name` ("-": standard input) into `bytes`; false
// with `why` (the system's reason) when it cannot.
bool ReadWhole(const std::string& name, std::string& bytes, std::string& why);

// Writes `bytes` as the file `name` ("-": standard output).  A file is
// written beside its name and then renamed over it, so that a kill, a
// crash of the command or a full disk leaves the old file or the new one,
// never part of it; it gets the permissions of the file it replaces, or
// those of a new file.  Unlike a card file it is not flushed to the disk
// before the rename: it is a copy of cards kept in a card file, and the
// system puts it on the disk in its own time.  False with `why` when it
// cannot.
bool WriteWhole(const std::string& name, std::string_view bytes, std::string& why);

// The name a person gives a file in a message: "standard input" for "-".
std::string ShownName(const std::string& name, bool output = false);

}  // namespace cardtool
