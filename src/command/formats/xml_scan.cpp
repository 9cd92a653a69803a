// XML's parts found by byte classes from one table, with the names of the
// open elements kept on a stack of at most kDeepest views into the
// document: no allocation but the attributes' vector, reused from tag to
// tag.
#include "command/formats/xml_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "command/formats/lines.h"
#include "core/files/windows1252.h"

namespace cardformats {
namespace {

// Hands out a document one part per call, each part a view into the document's own bytes. Next
// picks up at at_, passes tags to StartTag and EndTag, and cuts texts itself. Two flags carry over
// between calls: emptyTag_ makes the next call give an End without reading on, and closing_ puts
// off lowering depth_ until the call after an End. Once Refuse has set failed_, Next gives only
// Fault. References are checked while scanning and decoded by AppendXmlText, both through
// ReferenceAt, so the two accept the same ones.
enum : std::uint8_t { kSpace = 1, kNameStart = 2, kName = 4 };

// XML's white space, and the bytes a name may start with and hold: ASCII
// letters, '_' and ':' (and digits, '-' and '.' after the first), and every
// byte of a character past ASCII.
constexpr std::array<std::uint8_t, 256> kClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
    // The bits add up: a letter gets kNameStart and kName (6), a digit kName alone (4), so
    // whatever may start a name may also go on in it.
    classes[c] = static_cast<std::uint8_t>((c == ' ' || c == '\t' || c == '\n' || c == '\r' ? kSpace : 0) |
                                           (start ? kNameStart : 0) | (name ? kName : 0));
  }
  return classes;
}();

// Where char is signed, a byte from 0x80 up would be a negative index without the cast.
bool Is(char c, std::uint8_t kind) { return (kClasses[static_cast<unsigned char>(c)] & kind) != 0; }

// The end of the name that starts at `at` in `text`.
std::size_t NameEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && Is(text[at], kName)) ++at;
  return at;
}

// The characters XML documents may hold.
bool IsXmlCharacter(char32_t c) {
  // The gaps are the surrogates, U+FFFE, U+FFFF and most control characters. Zero and 0x110000,
  // the cap ReferenceAt puts on large numbers, are both outside.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The reference at `at` (which holds '&'): its character and its length;
// nothing when it is no reference XML allows.
std::optional<std::pair<char32_t, std::size_t>> ReferenceAt(std::string_view text, std::size_t at) {
  std::size_t i = at + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    // Only a small 'x' marks hexadecimal: in "&#X41;" the 'X' is no digit, so no digits are found
    // and the reference is refused.
    const bool hex = i < text.size() && text[i] == 'x';
    if (hex) ++i;
    const std::size_t digits = i;
    // The cap after each digit keeps this from wrapping: at most 0x110000 * 16 + 15, which fits in
    // 32 bits.
    char32_t value = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      const int digit = c >= '0' && c <= '9'          ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
      if (digit < 0) break;
      // Past U+10FFFF is out of range however many digits follow.
      value = std::min<char32_t>(value * (hex ? 16 : 10) + static_cast<char32_t>(digit), 0x110000);
    }
    // An equal i and digits means no digit at all, as in "&#;" or "&#x;".
    if (i == digits || i == text.size() || text[i] != ';' || !IsXmlCharacter(value)) return std::nullopt;
    // The length runs from the '&' through the ';': "&#x41;" gives 0x41 and 6.
    return std::pair{value, i + 1 - at};
  }
  struct Named {
    std::string_view name;  // with its ';'
    char character;
  };
  // With the ';' in each name, one comparison checks both the name and its end, and "&ampx;"
  // matches nothing. The length adds 1 for the '&': "&lt;" is 3 + 1 = 4.
  static constexpr Named kNamed[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
  for (const Named& named : kNamed) {
    if (text.substr(i, named.name.size()) == named.name)
      return std::pair{static_cast<char32_t>(named.character), named.name.size() + 1};
  }
  return std::nullopt;
}

