// The package formats' module (Anki's packages, Mnemosyne's card sets),
// loaded the first time a package is read or written, so that the command
// loads SQLite, libzip and zstd only then.
#pragma once

#include "command/formats/packages.h"

namespace cardtool {

// The module's calls, found beside this program (in a build) or in the
// package's private folder, never through the search path; nullptr after
// saying why when it cannot be loaded.
const cardformats::PackageFormats* PackageFormats();

// Whether `bytes` begin as a zip archive does (an empty one included).
bool LooksLikeZip(std::string_view bytes);

}  // namespace cardtool
