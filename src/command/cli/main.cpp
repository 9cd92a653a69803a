// lexmora-cards: Lexmora's card files in and out, checked, repaired and
// printed, from the command line.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "command/cli/commands.h"

namespace {

constexpr char kAbout[] = "Bring Lexmora card files in and out, check, repair and print them.";

}  // namespace

int main(int argc, char** argv) {
  using namespace cardtool;
  CLI::App app{kAbout, "lexmora-cards"};
  app.set_version_flag("--version", "lexmora-cards 1.0");
  app.require_subcommand(1);
  app.footer("'lexmora-cards help COMMAND' tells more of each command; 'man lexmora-cards' tells all.");

  ImportOptions in;
  CLI::App* import = app.add_subcommand("import", "Read cards from another program's file into a card file.");
  import
      ->add_option("--format", in.format,
                   "auto (the default), tsv, csv, anki, quizlet, kvtml, apkg or mnemosyne")
      ->check(CLI::IsMember({"auto", "tsv", "csv", "anki", "quizlet", "kvtml", "apkg", "mnemosyne"}));
  import->footer(
      "apkg is an Anki package of any generation (its notes' first two fields; cloze notes and notes of "
      "media "
      "only are named and skipped, media files are not carried); mnemosyne is a Mnemosyne 2 card set "
      "(.cards). "
      "auto knows both by their content.");
  import->add_option("--encoding", in.encoding, "auto (the default), utf-8 or windows-1252")
      ->check(CLI::IsMember({"auto", "utf-8", "windows-1252"}));
  CLI::Option* append =
      import->add_flag("--append", in.append, "add the cards behind an existing deck's cards");
  import->add_flag("--replace", in.replace, "put the new deck in an existing deck's place")->excludes(append);
  import->add_flag("--skip-bad", in.skipBad, "write the good rows when some are bad (the status is still 1)");
  import->add_option("INPUT", in.input, "the file to read, - for standard input")->required();
  import->add_option("DECK", in.deck, "the card file to write (DECK.LXM)")->required();

  ExportOptions out;
  CLI::App* exporting =
      app.add_subcommand("export", "Write a card file's cards as text (UTF-8) or as a package.");
  exporting->add_option("--format", out.format, "tsv (the default), csv, anki, kvtml, apkg or mnemosyne")
      ->check(CLI::IsMember({"tsv", "csv", "anki", "kvtml", "apkg", "mnemosyne"}));
  exporting->footer(
      "apkg writes an Anki package (one deck named after the card file, notes with the fields Front and "
      "Back) that "
      "Anki, AnkiDroid and Mnemosyne import; a second export of the same cards updates the notes rather than "
      "doubling them.  mnemosyne writes a Mnemosyne 2 card set (.cards).");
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
    Say("", error.what());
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
