// cards.xml's log entries taken as the scanner passes them: a value is
// decoded only when it holds a reference, and kept only when it was.
#include "command/formats/mnemosyne_log.h"

#include <algorithm>
#include <charconv>

#include "command/formats/xml_scan.h"

namespace cardformats {
namespace {

// The log entries' types a card set's reader takes.
constexpr int kAddedCard = 6;
constexpr int kAddedMediaFile = 13;
constexpr int kAddedFact = 16;
constexpr int kAddedCardType = 22;

// The number of an entry's type, with XML's white space around it; 0 for
// anything else.
int TypeOf(std::string_view value) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!value.empty() && space(value.front())) value.remove_prefix(1);
  while (!value.empty() && space(value.back())) value.remove_suffix(1);
  int type = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), type);
  if (value.empty() || value.front() == '-' || error != std::errc() || end != value.data() + value.size())
    return 0;
  return type;
}

// A value as the scanner gave it, its references decoded into `kept`.
std::string_view Decoded(std::string_view raw, bool references, Table& kept) {
  if (!references) return raw;
  std::string text;
  AppendXmlText(raw, text);
  return kept.Keep(text);
}

std::string_view AttributeOf(const XmlScanner& scan, std::string_view name, Table& kept) {
  const std::string_view value = scan.Attribute(name).value_or(std::string_view());
  return Decoded(value, value.find('&') != std::string_view::npos, kept);
}

// An element's text, from the pieces the scanner gives: a view of the
// document while it is one piece with no reference, else put together.
class Text {
 public:
  void Clear() {
    pieces_ = 0;
    plain_ = {};
    joining_ = false;
  }
  void Add(std::string_view raw, bool references) {
    if (pieces_++ == 0 && !references) {
      plain_ = raw;
      return;
    }
    if (!joining_) {
      joined_.assign(plain_);
      joining_ = true;
    }
    if (references) {
      AppendXmlText(raw, joined_);
    } else {
      joined_.append(raw);
    }
  }
  std::string_view Take(Table& kept) const { return joining_ ? kept.Keep(joined_) : plain_; }

 private:
  std::size_t pieces_ = 0;
  std::string_view plain_;
  bool joining_ = false;  // the text is in joined_
  std::string joined_;
};

bool Wanted(std::string_view key, const std::vector<std::string>& keys) {
  return std::any_of(keys.begin(), keys.end(), [&](const std::string& wanted) { return SameName(wanted, key); });
}

// Whether the last fact has a field `key` already.
bool Taken(std::string_view key, const CardsLog& log) {
  const CardsLog::Fact& fact = log.facts.back();
  for (std::uint32_t i = fact.first; i < fact.first + fact.count; ++i) {
    if (SameName(log.fields[i].key, key)) return true;
  }
  return false;
}

}  // namespace

bool ReadCardsLog(std::string_view xml, const std::vector<std::string>& keys, CardsLog& log, std::string& why) {
  XmlScanner scan(xml);
  const auto notWellFormed = [&] {
    why = "cards.xml is not well-formed XML: " + scan.Why();
    return false;
  };
  XmlScanner::Part part = scan.Next();
  if (part == XmlScanner::Part::Fault) return notWellFormed();
  if (scan.Name() != "openSM2sync") {
    // Another document is named as such once it is known to be one.
    while (part != XmlScanner::Part::Done) {
      if (part == XmlScanner::Part::Fault) return notWellFormed();
      part = scan.Next();
    }
    why = "cards.xml holds no log of a card set";
    return false;
  }
  // A card set's entries take a few hundred bytes each: room for as many,
  // so that the lists are not copied (and their pages touched anew) as
  // they grow.
  log.facts.reserve(xml.size() / 256);
  log.cards.reserve(xml.size() / 256);
  log.fields.reserve(xml.size() / 128);
  // Where the scanner is: in an entry (at depth 2) of the type `entry`, in
  // an element of the entry (depth 3) that is a field to take, and before
  // any element inside that field.
  int entry = 0;
  bool inField = false, fieldText = false, named = false;
  std::string_view key;
  Text text;
  for (;;) {
    switch (scan.Next()) {
      case XmlScanner::Part::Start:
        if (scan.Depth() == 2) {
          entry = scan.Name() == "log" ? TypeOf(scan.Attribute("type").value_or(std::string_view())) : 0;
          if (entry == kAddedFact) {
            log.facts.push_back(
                {AttributeOf(scan, "o_id", log.kept), static_cast<std::uint32_t>(log.fields.size())});
          } else if (entry == kAddedCard) {
            log.cards.push_back({AttributeOf(scan, "fact", log.kept), AttributeOf(scan, "card_t", log.kept)});
          } else if (entry == kAddedCardType) {
            log.typeNames.push_back({AttributeOf(scan, "o_id", log.kept), {}});
            named = false;
          } else if (entry == kAddedMediaFile) {
            log.media = true;
          }
        } else if (scan.Depth() == 3) {
          key = scan.Name();
          inField = fieldText = entry == kAddedFact ? Wanted(key, keys) && !Taken(key, log)
                                                    : entry == kAddedCardType && !named && key == "name";
          text.Clear();
        } else if (scan.Depth() == 4) {
          fieldText = false;
        }
        break;
      case XmlScanner::Part::Text:
        if (fieldText && scan.Depth() == 3) text.Add(scan.Text(), scan.HasReferences());
        break;
      case XmlScanner::Part::End:
        if (scan.Depth() == 3 && inField) {
          inField = fieldText = false;
          if (entry == kAddedFact) {
            log.fields.push_back({key, text.Take(log.kept)});
            ++log.facts.back().count;
          } else {
            log.typeNames.back().name = text.Take(log.kept);
            named = true;
          }
        } else if (scan.Depth() == 2) {
          entry = 0;
        }
        break;
      case XmlScanner::Part::Done: return true;
      case XmlScanner::Part::Fault: return notWellFormed();
    }
  }
}

}  // namespace cardformats
