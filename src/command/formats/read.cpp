// The one way in: decode, tell the format, read, then the names row and
// the columns, for every format alike.
#include "command/formats/read.h"

#include <algorithm>

#include "command/formats/ascii_case.h"
#include "command/formats/readers.h"

namespace cardformats {
namespace {

// How the user names a separator in a message.
std::string SeparatorName(char separator) {
  // The name goes into the advice "--separator=...", so a tab must appear as "tab". A character
  // without a name stands for itself.
  for (const Named<char>& named : kSeparators) {
    if (named.value == separator) return std::string(named.name);
  }
  return std::string(1, separator);
}

// Whether a format is read from the file's bytes rather than its decoded
// text: XML names its own encoding.
bool ReadFromBytes(Format format) {
  // Read asks this twice: of the format the user gave, to skip decoding, and of the format found,
  // to pick the reader and to refuse options that mean nothing there.
  return format == Format::Kvtml || format == Format::Apkg || format == Format::Mnemosyne;
}

bool IsPackage(Format format) { return format == Format::Apkg || format == Format::Mnemosyne; }

// The reader of such a format.
Table ReadBytes(Format format, std::string_view bytes) {
  // Read sends the packages to ReadPackage before it comes here.
  switch (format) {
    case Format::Kvtml: return ReadKvtml(bytes);
    default: return {};
  }
}

Stop UsageStop(std::string message) { return {0, std::move(message), true}; }

// A package read through the module, with what it held that no card
// carries told in `reading.notes`; the user's fields chosen in the reader.
void ReadPackage(std::string_view bytes, const ReadOptions& options, Reading& reading) {
  // This reason stands when the caller gave no loader; a loader may replace it with its own.
  std::string why = "Anki packages and Mnemosyne card sets need the package formats' module";
  const PackageFormats* formats = options.packages != nullptr ? options.packages(why) : nullptr;
  if (formats == nullptr) {
    reading.stop = Stop{0, why, false, false, true};
    return;
  }
  // The choice is checked before the reader is called, so a slip in it costs no unpacking.
  if (!options.columns.empty()) {
    if (options.columns.size() != 2) {
      reading.stop = UsageStop("--columns takes two columns, as in --columns=1,2");
      return;
    }
    // A number is checked here, once, rather than at every note.
    for (const std::string& given : options.columns) {
      std::string wrong;
      if (given.find_first_not_of("0123456789") == std::string::npos && !ColumnOf(given, {}, wrong)) {
        reading.stop = UsageStop(wrong);
        return;
      }
    }
  }
  PackageRead read = reading.format == Format::Apkg ? formats->readAnki(bytes, options.columns)
                                                    : formats->readMnemosyne(bytes, options.columns);
  // Only the table is moved out; the flags in `read` are still needed below. The words are set
  // after the move, which would otherwise replace them.
  reading.table = std::move(read.table);
  reading.table.words = {"note", "notes", "field", "fields", true};
  // A name that no note type has is the user's slip, said once.
  for (const std::string& given : options.columns) {
    // A package with faults keeps them as its reason, so the names are checked only without any. A
    // name that just some of the types have passes here; AddNote has already put the notes that
    // lack it among the bad rows.
    std::string wrong;
    if (reading.table.faults.empty() && !ColumnOf(given, reading.table.names, wrong)) {
      reading.table = Table();
      reading.stop = UsageStop(wrong);
      return;
    }
  }
  if (read.media)
    reading.notes.push_back("its media files (pictures, sounds) are not carried: a card holds text only");
  if (read.partsLeftOut)
    reading.notes.push_back("the pronunciations and notes of its vocabulary facts were left out");
}

// The names row and the columns, as the user asked.
std::optional<Stop> Arrange(Table& table, const ReadOptions& options, std::vector<std::size_t>& chosen) {
  // The names row must be taken first, as the lookups below search the names it gives.
  if (options.header) table.TakeNamesRow();
  if (options.columns.empty()) return std::nullopt;
  if (options.columns.size() != 2) return UsageStop("--columns takes two columns, as in --columns=1,2");
  std::string why;
  const std::optional<std::size_t> first = ColumnOf(options.columns[0], table.names, why);
  // The second column is looked up only if the first was found, so `why` tells of the first one
  // that failed.
  const std::optional<std::size_t> second = first ? ColumnOf(options.columns[1], table.names, why) : std::nullopt;
  if (!second) return UsageStop(why);
  table.Choose(*first, *second);
  // ColumnOf counts from 0, the user from 1: "--columns=2,1" gives places 1 and 0, and is told as
  // 2 and 1 again.
  chosen = {*first + 1, *second + 1};
  return std::nullopt;
}

}  // namespace

// Digits alone are always a place, even if a column has such a name: "3" gives 2 whatever `names`
// holds. Whether the file has that many columns is not checked here; AddNote, for one, compares
// the place with each note's fields.
std::optional<std::size_t> ColumnOf(std::string_view given, const std::vector<std::string_view>& names,
                                    std::string& why) {
  if (!given.empty() && given.find_first_not_of("0123456789") == std::string_view::npos) {
    // The length is tested first, so that std::stoul never meets a number too large for it.
    if (given.size() > 6 || std::stoul(std::string(given)) == 0) {
      why = "--columns: " + std::string(given) + " is no column; columns are counted from 1";
      return std::nullopt;
    }
    return std::stoul(std::string(given)) - 1;
  }
  if (names.empty()) {
    why = "--columns: '" + std::string(given) +
          "' is a name, and the file names no columns (--header takes its first row as their names)";
    return std::nullopt;
  }
  // An exact match anywhere wins over one that differs in case: among "Front" and "front", "front"
  // gives 1, while "FRONT" gives 0, the first that fits.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == given) return i;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (AsciiLower(names[i]) == AsciiLower(given)) return i;
  }
  why = "--columns: no column is named '" + std::string(given) + "'; the columns are";
  for (std::size_t i = 0; i < names.size(); ++i) why += (i == 0 ? " '" : ", '") + std::string(names[i]) + "'";
  return std::nullopt;
}

