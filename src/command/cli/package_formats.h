// The package formats' module (Anki's packages, Mnemosyne's card sets),
// loaded the first time a package is read or written, so that the command
// loads SQLite, zlib and zstd only then.
#pragma once

#include "command/formats/packages.h"

namespace cardtool {

// The module's calls, found beside this program (in a build) or in the
// package's private folder, never through the search path, loaded once;
// nullptr when it cannot be loaded, with `why` as the user reads it.  It
// is the loader import hands to Read (read.h).
const cardformats::PackageFormats* PackageFormats(std::string& why);

}  // namespace cardtool
