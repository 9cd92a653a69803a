// The command's subcommands, each taking its arguments as the command line
// gave them and giving the exit status (say.h).
#pragma once

#include <string>
#include <vector>

#include "command/cli/say.h"

namespace cardtool {

struct ImportOptions {
  std::string format = "auto";    // auto, tsv, csv, anki, quizlet, kvtml, apkg, mnemosyne
  std::string encoding = "auto";  // auto, utf-8, windows-1252
  bool append = false;
  bool replace = false;
  bool skipBad = false;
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

// The file layer's name for a deck named on the command line, or false
// after saying why it cannot be one.
bool DeckPath(const std::string& given, std::string& path);

}  // namespace cardtool