// The steps are to decode, settle the format, refuse options that do not suit it, and then take
// one of three ways: a package, another format read from its bytes, or text. Each obstacle sets
// `stop` and returns at once, so the order of the checks decides which one the user is told of.
Reading Read(std::string_view bytes, const ReadOptions& options) {
  Reading reading;
  Table& table = reading.table;
  // Empty when decoding was skipped and also when it failed. A failure is not reported yet, since
  // the file may turn out to be of a format read from its bytes.
  std::optional<std::string_view> text;
  std::size_t badLine = 0;
  // A zip archive is told by its bytes, never decoded as text.
  if (!ReadFromBytes(options.format) && !(options.format == Format::Auto && IsZip(bytes))) {
    text = DecodeText(bytes, options.encoding, reading.encoding, badLine, table);
  }
  Detected detected;
  switch (options.format) {
    case Format::Auto:
      // Undecodable content is judged by its raw bytes, so that XML in another encoding can still
      // be recognised.
      detected = DetectFormat(text ? *text : bytes, options.fileName, options.separator);
      reading.description = detected.description;
      break;
    case Format::Tsv:
    case Format::Quizlet:
      // Quizlet's export is read and reported as Tsv from here on, with a tab unless the user
      // named another separator.
      detected = {Format::Tsv, options.separator != 0 ? options.separator : '\t', 0, 0, ""};
      break;
    case Format::Csv:
      detected.format = Format::Csv;
      if (options.separator != 0) {
        detected.separator = options.separator;
      } else {
        // Without decoded text the guess is made on nothing, which does no harm: the missing text
        // stops the read before the separator or its rival is used.
        const Guess guess = GuessSeparator(text ? *text : std::string_view());
        detected.separator = guess.separator;
        detected.rival = guess.rival;
      }
      break;
    case Format::Anki: detected = {Format::Anki, options.separator, 0, 0, ""}; break;
    case Format::Kvtml:
    case Format::Apkg:
    case Format::Mnemosyne: detected.format = options.format; break;
  }
  reading.format = detected.format;
  reading.separator = detected.separator;
  // Detection found no format to read. ZipHolds is called only for `listed`, which chooses between
  // the two messages.
  if (detected.format == Format::Auto) {
    bool listed = false;
    ZipHolds(bytes, &listed);
    reading.stop =
        Stop{0,
             listed ? "a zip archive that holds neither an Anki collection nor a Mnemosyne cards.xml; "
                      "nothing written"
                    : "a zip archive without its list of entries (cut short or damaged); nothing written",
             false};
    return reading;
  }
  // Used only in the two refusals below, both limited to formats read from bytes, so a text format
  // is never called a kvtml file.
  const char* kind = IsPackage(detected.format) ? "a package" : "a kvtml file";
  // The format found is tested, not the one asked for, so that Auto refuses the option as well.
  if (options.separator != 0 && ReadFromBytes(detected.format)) {
    reading.stop = UsageStop(std::string("--separator: ") + kind + " has no separator");
    return reading;
  }
  if (options.header && ReadFromBytes(detected.format)) {
    reading.stop =
        UsageStop(std::string("--header: ") + kind +
                  (IsPackage(detected.format) ? " names its fields in its note types" : " has no row of names"));
    return reading;
  }
  // A package does not go through Arrange: its columns are chosen note by note in its reader, as
  // each type has its own fields.
  if (IsPackage(detected.format)) {
    ReadPackage(bytes, options, reading);
    return reading;
  }
  if (ReadFromBytes(detected.format)) {
    table = ReadBytes(detected.format, bytes);
    reading.stop = Arrange(table, options, reading.columns);
    return reading;
  }
  if (!text) {
    reading.stop = Stop{badLine, "not UTF-8 (--encoding=windows-1252 reads it as Windows-1252)", false};
    return reading;
  }
  if (reading.encoding == Encoding::Utf16) reading.notes.push_back("UTF-16, as its byte-order mark says");
  // Told only when the encoding was Auto's finding; a user who asked for Windows-1252 knows it.
  if (options.encoding == Encoding::Auto && reading.encoding == Encoding::Windows1252) {
    reading.notes.push_back("not UTF-8; reading it as Windows-1252");
  }
  // A tie is put to the user, because the wrong separator would split every row in the wrong
  // places without any sign of it.
  if (detected.rival != 0) {
    const std::string a = SeparatorName(detected.separator), b = SeparatorName(detected.rival);
    reading.stop = Stop{0,
                        "'" + a + "' and '" + b +
                            "' both give every row the same number of fields; say which separates them: "
                            "--separator=" +
                            a + " or --separator=" + b,
                        false};
    return reading;
  }
  if (options.maxLines != 0) {
    // Line feeds are counted before any row is made, so a refused file costs no table. Those
    // inside quoted fields count too, and a file of exactly `maxLines` is still read.
    const auto lines = static_cast<std::size_t>(std::count(text->begin(), text->end(), '\n'));
    if (lines > options.maxLines) {
      reading.stop = Stop{0,
                          "holds " + std::to_string(lines) +
                              " lines, more than any file of 32767 cards could need; nothing written",
                          false, true};
      return reading;
    }
  }
  // The decoded text is kept by the table, which a reader's table replaces.
  Table keeper = std::move(table);
  switch (detected.format) {
    case Format::Csv: table = ReadCsv(*text, detected.separator); break;
    case Format::Anki: table = ReadAnki(*text, detected.separator); break;
    default: table = ReadTsv(*text, detected.topLines, detected.separator); break;
  }
  // The new table's fields may view the decoded text that `keeper` holds. Without this step that
  // text would go when the function returns, and the views would dangle.
  table.Absorb(std::move(keeper));
  reading.stop = Arrange(table, options, reading.columns);
  return reading;
}

}  // namespace cardformats
