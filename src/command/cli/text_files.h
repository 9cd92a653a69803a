// The files that are not card files: an input read whole, an output put in
// place whole, and standard output.  Names are as the system gives them;
// "-" is standard input or output.  Every step is the base's
// (core/files/whole_file.h), and so is every failure's sentence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/files/failure.h"

namespace cardtool {

// The most bytes an input is read in: what 32767 cards could come from in
// any format, with room for markup and long lines.  Past it the input is
// refused, however endless it is, soon and with bounded memory.
constexpr std::size_t MaxInputBytes = 32u << 20;

// Reads the whole input `name` ("-": standard input) into `bytes`: a plain
// file, a pipe or a device, at most MaxInputBytes of it.
files::FileFailure ReadWhole(const std::string& name, std::string& bytes);

// Writes `bytes` as the file `name` ("-": standard output, every byte
// checked).  A file is written beside its name, flushed and renamed over
// it, so that a kill, a crash or a full disk leaves the old file or the
// new one, never part of it; it gets the permissions of the file it
// replaces, or those of a new file.  A name that holds no plain file (a
// folder, a pipe, a device, a socket, a link to nothing) is refused before
// anything is written.
files::FileFailure WriteWhole(const std::string& name, std::string_view bytes);

// The name a person gives a file in a message: "standard input" or
// "standard output" for "-".
std::string ShownName(const std::string& name, bool output = false);

}  // namespace cardtool
