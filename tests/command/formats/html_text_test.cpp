// Anki's HTML fields as the text a reader sees.
#include "command/formats/html_text.h"

#include <gtest/gtest.h>

namespace {

// Block tags, line breaks and table cells part words with a space, while inline tags such as b and
// span do not. Runs of white space, no-break spaces included, shrink to one space and the ends are
// trimmed.
TEST(HtmlText, TagsEntitiesAndWhiteSpaceAsAReaderSeesThem) {
  struct Case {
    const char* html;
    const char* text;
  };
  // What an entity yields is not read again as a tag, so an escaped b tag stays visible text. A
  // '<' before a space is text too, but the one after "c" opens a tag that runs to the next '>',
  // leaving "c3". Code 150 is read as in Windows-1252, giving U+2013; 0, a surrogate and numbers
  // past U+10FFFF stay as typed.
  const Case cases[] = {
      {"<b>bold</b> and <i>it</i>alic", "bold and italic"},
      {"line<br>break<br/>and<BR />more", "line break and more"},
      {"<div>one</div><div>two</div>", "one two"},
      {"first<div>second</div>", "first second"},
      {"<p>a</p><p>b</p><ul><li>c</li><li>d</li></ul>", "a b c d"},
      {"<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>", "1 2 3"},
      {"<h1>Title</h1>text<h6>end</h6>", "Title text end"},
      {"<span style=\"color: red\">r</span>ed", "red"},
      {"<a title=\"x > y\" href='q>r'>link</a>", "link"},
      {"<!-- note -->seen<!-- never closed", "seen"},
      {"  runs \t of\r\n white   space  ", "runs of white space"},
      {"a&nbsp;&nbsp;b&nbsp;", "a b"},
      {"&amp; &lt; &gt; &quot; &apos;", "& < > \" '"},
      {"&lt;b&gt; stays text", "<b> stays text"},
      {"caf&eacute; Stra&szlig;e &oelig;uvre &euro; &Aring; &yuml; &Yuml; &copy;",
       "caf\u00E9 Stra\u00DFe \u0153uvre \u20AC \u00C5 \u00FF \u0178 \u00A9"},
      {"&#233;&#xE9;&#XE9; &#8364; &#150; &#x1F600;", "\u00E9\u00E9\u00E9 \u20AC \u2013 \U0001F600"},
      {"a&#10;b&#9;c", "a b c"},
      {"&unknown; &amp no semicolon &#; &#0; &#xD800; &#99999999; &",
       "&unknown; &amp no semicolon &#; &#0; "
       "&#xD800; &#99999999; &"},
      {"a < b and c<d, 1<2>3", "a < b and c3"},
      {"unclosed <b", "unclosed <b"},
      {"", ""},
      {"<br><br>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cardformats::HtmlToText(c.html), c.text) << c.html;
}

}  // namespace
