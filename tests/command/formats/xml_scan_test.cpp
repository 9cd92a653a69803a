// The XML scanner's parts of small documents, and the documents it refuses
// with why.
#include "command/formats/xml_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cardformats::XmlScanner;

// The parts of `document` written out: <name a=value ...> for a start, with
// each value decoded, </name> for an end, [text] for a text (with & after
// it when it held references, decoded inside), and at the end "!" and why
// for a fault.
std::string Parts(std::string_view document) {
  XmlScanner scan(document);
  std::string parts;
  for (;;) {
    // Each call moves the scanner to its next part, and Name(), Attributes(), Text() and
    // HasReferences() then describe that part, so every case reads what it needs before the loop
    // calls Next() again.
    switch (scan.Next()) {
      case XmlScanner::Part::Start:
        parts += "<" + std::string(scan.Name());
        for (const cardformats::XmlAttribute& attribute : scan.Attributes()) {
          parts += " " + std::string(attribute.name) + "=";
          // The scanner hands the value over as written, references included. AppendXmlText
          // decodes it straight onto the end of parts, so a&amp;b&#x3C; comes out as a&b<.
          cardformats::AppendXmlText(attribute.value, parts);
        }
        parts += ">";
        break;
      // An empty element gives a Start and then an End, so <e/> and <e></e> print alike and the
      // cases can't tell them apart.
      case XmlScanner::Part::End: parts += "</" + std::string(scan.Name()) + ">"; break;
      case XmlScanner::Part::Text:
        parts += "[";
        // The flag is checked as well as the text. Text without it is printed raw, so a reference
        // the scanner failed to flag would show up undecoded. CDATA has to come without it: if
        // <b>&amp;</b> from a CDATA section were flagged, it would be decoded here and the case
        // would fail.
        if (scan.HasReferences()) {
          cardformats::AppendXmlText(scan.Text(), parts);
          parts += "]&";
        } else {
          parts += std::string(scan.Text()) + "]";
        }
        break;
      // A document that is read to its end returns with no mark, so a "!" in the result always
      // comes from a fault, unless the document's own text holds one.
      case XmlScanner::Part::Done: return parts;
      case XmlScanner::Part::Fault:
        // A fault stays.
        EXPECT_EQ(scan.Next(), XmlScanner::Part::Fault);
        // Why() is asked after the second Next(), so the reason has to outlast a repeated call.
        // The parts read before the fault stay in front of the "!", which lets a case pin down how
        // far the scan got.
        return parts + "!" + scan.Why();
    }
  }
}

// All the starts come first and then all the ends, so the elements lie inside each other: a depth
// of 2 gives <e><e></e></e>.
std::string Nested(std::size_t depth) {
  std::string document;
  for (std::size_t i = 0; i < depth; ++i) document += "<e>";
  for (std::size_t i = 0; i < depth; ++i) document += "</e>";
  return document;
}