// A name for a message: at most 40 bytes of it, cut where a character
// begins; a name that is not UTF-8 has its bytes past ASCII shown as '?',
// so that a message never carries bytes a terminal cannot show.
std::string Shown(std::string_view name) {
  if (!windows1252::IsUtf8(name)) {
    // This cut may fall inside a character, since each byte past ASCII becomes its own '?'.
    std::string ascii(name.substr(0, 40));
    for (char& c : ascii) {
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    return name.size() > 40 ? ascii + "..." : ascii;
  }
  if (name.size() <= 40) return std::string(name);
  // The name is longer than 40 bytes here, so name[40] exists. When a two-byte character takes
  // bytes 39 and 40, byte 40 is a continuation byte and the cut moves back to 39.
  std::size_t cut = 40;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return std::string(name.substr(0, cut)) + "...";
}

// A cheap mark of an attribute's name, so that most tags are seen to name
// no attribute twice without comparing names.
std::uint64_t NameBit(std::string_view name) {
  // The name must not be empty, for front and back to exist. "id" gives 105 * 31 + 100 * 7 + 2 =
  // 3957, and 3957 & 63 = 53, so bit 53. Different names can share a bit, so a bit already set
  // calls for a real comparison, while a clear one proves the name new.
  const unsigned mix = static_cast<unsigned char>(name.front()) * 31u +
                       static_cast<unsigned char>(name.back()) * 7u + static_cast<unsigned>(name.size());
  return std::uint64_t{1} << (mix & 63);
}

}  // namespace

XmlScanner::XmlScanner(std::string_view document) : document_(document) {
  // Offsets still count from the document's first byte, mark included.
  if (document_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
  attributes_.reserve(16);
}

bool XmlScanner::Refuse(std::size_t at, const std::string& what) {
  why_ = "line " + std::to_string(LineOf(document_, at)) + ": " + what;
  failed_ = true;
  return false;
}

XmlScanner::Part XmlScanner::Fail(std::size_t at, const std::string& what) {
  Refuse(at, what);
  return Part::Fault;
}

// `text` is a slice and `at` its place in the document; their sum gives Refuse the document offset
// from which it counts the line.
bool XmlScanner::CheckReferences(std::string_view text, std::size_t at) {
  for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1)) {
    if (!ReferenceAt(text, amp)) {
      return Refuse(at + amp,
                    "an '&' that begins no reference to a character or to one of XML's five entities");
    }
  }
  return true;
}

