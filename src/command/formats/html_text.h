// HTML as the text a reader sees, for Anki's fields with html:true.
#pragma once

#include <string>
#include <string_view>

namespace cardformats {

// Tags are dropped, and so are comments; <br>, <hr> and the start and end
// of a block element (div, p, li, tr, td, h1 to h6 and the like) are a
// space.  Entities are decoded: the named ones of Latin-1 and
// Windows-1252 (&amp;, &eacute;, &euro;, &oelig; ...), &#NNN; and &#xHH;
// (128 to 159 as Windows-1252 reads them, as browsers do); &nbsp; is a
// plain space.  An entity that is unknown, has no ';' or names no
// character stays as written, and so does a '<' that begins no tag.  Runs
// of white space (space, tab, line breaks, form feed) are one space, and
// there is none at either end.
std::string HtmlToText(std::string_view html);

}  // namespace cardformats
