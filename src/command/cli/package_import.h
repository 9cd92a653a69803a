// Import's side of the package formats: whether the input is a package,
// and reading it through the module with what the user is told of it.
#pragma once

#include <string>
#include <string_view>

#include "command/cli/commands.h"
#include "command/formats/packages.h"

namespace cardtool {

// Whether the input is read as a package: --format=apkg or mnemosyne, or
// `auto` and bytes that begin as a zip archive.
bool IsPackageInput(const ImportOptions& options, std::string_view bytes);

// Reads the package `bytes` into `read`, the sides from the fields
// `choice` names (empty: the first two), saying what `auto` took it for,
// and, once, that its media files are not carried and that vocabulary
// facts' pronunciations and notes were left out.  False after saying why
// when it is no package that can be read (the module missing, a zip of
// something else), with the status to give.
bool ReadPackage(const ImportOptions& options, const std::string& name, std::string_view bytes,
                 const cardformats::FieldChoice& choice, cardformats::PackageRead& read, Status& status);

// What the summary says of the notes that were not made cards, after
// "N cards written": "; 3 notes skipped (1 cloze note, 1 of media only,
// 1 with problems)".
std::string SkippedNotes(const cardformats::PackageRead& read, std::size_t emptyNotes, std::size_t badNotes);

}  // namespace cardtool