XmlScanner::Part XmlScanner::Next() {
  if (failed_) return Part::Fault;
  if (done_) return Part::Done;
  // The element of the last End is popped only now, so that Depth still counted it while the
  // caller looked. For "<a/>" the calls give Start at depth 1, End at depth 1, then Done at depth
  // 0. This must come before any reading, which relies on depth_ and rootEnded_.
  if (closing_) {
    closing_ = false;
    if (--depth_ == 0) rootEnded_ = true;
  }
  if (emptyTag_) {
    emptyTag_ = false;
    closing_ = true;
    return Part::End;
  }
  const std::string_view d = document_;
  // A local place, stored back in at_ when a part is returned; skipped comments and instructions
  // just move it on.
  std::size_t at = at_;
  while (at < d.size()) {
    if (d[at] != '<') {
      if (depth_ == 0) {
        while (at < d.size() && Is(d[at], kSpace)) ++at;
        if (at < d.size() && d[at] != '<') return Fail(at, "text outside the root element");
        continue;
      }
      const std::size_t from = at;
      bool references = false;
      while (at < d.size() && d[at] != '<') {
        references = references || d[at] == '&';
        ++at;
      }
      text_ = d.substr(from, at - from);
      references_ = references;
      if (references && !CheckReferences(text_, from)) return Part::Fault;
      at_ = at;
      return Part::Text;
    }
    // A '<' as the last byte gives '\0' here, which matches no case below and ends in the last
    // Fail.
    const char next = at + 1 < d.size() ? d[at + 1] : '\0';
    if (next == '/') {
      if (!EndTag(at)) return Part::Fault;
      at_ = at;
      closing_ = true;
      return Part::End;
    }
    if (next == '?') {
      if (at + 2 >= d.size() || !Is(d[at + 2], kNameStart))
        return Fail(at, "a '<?' that begins no processing instruction");
      const std::size_t end = d.find("?>", at + 2);
      if (end == std::string_view::npos) return Fail(at, "a processing instruction never closed");
      at = end + 2;
      continue;
    }
    if (next == '!') {
      if (d.substr(at, 4) == "<!--") {
        // The search starts past the opening "<!--", so that its own dashes cannot close it, as in
        // "<!-->".
        const std::size_t end = d.find("-->", at + 4);
        if (end == std::string_view::npos) return Fail(at, "a comment never closed");
        at = end + 3;
        continue;
      }
      if (d.substr(at, 9) == "<![CDATA[") {
        if (depth_ == 0) return Fail(at, "a CDATA section outside the root element");
        const std::size_t end = d.find("]]>", at + 9);
        if (end == std::string_view::npos) return Fail(at, "a CDATA section never closed");
        text_ = d.substr(at + 9, end - at - 9);
        references_ = false;
        at = end + 3;
        // An empty section is skipped, since a Text is never empty; the texts on its two sides
        // still come as separate parts.
        if (text_.empty()) continue;
        at_ = at;
        return Part::Text;
      }
      if (d.substr(at, 9) == "<!DOCTYPE")
        return Fail(at, "a document type declaration (DOCTYPE), which is not read");
      return Fail(at, "a '<!' that begins no comment or CDATA section");
    }
    if (Is(next, kNameStart)) {
      if (!StartTag(at)) return Part::Fault;
      at_ = at;
      return Part::Start;
    }
    return Fail(at, "a '<' that begins no tag");
  }
  at_ = at;
  // Tested before rootEnded_, which is also false while the root is open, so the message names the
  // innermost open element.
  if (depth_ > 0) return Fail(at, "the element <" + Shown(open_[depth_ - 1]) + "> is never closed");
  if (!rootEnded_) return Fail(at, "no root element");
  done_ = true;
  return Part::Done;
}