TEST(XmlScanner, ReadsWhatACardSetMayHold) {
  struct Case {
    const char* name;
    std::string document;
    std::string parts;
  };
  // White space is dropped outside the root but is a text part inside it, with \r\n kept as it
  // stands. Comments and instructions give no part, yet they split the text around them: a<!-- x
  // -->b is [a][b], not [ab]. An empty CDATA section gives no part at all.
  const Case cases[] = {
      {"declaration, comment and white space around the root",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made -->\n<r a=\"1\" b='2'>t</r>\n\n",
       "<r a=1 b=2>[t]</r>"},
      {"a byte-order mark", "\xEF\xBB\xBF<r/>", "<r></r>"},
      {"the five entities and character references in text",
       "<r>a &amp; b &lt;i&gt; &quot;&apos; &#233;&#xE9;&#xe9; &#x1F600;</r>",
       "<r>[a & b <i> \"' \u00E9\u00E9\u00E9 \U0001F600]&</r>"},
      {"references and the other quote in values", "<r o_id=\"a&amp;b&#x3C;\" t='say \"hi\"' u=\"it's\"/>",
       "<r o_id=a&b< t=say \"hi\" u=it's></r>"},
      {"empty elements, each with its end", "<r><e/><e></e><e /><e a='1'/></r>",
       "<r><e></e><e></e><e></e><e a=1></e></r>"},
      {"CDATA as written", "<r><![CDATA[<b>&amp;</b>]]><![CDATA[]]></r>", "<r>[<b>&amp;</b>]</r>"},
      {"text cut by a comment, an instruction and CDATA", "<r>a<!-- x -->b<?pi x?>c<![CDATA[d]]>e</r>",
       "<r>[a][b][c][d][e]</r>"},
      {"white space between entries", "<r>\n  <log/>\n\t<log/>\r\n</r>",
       "<r>[\n  ]<log></log>[\n\t]<log></log>[\r\n]</r>"},
      {"names of every kind", "<m:r x-1.a_b=\"v\"><\xC3\xA9t\xC3\xA9/></m:r>",
       "<m:r x-1.a_b=v><\xC3\xA9t\xC3\xA9></\xC3\xA9t\xC3\xA9></m:r>"},
      {"white space around = and in an end tag", "<r a = \"1\"\n b\t=\t'2' ></r\n>", "<r a=1 b=2></r>"},
      {"'>' in text and values", "<r a=\">\">x > y ]]</r>", "<r a=>>[x > y ]]]</r>"},
      {"an empty value and an empty root", "<r a=\"\"></r>", "<r a=></r>"},
      {"elements as deep as allowed", Nested(XmlScanner::kDeepest),
       [] {
         // Bare tags print as they are written, so this equals the document itself. The case shows
         // that the bound is inclusive: kDeepest open elements are still accepted.
         std::string parts;
         for (std::size_t i = 0; i < XmlScanner::kDeepest; ++i) parts += "<e>";
         for (std::size_t i = 0; i < XmlScanner::kDeepest; ++i) parts += "</e>";
         return parts;
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(Parts(c.document), c.parts) << c.name;
}

TEST(XmlScanner, RefusesWhatIsNotWellFormedAndSaysWhereAndWhy) {
  struct Case {
    std::string document;
    std::string parts;  // up to the fault, then why
  };
  const Case cases[] = {
      {"<r><a></r>", "<r><a>!line 1: the end tag </r> closes the element <a>"},
      {"<r>\n\n<a></b></r>", "<r>[\n\n]<a>!line 3: the end tag </b> closes the element <a>"},
      {"<r>\r\n\r<a></b></r>", "<r>[\r\n\r]<a>!line 3: the end tag </b> closes the element <a>"},
      {"<r><a>", "<r><a>!line 1: the element <a> is never closed"},
      {"</r>", "!line 1: the end tag </r> with no element open"},
      {"<r></r extra>", "<r>!line 1: the end tag </r> holds more than its name"},
      {"<r></r", "<r>!line 1: the end tag </r> is never closed"},
      {"<r><//r>", "<r>!line 1: a '</' that begins no end tag"},
      {"<r>a < b</r>", "<r>[a ]!line 1: a '<' that begins no tag"},
      {"<1r/>", "!line 1: a '<' that begins no tag"},
      {"<r>a<", "<r>[a]!line 1: a '<' that begins no tag"},
      {"<r a=\"<\"/>", "!line 1: a '<' in the value of the attribute 'a' of the tag <r>"},
      {"<r>&foo;</r>",
       "<r>!line 1: an '&' that begins no reference to a character or to one of XML's five entities"},
      {"<r>&amp</r>",
       "<r>!line 1: an '&' that begins no reference to a character or to one of XML's five entities"},
      {"<r>&#0;</r>",
       "<r>!line 1: an '&' that begins no reference to a character or to one of XML's five entities"},
      {"<r>&#xD800;</r>",
       "<r>!line 1: an '&' that begins no reference to a character or to one of XML's five entities"},
      {"<r>&#x110000;</r>",
       "<r>!line 1: an '&' that begins no reference to a character or to one of XML's five entities"},
      {"<r>&#X41;</r>",
       "<r>!line 1: an '&' that begins no reference to a character or to one of XML's five entities"},
      {"<r>&#;</r>",
       "<r>!line 1: an '&' that begins no reference to a character or to one of XML's five entities"},
      {"<r a='&nbsp;'/>",
       "!line 1: an '&' that begins no reference to a character or to one of XML's five entities"},
      {"<r/>text", "<r></r>!line 1: text outside the root element"},
      {"text<r/>", "!line 1: text outside the root element"},
      {"<r/>\n<r/>", "<r></r>!line 2: a second root element <r>"},
      {"<![CDATA[x]]><r/>", "!line 1: a CDATA section outside the root element"},
      {"<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>",
       "!line 1: a document type declaration (DOCTYPE), which is not read"},
      {"", "!line 1: no root element"},
      {"  <!-- only a comment -->\n", "!line 2: no root element"},
      {"<r a=\"1\" a='2'/>", "!line 1: the attribute 'a' of the tag <r> is given twice"},
      {"<r a=1/>", "!line 1: the attribute 'a' of the tag <r> has a value not in quotes"},
      {"<r a/>", "!line 1: the attribute 'a' of the tag <r> has no value"},
      {"<r a=\"1\"b=\"2\"/>", "!line 1: attributes with no space between them in the tag <r>"},
      {"<r 1=\"2\"/>", "!line 1: what is no attribute in the tag <r>"},
      {"<r/ >", "!line 1: a '/' inside the tag <r>"},
      {"<r a=\"1", "!line 1: the tag <r> is never closed"},
      {"<r", "!line 1: the tag <r> is never closed"},
      {"<r><!-- x </r>", "<r>!line 1: a comment never closed"},
      {"<r><![CDATA[x</r>", "<r>!line 1: a CDATA section never closed"},
      {"<r><?pi x</r>", "<r>!line 1: a processing instruction never closed"},
      {"<r><? x ?></r>", "<r>!line 1: a '<?' that begins no processing instruction"},
      {"<r><!x></r>", "<r>!line 1: a '<!' that begins no comment or CDATA section"},
      {"<" + std::string(60, 'n') + ">",
       "<" + std::string(60, 'n') + ">!line 1: the element <" + std::string(40, 'n') + "...> is never closed"},
      {"<r\xe9x>", "<r\xe9x>!line 1: the element <r?x> is never closed"},
  };
  // These cases have no name, so a failure is labelled with the document itself.
  for (const Case& c : cases) EXPECT_EQ(Parts(c.document), c.parts) << c.document;

  // Too deep: refused at the element past the bound, with nothing kept for it.
  const std::string deep = Parts(Nested(XmlScanner::kDeepest + 1));
  // Only the reason is compared, since the starts of all the allowed elements come before it. The
  // number is written out, so a change of kDeepest has to be made here too. Without a fault find()
  // returns npos and substr() throws, which fails the test.
  EXPECT_EQ(deep.substr(deep.find('!')), "!line 1: elements nested more than 256 deep");
}

// Unlike the scanner, which faults on a bad reference, AppendXmlText has no way to refuse here:
// what it can't decode stays in the text.
TEST(XmlScanner, DecodesOnlyReferencesAndLeavesTheRestAsWritten) {
  struct Case {
    const char* raw;
    const char* text;
  };
  // Decoding is a single pass, and its output is not read again: &amp;amp; becomes &amp; and not a
  // bare &.
  const Case cases[] = {
      {"plain", "plain"},
      {"&lt;b&gt;one&lt;/b&gt; &amp;amp;", "<b>one</b> &amp;"},
      {"&#65;&#x42;&#x10FFFF;", "AB\U0010FFFF"},
      {"&bogus; & alone &#0;", "&bogus; & alone &#0;"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The text already in the string shows that decoding appends and does not overwrite; for the
    // empty input it must be all that is left.
    std::string out = "kept:";
    cardformats::AppendXmlText(c.raw, out);
    EXPECT_EQ(out, std::string("kept:") + c.text) << c.raw;
  }
}

}  // namespace
