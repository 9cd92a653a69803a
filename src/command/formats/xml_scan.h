// XML read as a run of its parts, from start to end, without a tree: for a
// reader that takes a few values from a large document a program wrote (a
// card set's cards.xml) and needs the rest only checked.  Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cardformats {

// An attribute of a start tag as written: its value's references are not
// decoded (AppendXmlText does).
struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

// Whether the names `a` and `b` (or other texts of a few bytes) are the
// same: compared a byte at a time, which for a few bytes is quicker than a
// call to compare them.
inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Reads `document`, which must outlive the scanner, a part at a time.
//
// Read: one root element, with the XML declaration, comments, processing
// instructions and white space before and after it; elements and their
// attributes, each value in ' or " quotes; character data, in which the
// five named entities (&amp; &lt; &gt; &quot; &apos;) and character
// references (&#NNN; &#xHH;) to characters XML allows are checked; CDATA
// sections, their text as written.  Comments and processing instructions
// are skipped wherever they are, and a UTF-8 byte-order mark at the
// start.  The document's bytes are taken as UTF-8 without being checked:
// a byte from 0x80 up may be part of a name, and text may hold any byte
// but '<' and a bad '&'.  Line ends and white space in attribute values
// are given as written.
//
// Refused, the scanner's last part a Fault that says why and on which
// line: a tag never closed, or holding other than its name and its
// attributes (each after white space) and a closing "/>" or ">"; an end
// tag with no element open, or naming another than the one open; an element never closed; a '<' that begins
// no tag, comment, CDATA section or processing instruction, and a '<' in
// an attribute's value; an '&' that begins no reference, a reference to
// an entity other than the five, or to a character XML does not allow
// (&#0;); an attribute named twice, or not given a quoted value;
// text other than white space, a CDATA section or a second element outside
// the root; a document with no root; a document type declaration
// (DOCTYPE), whose entities and defaults would change what the document
// says; elements nested more than kDeepest deep.  Taken as they are,
// though XML forbids them: "]]>" in text, "--" inside a comment, an XML
// declaration past the start, control characters.
class XmlScanner {
 public:
  enum class Part { Start, End, Text, Done, Fault };
  static constexpr std::size_t kDeepest = 256;

  explicit XmlScanner(std::string_view document);

  // The next part: an element's start (Name, Attributes), its end (an
  // empty element's at once after its start), or a run of text or a CDATA
  // section inside the root (Text; never empty, and cut wherever a
  // comment, a processing instruction or a CDATA section begins or ends).
  // Done once the root has ended and the document's end is reached; Fault
  // once the document is found not to be well-formed.  Either stays.
  Part Next();

  // For Start and End: the element's name.
  std::string_view Name() const { return name_; }
  // For Start: its attributes in their order, and the value of the one
  // named `name`, as written.
  std::span<const XmlAttribute> Attributes() const { return attributes_; }
  std::optional<std::string_view> Attribute(std::string_view name) const {
    for (const XmlAttribute& attribute : attributes_) {
      if (SameName(attribute.name, name)) return attribute.value;
    }
    return std::nullopt;
  }
  // For Text: the text as written, and whether it holds references
  // (never in a CDATA section, whose '&' is text).
  std::string_view Text() const { return text_; }
  bool HasReferences() const { return references_; }
  // The elements open: for Start and End, counting the element itself
  // (the root's are at 1); for Text, those around it.
  std::size_t Depth() const { return depth_; }
  // For Fault: why the document is not well-formed, with the line as the
  // readers count lines (lines.h): "line 3: the end tag </b> closes the
  // element <f>".
  const std::string& Why() const { return why_; }

 private:
  bool Refuse(std::size_t at, const std::string& what);  // false, the scanner failed
  Part Fail(std::size_t at, const std::string& what);
  bool StartTag(std::size_t& at);
  bool EndTag(std::size_t& at);
  bool CheckReferences(std::string_view text, std::size_t at);

  std::string_view document_;
  std::size_t at_ = 0;
  std::size_t depth_ = 0;
  bool closing_ = false;   // the last part was an End: its element is closed before the next
  bool emptyTag_ = false;  // the last part was an empty element's Start: its End comes next
  bool rootEnded_ = false;
  bool done_ = false;
  bool failed_ = false;
  std::string_view open_[kDeepest];
  std::string_view name_;
  std::vector<XmlAttribute> attributes_;
  std::string_view text_;
  bool references_ = false;
  std::string why_;
};

// `raw`, an attribute's value or a text the scanner gave, with its
// references decoded (as UTF-8), appended to `out`.  An '&' that begins
// no reference the scanner takes stays as written.
void AppendXmlText(std::string_view raw, std::string& out);

}  // namespace cardformats
