// The command's subcommands, each taking its arguments as the command line
// gave them and giving the exit status (say.h).
#pragma once

#include <string>
#include <vector>

#include "command/cli/say.h"
#include "command/formats/read.h"

namespace cardtool {

struct ImportOptions {
  cardformats::Format format = cardformats::Format::Auto;
  cardformats::Encoding encoding = cardformats::Encoding::Auto;
  std::string separator;  // a name of cardformats::kSeparators, or empty
  bool header = false;
  std::vector<std::string> columns;  // two, or none
  bool append = false;
  bool replace = false;
  bool skipBad = false;
  bool skipDuplicates = false;
  std::string input;  // "-" for standard input
  std::string deck;
};
Status Import(const ImportOptions& options);

struct ExportOptions {
  std::string format = "tsv";  // tsv, csv, anki, kvtml, apkg, mnemosyne
  std::string deck;
  std::string output = "-";
};
Status Export(const ExportOptions& options);

Status Check(const std::vector<std::string>& decks);

Status Repair(const std::string& deck, const std::string& repaired);

// Runs the printing program with `arguments` (those after "print"); gives
// its status.
Status Print(const std::vector<std::string>& arguments);

// The card-file core's name for a deck named on the command line, or false
// after saying why it cannot be one.
bool DeckPath(const std::string& given, std::string& path);

// Whether `given` may name a deck the command writes, or false after
// saying why not: "lxmtemp.bac" in any case is the scratch file Lexmora
// windows rewrite decks through.
bool DeckOutputAllowed(const std::string& given);

// Whether standard output is some other file than the input `given`, or
// false after saying so: a report or a text appended to its own deck
// (`>> deck.LXM`) would break it.
bool OutputIsNotInput(const std::string& given);

}  // namespace cardtool
