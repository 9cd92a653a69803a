/*
 * Turns HTML into one line of plain text in a single pass from left to right, with no tree built
 * and nesting not checked. At each offset HtmlToText tries a comment, then a tag, then an entity;
 * whatever matches is stepped over whole, and otherwise one byte is copied. The helpers only look
 * at the text and report an offset, a character or nothing, so markup they refuse falls through to
 * that copy. All output goes through CollapsedText, which alone decides where a space is written.
 */
#include "command/formats/html_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/files/windows1252.h"

namespace cardformats {
namespace {

// The named entities of U+00A0 to U+00FF, in that order.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

struct Named {
  std::string_view name;
  char32_t character;
};
// The rest: XML's five and the characters Windows-1252 adds to Latin-1.
constexpr Named kOtherNames[] = {
    {"amp", '&'},       {"lt", '<'},        {"gt", '>'},        {"quot", '"'},      {"apos", '\''},
    {"euro", 0x20AC},   {"sbquo", 0x201A},  {"fnof", 0x0192},   {"bdquo", 0x201E},  {"hellip", 0x2026},
    {"dagger", 0x2020}, {"Dagger", 0x2021}, {"circ", 0x02C6},   {"permil", 0x2030}, {"Scaron", 0x0160},
    {"lsaquo", 0x2039}, {"OElig", 0x0152},  {"Zcaron", 0x017D}, {"lsquo", 0x2018},  {"rsquo", 0x2019},
    {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bull", 0x2022},   {"ndash", 0x2013},  {"mdash", 0x2014},
    {"tilde", 0x02DC},  {"trade", 0x2122},  {"scaron", 0x0161}, {"rsaquo", 0x203A}, {"oelig", 0x0153},
    {"zcaron", 0x017E}, {"Yuml", 0x0178}};

// Lower case, since IsBlockTag lowers a tag's name before it looks here; the order does not
// matter.
constexpr std::string_view kBlockElements[] = {
    "address",    "article", "aside",  "blockquote", "br",    "dd", "div", "dl",  "dt",      "fieldset",
    "figcaption", "figure",  "footer", "form",       "h1",    "h2", "h3",  "h4",  "h5",      "h6",
    "header",     "hr",      "li",     "main",       "nav",   "ol", "p",   "pre", "section", "table",
    "tbody",      "td",      "tfoot",  "th",         "thead", "tr", "ul"};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::optional<char32_t> NamedCharacter(std::string_view name) {
  // Taken before the table, whose first entry would give U+00A0, a character IsWhiteSpace does not
  // know and so would not collapse.
  if (name == "nbsp") return U' ';
  for (std::size_t i = 0; i < kLatin1Names.size(); ++i) {
    // The position is the code: "eacute" is entry 73, and 0xA0 + 73 is U+00E9. An entry added or
    // moved shifts all those behind it. Case counts, as "Eacute" is another letter.
    if (kLatin1Names[i] == name) return static_cast<char32_t>(0xA0 + i);
  }
  for (const Named& named : kOtherNames) {
    if (named.name == name) return named.character;
  }
  return std::nullopt;
}

// The entity at `at` (which holds '&'): its character and its length.
std::optional<std::pair<char32_t, std::size_t>> EntityAt(std::string_view html, std::size_t at) {
  std::size_t i = at + 1;
  if (i < html.size() && html[i] == '#') {
    ++i;
    bool hex = i < html.size() && (html[i] == 'x' || html[i] == 'X');
    if (hex) ++i;
    const std::size_t digits = i;
    char32_t value = 0;
    // Eight digits at most, so that even hexadecimal ones fit the 32 bits of `value`. A ninth
    // digit stands where the ';' must be, and the entity is refused.
    while (i < html.size() && i - digits < 8) {
      char c = html[i];
      int digit = IsAsciiDigit(c)               ? c - '0'
                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                : -1;
      if (digit < 0) break;
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      ++i;
    }
    if (i == digits || i >= html.size() || html[i] != ';') return std::nullopt;
    // Zero, surrogates and values past U+10FFFF are no characters to write as UTF-8.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    if (value >= 0x80 && value <= 0x9F) value = windows1252::CharacterOf(static_cast<unsigned char>(value));
    // The length runs from the '&' through the ';': 5 for "&#65;".
    return std::pair{value, i + 1 - at};
  }
  // The longest name in the tables has six characters, so the limit of ten loses none and keeps
  // the scan behind a bare '&' short.
  const std::size_t begin = i;
  while (i < html.size() && i - begin < 10 && (IsAsciiLetter(html[i]) || IsAsciiDigit(html[i]))) ++i;
  if (i == begin || i >= html.size() || html[i] != ';') return std::nullopt;
  std::optional<char32_t> character = NamedCharacter(html.substr(begin, i - begin));
  if (!character) return std::nullopt;
  return std::pair{*character, i + 1 - at};
}

// The end of the tag at `at` (which holds '<'): the offset of its '>',
// looked for outside quoted attribute values; npos when there is none.
std::size_t TagEnd(std::string_view html, std::size_t at) {
  // The quote mark now open, or 0. The other kind of mark inside it is plain text, as is a '>':
  // the tag <a title="x>y"> ends at its second '>'.
  char quote = 0;
  for (std::size_t i = at + 1; i < html.size(); ++i) {
    char c = html[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  // A quote never closed: the tag ends at its first '>'.
  return html.find('>', at + 1);
}

bool IsBlockTag(std::string_view tag) {
  std::size_t i = tag.size() > 0 && tag[0] == '/' ? 1 : 0;
  std::string name;
  while (i < tag.size() && (IsAsciiLetter(tag[i]) || IsAsciiDigit(tag[i]))) {
    // Setting this bit lowers an ASCII letter and leaves a digit as it is, so "H1" becomes "h1".
    // The name ends at the first other character, which lets "br/" and "div class=..." match.
    name += static_cast<char>(tag[i] | 0x20);
    ++i;
  }
  return std::find(std::begin(kBlockElements), std::end(kBlockElements), name) != std::end(kBlockElements);
}

// Text with runs of white space made one space and none at either end.
class CollapsedText {
 public:
  // Only notes that a space is due. It is written when a further character comes, so none ends the
  // text, and none is noted while the text is empty.
  void Space() { space_ = !text_.empty(); }
  void Add(char c) {
    if (IsWhiteSpace(c)) return Space();
    if (space_) text_ += ' ';
    space_ = false;
    text_ += c;
  }
  void Add(char32_t c) {
    // ASCII goes through the other overload so that a decoded space or line break, such as &#10;,
    // collapses too.
    if (c < 0x80) return Add(static_cast<char>(c));
    std::string utf8;
    windows1252::AppendUtf8(utf8, c);
    for (char byte : utf8) Add(byte);
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  bool space_ = false;
};

}  // namespace

std::string HtmlToText(std::string_view html) {
  CollapsedText text;
  std::size_t at = 0;
  while (at < html.size()) {
    const char c = html[at];
    // Must come before the tag test, which "<!" also passes: a '>' inside the comment would end it
    // early. A comment never closed drops the rest of the text.
    if (c == '<' && html.substr(at, 4) == "<!--") {
      std::size_t end = html.find("-->", at + 4);
      at = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    if (c == '<' && at + 1 < html.size() &&
        (IsAsciiLetter(html[at + 1]) || html[at + 1] == '/' || html[at + 1] == '!' || html[at + 1] == '?')) {
      std::size_t end = TagEnd(html, at);
      if (end != std::string_view::npos) {
        // Other tags leave no gap: "a<b>b</b>" gives "ab", but "a<br>b" gives "a b".
        if (IsBlockTag(html.substr(at + 1, end - at - 1))) text.Space();
        at = end + 1;
        continue;
      }
    }
    if (c == '&') {
      if (auto entity = EntityAt(html, at)) {
        // The decoded character is not scanned again: "&lt;b&gt;" gives the text "<b>", not a tag,
        // and "&amp;lt;" gives "&lt;".
        text.Add(entity->first);
        at += entity->second;
        continue;
      }
    }
    text.Add(c);
    ++at;
  }
  return text.Take();
}

}  // namespace cardformats
