// The formats, encodings and separators a user names, each named once,
// for the command line, the messages and the readers alike.
#pragma once

#include <array>
#include <string_view>

namespace cardformats {

// The formats a file may be read as.  Quizlet's export is tab-separated
// text; it has a name of its own because users look for it.
// Apkg (Anki's packages) and Mnemosyne (its card sets) are zip archives,
// read by the package module (read.h).
enum class Format { Auto, Tsv, Csv, Anki, Quizlet, Kvtml, Apkg, Mnemosyne };
// The text encodings a text file may come in.  Utf16 is never asked for:
// Auto finds it behind its byte-order mark.
enum class Encoding { Auto, Utf8, Windows1252, Utf16 };

template <class Value>
struct Named {
  std::string_view name;
  Value value;
};
// The names the user gives, in the order help lists them.
inline constexpr std::array<Named<Format>, 8> kFormats = {{{"auto", Format::Auto},
                                                           {"tsv", Format::Tsv},
                                                           {"csv", Format::Csv},
                                                           {"anki", Format::Anki},
                                                           {"quizlet", Format::Quizlet},
                                                           {"kvtml", Format::Kvtml},
                                                           {"apkg", Format::Apkg},
                                                           {"mnemosyne", Format::Mnemosyne}}};
inline constexpr std::array<Named<Encoding>, 3> kEncodings = {
    {{"auto", Encoding::Auto}, {"utf-8", Encoding::Utf8}, {"windows-1252", Encoding::Windows1252}}};
// The separators the user may name; a name stands for its character.
inline constexpr std::array<Named<char>, 6> kSeparators = {
    {{",", ','}, {";", ';'}, {"tab", '\t'}, {"|", '|'}, {":", ':'}, {"space", ' '}}};

}  // namespace cardformats
