// lexmora-cards: Lexmora's card files in and out, checked, repaired and
// printed, from the command line.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>

#include "command/cli/commands.h"

namespace {

constexpr char kAbout[] = "Bring Lexmora card files in and out, check, repair and print them.";

// The first argument of the command run that is taken for an option its
// command has not, and looks like a file's name: one dash and a name
// ("-dash.LXM"), or two and a name with a dot; empty when there is none.
// A file whose name starts with '-' is named after "--", as for every
// command that reads options.
std::string DashedName(const CLI::App& app, int argc, char** argv) {
  const CLI::App* command = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--") break;
    if (!command) {
      for (const CLI::App* sub : app.get_subcommands({})) {
        if (sub->get_name() == argument) command = sub;
      }
      continue;
    }
    if (argument.size() < 2 || argument[0] != '-') continue;
    const bool single = argument[1] != '-';
    if (!single && argument.find('.') == std::string::npos) continue;
    if (command->get_option_no_throw(argument.substr(0, argument.find('='))) == nullptr) return argument;
  }
  return {};
}

// The command line parsed and its command run.
int Run(int argc, char** argv) {
  using namespace cardtool;
  CLI::App app{kAbout, "lexmora-cards"};
  app.set_version_flag("--version", "lexmora-cards 1.0");
  app.require_subcommand(1);
  app.footer("'lexmora-cards help COMMAND' tells more of each command; 'man lexmora-cards' tells all.");

  ImportOptions in;
  CLI::App* import = app.add_subcommand("import", "Read cards from another program's file into a card file.");
  import->add_option("--format", in.format, "auto (the default), tsv, csv, anki, quizlet or kvtml")
      ->check(CLI::IsMember({"auto", "tsv", "csv", "anki", "quizlet", "kvtml"}));
  import->add_option("--encoding", in.encoding, "auto (the default), utf-8 or windows-1252")
      ->check(CLI::IsMember({"auto", "utf-8", "windows-1252"}));
  CLI::Option* append =
      import->add_flag("--append", in.append, "add the cards behind an existing deck's cards");
  import->add_flag("--replace", in.replace, "put the new deck in an existing deck's place")->excludes(append);
  import->add_flag("--skip-bad", in.skipBad, "write the good rows when some are bad (the status is still 1)");
  import->add_option("INPUT", in.input, "the file to read, - for standard input")->required();
  import->add_option("DECK", in.deck, "the card file to write (DECK.LXM)")->required();

  ExportOptions out;
  CLI::App* exporting = app.add_subcommand("export", "Write a card file's cards as text (UTF-8).");
  exporting->add_option("--format", out.format, "tsv (the default), csv, anki or kvtml")
      ->check(CLI::IsMember({"tsv", "csv", "anki", "kvtml"}));
  exporting->add_option("DECK", out.deck, "the card file to read")->required();
  exporting->add_option("OUTPUT", out.output, "the file to write, - (the default) for standard output");

  std::vector<std::string> decks;
  CLI::App* check = app.add_subcommand("check", "Report what a Lexmora window would meet in card files.");
  check->add_option("DECK", decks, "the card files to check")->required();

  std::string broken, repaired;
  CLI::App* repair = app.add_subcommand("repair", "Write a sound copy of a card file as a new file.");
  repair->add_option("DECK", broken, "the card file to read")->required();
  repair->add_option("NEW", repaired, "the new card file to write; it must not exist")->required();

  CLI::App* print = app.add_subcommand("print", "Make a PDF of cut-out cards or a word list.");
  print->prefix_command();
  print->set_help_flag();

  std::string topic;
  CLI::App* help = app.add_subcommand("help", "Tell more of a command.");
  help->add_option("COMMAND", topic, "import, export, check, repair or print")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    if (const std::string name = DashedName(app, argc, argv); !name.empty()) {
      std::string again = "lexmora-cards";
      for (int i = 1; i < argc; ++i) again += std::string(" ") + (argv[i] == name ? "./" + name : argv[i]);
      Say(name,
          "taken for an option, which the command has not; a file whose name starts with '-' is "
          "written ./" +
              name + " (" + again + ") or named after '--'");
    } else {
      Say("", error.what());
    }
    std::fputs("Try 'lexmora-cards --help'.\n", stderr);
    return kTrouble;
  }

  if (*import) return Import(in);
  if (*exporting) return Export(out);
  if (*check) return Check(decks);
  if (*repair) return Repair(broken, repaired);
  if (*print) return Print(print->remaining());
  if (topic == "print") return Print({"--help"});
  for (CLI::App* command : {import, exporting, check, repair}) {
    if (command->get_name() == topic) {
      std::cout << command->help("lexmora-cards");
      return kDone;
    }
  }
  Say("", "no command '" + topic + "': import, export, check, repair or print");
  return kTrouble;
}

}  // namespace

// Running out of memory anywhere is a failure said as every other is, not
// an abort: each card file and output is written whole in one last step,
// so one that memory ran out before is as it was.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  cardtool::Say("", "out of memory: the command stopped before it finished");
  return cardtool::kTrouble;
}
