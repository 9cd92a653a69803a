// lexmora-cards: Lexmora's card files in and out, checked, repaired and
// printed, from the command line.
#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>

#include "command/cli/commands.h"
#include "command/cli/text_files.h"
#include "command/formats/names.h"

namespace {

// "a, b or c"; a name of one character in quotes.
template <class Value, std::size_t N>
std::string Listed(const std::array<cardformats::Named<Value>, N>& names) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) {
    const std::string name(names[i].name);
    list += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + (name.size() == 1 ? "'" + name + "'" : name);
  }
  return list;
}

// An option that takes one of `names` (and nothing else), turned into its
// value.
template <class Value, std::size_t N>
CLI::Option* Choice(CLI::App* command, const char* option, Value& value, const char* valueName,
                    const std::array<cardformats::Named<Value>, N>& names, const std::string& help) {
  const auto toValue = [names](std::string& given) -> std::string {
    for (const cardformats::Named<Value>& named : names) {
      if (named.name == given) {
        given = std::to_string(static_cast<int>(named.value));
        return "";
      }
    }
    return given + " is not one of " + Listed(names);
  };
  return command->add_option(option, value, help)->transform(CLI::Validator(toValue, ""))->option_text(valueName);
}

// Nothing when `given` names a separator; otherwise why not.
std::string OneOfTheSeparators(std::string& given) {
  for (const auto& named : cardformats::kSeparators) {
    if (named.name == given) return "";
  }
  return given + " is not one of " + Listed(cardformats::kSeparators);
}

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
  Choice(import, "--format", in.format, "FORMAT", cardformats::kFormats,
         Listed(cardformats::kFormats) + "; auto (the default) tells by the content and says what it chose");
  Choice(import, "--encoding", in.encoding, "ENCODING", cardformats::kEncodings,
         Listed(cardformats::kEncodings) + "; auto (the default) tells by the bytes");
  import
      ->add_option("--separator", in.separator,
                   "what separates the fields: " + Listed(cardformats::kSeparators) +
                       "; auto tells by the rows, and stops when two fit alike")
      ->check(CLI::Validator(OneOfTheSeparators, ""))
      ->option_text("CHAR");
  import->add_flag("--header", in.header, "the first row names the columns; it is no card");
  import->footer(
      "apkg is an Anki package of any generation (its notes' first two fields, or the fields --columns "
      "names by number or by the note type's field names; cloze notes and notes of media only are named and "
      "skipped, media files are not carried); mnemosyne is a Mnemosyne 2 card set (.cards).  auto knows both "
      "by their content.");
  import
      ->add_option(
          "--columns", in.columns,
          "the two columns that make side 1 and side 2: numbers from 1 or the header's names (2,1 swaps)")
      ->delimiter(',')
      ->expected(2)
      ->option_text("A,B");
  CLI::Option* append =
      import->add_flag("--append", in.append, "add the cards behind an existing deck's cards");
  import->add_flag("--replace", in.replace, "put the new deck in an existing deck's place")->excludes(append);
  import->add_flag("--skip-bad", in.skipBad, "write the good rows when some are bad (the status is still 1)");
  import->add_flag(
      "--skip-duplicates", in.skipDuplicates,
      "leave out a row whose two sides are a card the deck has (with --append) or an earlier row's");
  import->add_option("INPUT", in.input, "the file to read, - for standard input")->required();
  import->add_option("DECK", in.deck, "the card file to write (DECK.LXM)")->required();

  ExportOptions out;
  CLI::App* exporting =
      app.add_subcommand("export", "Write a card file's cards as text (UTF-8) or as a package.");
  exporting->add_option("--format", out.format, "tsv (the default), csv, anki, kvtml, apkg or mnemosyne")
      ->check(CLI::IsMember({"tsv", "csv", "anki", "kvtml", "apkg", "mnemosyne"}));
  exporting->footer(
      "apkg writes an Anki package (one deck named after the card file, notes with the fields Front and "
      "Back) that Anki, AnkiDroid and Mnemosyne import; a second export of the same cards updates the notes "
      "rather than doubling them.  mnemosyne writes a Mnemosyne 2 card set (.cards).");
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

  Status status = kTrouble;
  if (*import) {
    status = Import(in);
  } else if (*exporting) {
    status = Export(out);
  } else if (*check) {
    status = Check(decks);
  } else if (*repair) {
    status = Repair(broken, repaired);
  } else if (*print) {
    return Print(print->remaining());
  } else if (topic == "print") {
    return Print({"--help"});
  } else {
    for (CLI::App* command : {import, exporting, check, repair}) {
      if (command->get_name() == topic) {
        std::cout << command->help("lexmora-cards");
        status = kDone;
      }
    }
    if (status != kDone) Say("", "no command '" + topic + "': import, export, check, repair or print");
  }
  // Whatever the command did, output that did not arrive is a failure.
  return StandardOutputFailed() ? kTrouble : status;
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