// `at` comes in at the '<' and is moved past the tag only on success.
bool XmlScanner::StartTag(std::size_t& at) {
  const std::string_view d = document_;
  const std::size_t nameEnd = NameEnd(d, at + 1);
  const std::string_view name = d.substr(at + 1, nameEnd - at - 1);
  if (depth_ == 0 && rootEnded_) return Refuse(at, "a second root element <" + Shown(name) + ">");
  // Keeps the push below inside open_: the 256th nested element is taken, the 257th refused.
  if (depth_ == kDeepest) {
    return Refuse(at, "elements nested more than " + std::to_string(kDeepest) + " deep");
  }
  // Reports the tag's '<' and not the document's end, where a missing quote may have led the scan.
  const auto unclosed = [&] { return Refuse(at, "the tag <" + Shown(name) + "> is never closed"); };
  // Spans from Attributes end here; the storage is kept for the next tag.
  attributes_.clear();
  std::uint64_t seen = 0;
  std::size_t i = nameEnd;
  for (;;) {
    // If i has not moved from here when an attribute begins, no space came before it: in
    // a="1"b="2" the b is refused.
    const std::size_t spaced = i;
    while (i < d.size() && Is(d[i], kSpace)) ++i;
    if (i >= d.size()) return unclosed();
    if (d[i] == '>') {
      ++i;
      break;
    }
    if (d[i] == '/') {
      if (i + 1 < d.size() && d[i + 1] == '>') {
        i += 2;
        emptyTag_ = true;
        break;
      }
      return Refuse(i, "a '/' inside the tag <" + Shown(name) + ">");
    }
    if (!Is(d[i], kNameStart)) return Refuse(i, "what is no attribute in the tag <" + Shown(name) + ">");
    if (i == spaced)
      return Refuse(i, "attributes with no space between them in the tag <" + Shown(name) + ">");
    const std::size_t attributeAt = i;
    i = NameEnd(d, i);
    const std::string_view attribute = d.substr(attributeAt, i - attributeAt);
    const auto where = [&] {
      return "the attribute '" + Shown(attribute) + "' of the tag <" + Shown(name) + ">";
    };
    while (i < d.size() && Is(d[i], kSpace)) ++i;
    if (i >= d.size()) return unclosed();
    if (d[i] != '=') return Refuse(i, where() + " has no value");
    ++i;
    while (i < d.size() && Is(d[i], kSpace)) ++i;
    if (i >= d.size()) return unclosed();
    if (d[i] != '"' && d[i] != '\'') return Refuse(i, where() + " has a value not in quotes");
    const char quote = d[i++];
    const std::size_t valueAt = i;
    bool references = false;
    while (i < d.size() && d[i] != quote) {
      // A '>' is let through in a value, so a tag's end cannot be found by searching for the first
      // '>'.
      if (d[i] == '<') return Refuse(i, "a '<' in the value of " + where());
      references = references || d[i] == '&';
      ++i;
    }
    if (i >= d.size()) return unclosed();
    const std::string_view value = d.substr(valueAt, i - valueAt);
    ++i;
    // CheckReferences has already recorded the fault and its line.
    if (references && !CheckReferences(value, valueAt)) return false;
    const std::uint64_t bit = NameBit(attribute);
    // Attribute searches the ones stored so far, so this must run before the push_back below.
    if ((seen & bit) != 0 && Attribute(attribute)) return Refuse(attributeAt, where() + " is given twice");
    seen |= bit;
    attributes_.push_back({attribute, value});
  }
  name_ = name;
  open_[depth_++] = name;
  at = i;
  return true;
}

// Leaves depth_ and open_ alone; Next pops the element on its following call.
bool XmlScanner::EndTag(std::size_t& at) {
  const std::string_view d = document_;
  if (at + 2 >= d.size() || !Is(d[at + 2], kNameStart)) return Refuse(at, "a '</' that begins no end tag");
  const std::size_t nameEnd = NameEnd(d, at + 2);
  const std::string_view name = d.substr(at + 2, nameEnd - at - 2);
  std::size_t i = nameEnd;
  while (i < d.size() && Is(d[i], kSpace)) ++i;
  if (i >= d.size()) return Refuse(at, "the end tag </" + Shown(name) + "> is never closed");
  if (d[i] != '>') return Refuse(i, "the end tag </" + Shown(name) + "> holds more than its name");
  // Must come before the comparison below, where depth_ - 1 would wrap at zero.
  if (depth_ == 0) return Refuse(at, "the end tag </" + Shown(name) + "> with no element open");
  if (!SameName(name, open_[depth_ - 1])) {
    return Refuse(at,
                  "the end tag </" + Shown(name) + "> closes the element <" + Shown(open_[depth_ - 1]) + ">");
  }
  name_ = name;
  at = i + 1;
  return true;
}

void AppendXmlText(std::string_view raw, std::string& out) {
  std::size_t from = 0;
  for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', amp + 1)) {
    const auto reference = ReferenceAt(raw, amp);
    // `from` stays put, so the '&' is copied later with the text around it.
    if (!reference) continue;
    out.append(raw.substr(from, amp - from));
    windows1252::AppendUtf8(out, reference->first);
    from = amp + reference->second;
    // The loop searches from amp + 1, which is now `from`. In "a&lt;b" amp is 1 and the length 4,
    // so `from` is 5 and amp 4. Decoded output is not read again: "&amp;lt;" becomes "&lt;".
    amp = from - 1;
  }
  out.append(raw.substr(from));
}

}  // namespace cardformats
