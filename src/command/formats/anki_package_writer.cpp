// Anki's packages written: a collection of the older generation laid out
// as a SQLite database's pages from its rows (sqlite_pages.h), its bytes
// put in a zip archive with an empty media list.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <new>

#include "command/formats/package_sides.h"
#include "command/formats/packages.h"
#include "command/formats/sha1.h"
#include "command/formats/sqlite_pages.h"
#include "command/formats/threads.h"
#include "command/formats/zip_archive.h"

namespace cardformats {
namespace {

// The collection's tables and indexes, as SQLite keeps their statements.
constexpr char kColTable[] = R"(CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null,
  scm integer not null, ver integer not null, dty integer not null, usn integer not null,
  ls integer not null, conf text not null, models text not null, decks text not null,
  dconf text not null, tags text not null))";
constexpr char kNotesTable[] =
    R"(CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,
  mod integer not null, usn integer not null, tags text not null, flds text not null,
  sfld integer not null, csum integer not null, flags integer not null, data text not null))";
constexpr char kCardsTable[] =
    R"(CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null,
  ord integer not null, mod integer not null, usn integer not null, type integer not null,
  queue integer not null, due integer not null, ivl integer not null, factor integer not null,
  reps integer not null, lapses integer not null, left integer not null, odue integer not null,
  odid integer not null, flags integer not null, data text not null))";
constexpr char kRevlogTable[] =
    R"(CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null,
  ease integer not null, ivl integer not null, lastIvl integer not null, factor integer not null,
  time integer not null, type integer not null))";
constexpr char kGravesTable[] =
    "CREATE TABLE graves (usn integer not null, oid integer not null, type integer not null)";

// The note type's and the deck options' JSON; %MID%, %DID% and %MOD% are
// filled in.
constexpr char kModel[] =
    R"j({"id":%MID%,"name":"Lexmora (Front, Back)","type":0,"mod":%MOD%,"usn":-1,"sortf":0,"did":%DID%,)j"
    R"j("tmpls":[{"name":"Card 1","ord":0,"qfmt":"{{Front}}","afmt":"{{FrontSide}}\n\n<hr id=answer>\n\n{{Back}}",)j"
    R"j("bqfmt":"","bafmt":"","did":null,"bfont":"","bsize":0}],)j"
    R"j("flds":[{"name":"Front","ord":0,"sticky":false,"rtl":false,"font":"Arial","size":20,"media":[]},)j"
    R"j({"name":"Back","ord":1,"sticky":false,"rtl":false,"font":"Arial","size":20,"media":[]}],)j"
    R"j("css":".card {\n font-family: arial;\n font-size: 20px;\n text-align: center;\n color: black;\n background-color: white;\n}\n",)j"
    R"j("latexPre":"\\documentclass[12pt]{article}\n\\special{papersize=3in,5in}\n\\usepackage[utf8]{inputenc}\n\\usepackage{amssymb,amsmath}\n\\pagestyle{empty}\n\\setlength{\\parindent}{0in}\n\\begin{document}\n",)j"
    R"j("latexPost":"\\end{document}","latexsvg":false,"req":[[0,"any",[0]]],"tags":[],"vers":[]})j";

constexpr char kDeckOptions[] =
    R"j({"1":{"id":1,"name":"Default","mod":0,"usn":0,"maxTaken":60,"autoplay":true,"timer":0,"replayq":true,)j"
    R"j("dyn":false,"new":{"delays":[1.0,10.0],"ints":[1,4,0],"initialFactor":2500,"order":1,"perDay":20,)j"
    R"j("bury":false,"separate":true},"rev":{"perDay":200,"ease4":1.3,"ivlFct":1.0,"maxIvl":36500,)j"
    R"j("bury":false,"hardFactor":1.2,"minSpace":1,"fuzz":0.05},"lapse":{"delays":[10.0],"mult":0.0,)j"
    R"j("minInt":1,"leechFails":8,"leechAction":1}}})j";

constexpr char kConf[] =
    R"j({"activeDecks":[1],"curDeck":1,"newSpread":0,"collapseTime":1200,"timeLim":0,"estTimes":true,)j"
    R"j("dueCounts":true,"curModel":null,"nextPos":1,"sortType":"noteFld","sortBackwards":false,"addToCur":true})j";

std::string Replaced(std::string text, std::string_view name, const std::string& value) {
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
    text.replace(at, name.size(), value);
  }
  return text;
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      json += "\\u00";
      json += kHex[byte >> 4];
      json += kHex[byte & 15];
    } else {
      json += c;
    }
  }
  return json + '"';
}

std::string Deck(long long id, std::string_view name, long long mod) {
  return "{\"id\":" + std::to_string(id) + ",\"name\":" + JsonString(name) +
         ",\"desc\":\"\",\"mod\":" + std::to_string(mod) +
         ",\"usn\":-1,\"collapsed\":false,\"browserCollapsed\":false,\"newToday\":[0,0],\"revToday\":[0,0],"
         "\"lrnToday\":[0,0],\"timeToday\":[0,0],\"dyn\":0,\"conf\":1,\"extendNew\":10,\"extendRev\":50}";
}

// A positive id below 2^53 from `text`, the same for the same text.
long long StableId(std::string_view text) {
  const auto digest = Sha1(text);
  long long id = 0;
  for (int i = 0; i < 6; ++i) id = (id << 8) | digest[i];
  return id + 2;  // never 1, the default deck
}

// Anki's checksum of a note's first field: the first 32 bits of SHA-1
// over the text it shows.
long long Checksum(std::string_view side) {
  const auto digest = Sha1(side);
  return (static_cast<long long>(digest[0]) << 24) | (digest[1] << 16) | (digest[2] << 8) | digest[3];
}

// The deck's ids: the first note's (the others follow it), the note
// type's, the deck's, and the time they are dated.
struct Ids {
  long long first = 0;
  long long mid = 0, did = 0, now = 0;
};

// A share of the notes: their fields as HTML and checksums, made first,
// and the records of the notes, their cards and their indexes' keys.
struct Share {
  std::size_t from = 0, to = 0;  // the notes it makes
  std::vector<std::string> fields;
  std::size_t fieldBytes = 0;  // of the fields and first sides
  std::vector<long long> checksums;
  std::vector<std::pair<long long, long long>> byChecksum;  // checksums and ids, in order
  SqlRecords notes, cards, usnKeys, nidKeys, schedKeys;
};
// Every share, and the views of their records that the tables and
// indexes are laid out from, in the notes' order.  A card's id is its
// note's, so the notes' and the cards' usn indexes have the same keys.
struct Collection {
  std::vector<Share> shares;
  std::vector<SqlRow> notes, cards;
  std::vector<std::string_view> usnKeys, nidKeys, schedKeys, checksumKeys;
  SqlRecords checksumRecords;
  bool ok = true;  // false out of memory
};

// Makes `made`'s records on several threads (at most eight), a share of
// the notes each: first each note's fields as HTML and its checksum, its
// card, and the keys that need no guid, beside the count of alike cards
// that the guids need on a thread of its own; then the guids, the notes'
// records and the views of all, beside the checksums' index merged from
// the shares' runs.
void MakeRecords(const std::vector<CardText>& cards, const Ids& deck, Collection& made) {
  std::vector<int> occurrences;
  std::atomic<bool> failed{false};
  const auto guarded = [&](auto work) {
    return [&failed, work] {
      try {
        work();
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    };
  };
  const std::size_t wanted = Workers(8);
  const std::size_t share = std::max<std::size_t>((cards.size() + wanted - 1) / wanted, 1);
  for (std::size_t from = 0; from < cards.size(); from += share) {
    made.shares.emplace_back();
    made.shares.back().from = from;
    made.shares.back().to = std::min(cards.size(), from + share);
  }
  // The views, filled in by the second pass, are made meanwhile.
  const auto views = [&] {
    made.notes.resize(cards.size());
    made.cards.resize(cards.size());
    made.usnKeys.resize(cards.size());
    made.nidKeys.resize(cards.size());
    made.schedKeys.resize(cards.size());
  };
  std::vector<std::function<void()>> tasks = {guarded([&] { occurrences = Occurrences(cards); }), guarded(views)};
  for (Share& part : made.shares) {
    tasks.push_back(guarded([&] {
      const std::size_t size = part.to - part.from;
      part.fields.resize(size);
      part.checksums.resize(size);
      part.byChecksum.reserve(size);
      part.cards.Reserve(size, size * 40);
      part.usnKeys.Reserve(size, size * 10);
      part.nidKeys.Reserve(size, size * 16);
      part.schedKeys.Reserve(size, size * 20);
      for (std::size_t i = part.from; i < part.to; ++i) {
        const long long id = deck.first + static_cast<long long>(i);
        const long long due = static_cast<long long>(i) + 1;
        std::string& fields = part.fields[i - part.from];
        fields.reserve(cards[i].side1.size() + cards[i].side2.size() + 16);
        AppendHtmlEscaped(fields, cards[i].side1);
        fields += '\x1f';
        AppendHtmlEscaped(fields, cards[i].side2);
        part.fieldBytes += fields.size() + cards[i].side1.size();
        part.checksums[i - part.from] = Checksum(cards[i].side1);
        part.byChecksum.emplace_back(part.checksums[i - part.from], id);
        // One card a note, new, in the notes' order, with the note's id.
        part.cards.Add({{}, id, deck.did, 0, deck.now, -1, 0, 0, due, 0, 0, 0, 0, 0, 0, 0, 0, ""});
        part.usnKeys.Add({-1, id});
        part.nidKeys.Add({id, id});
        part.schedKeys.Add({deck.did, 0, due, id});
      }
      std::sort(part.byChecksum.begin(), part.byChecksum.end());
    }));
  }
  RunTogether(tasks);
  if (failed) {
    made.ok = false;
    return;
  }
  tasks.clear();
  for (Share& part : made.shares) {
    tasks.push_back(guarded([&] {
      // A note's record: its fields and first side, and at most 64 bytes
      // of header, guid and numbers.
      part.notes.Reserve(part.to - part.from, part.fieldBytes + (part.to - part.from) * 64);
      for (std::size_t i = part.from; i < part.to; ++i) {
        // sfld holds the first side as SQLite stores a text in a column
        // of INTEGER affinity, as Anki's own collections do.
        part.notes.Add({{},
                        CardId(cards[i], occurrences[i]),
                        deck.mid,
                        deck.now,
                        -1,
                        "",
                        part.fields[i - part.from],
                        WithIntegerAffinity(cards[i].side1),
                        part.checksums[i - part.from],
                        0,
                        ""});
      }
      for (std::size_t i = part.from; i < part.to; ++i) {
        const long long id = deck.first + static_cast<long long>(i);
        made.notes[i] = {id, part.notes[i - part.from]};
        made.cards[i] = {id, part.cards[i - part.from]};
        made.usnKeys[i] = part.usnKeys[i - part.from];
        made.nidKeys[i] = part.nidKeys[i - part.from];
        made.schedKeys[i] = part.schedKeys[i - part.from];
      }
    }));
  }
  // Meanwhile, the checksums' index: by checksum, then by id, merged
  // from the shares' runs.
  tasks.push_back(guarded([&] {
    made.checksumRecords.Reserve(cards.size(), cards.size() * 16);
    std::vector<std::size_t> next(made.shares.size(), 0);
    for (std::size_t n = 0; n < cards.size(); ++n) {
      std::size_t least = made.shares.size();
      for (std::size_t s = 0; s < made.shares.size(); ++s) {
        const auto& run = made.shares[s].byChecksum;
        if (next[s] < run.size() &&
            (least == made.shares.size() || run[next[s]] < made.shares[least].byChecksum[next[least]]))
          least = s;
      }
      const auto [checksum, id] = made.shares[least].byChecksum[next[least]++];
      made.checksumRecords.Add({checksum, id});
    }
    made.checksumKeys.reserve(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) made.checksumKeys.push_back(made.checksumRecords[i]);
  }));
  RunTogether(tasks);
  made.ok = !failed;
}

}  // namespace

std::string WriteAnkiPackage(const std::vector<CardText>& cards, std::string_view deck, long long now) {
  try {
    // Ids are milliseconds in Anki's files; the deck's cards take the
    // ones after now's, in order.
    const Ids ids{now * 1000, StableId("Lexmora (Front, Back)"), StableId(deck), now};
    const std::string model =
        Replaced(Replaced(Replaced(kModel, "%MID%", std::to_string(ids.mid)), "%DID%", std::to_string(ids.did)),
                 "%MOD%", std::to_string(now));
    const std::string models = "{\"" + std::to_string(ids.mid) + "\":" + model + "}";
    const std::string decks = "{\"1\":" + Deck(1, "Default", now) + ",\"" + std::to_string(ids.did) +
                              "\":" + Deck(ids.did, deck, now) + "}";
    // The collection's one row in col: its dates, version 11, and the
    // note type, deck and options as JSON.
    SqlRecords col;
    col.Add({{},
             now - now % 86400,
             now * 1000,
             now * 1000,
             11,
             0,
             0,
             0,
             kConf,
             models,
             decks,
             kDeckOptions,
             "{}"});

    Collection made;
    MakeRecords(cards, ids, made);
    if (!made.ok) return {};
    const SqlRow colRow{1, col[0]};
    const std::vector<SqlTable> tables = {{"col", kColTable, {&colRow, 1}},
                                          {"notes", kNotesTable, made.notes},
                                          {"cards", kCardsTable, made.cards},
                                          {"revlog", kRevlogTable, {}},
                                          {"graves", kGravesTable, {}}};
    const std::vector<SqlIndex> indexes = {
        {"ix_notes_usn", "notes", "CREATE INDEX ix_notes_usn on notes (usn)", made.usnKeys},
        {"ix_cards_usn", "cards", "CREATE INDEX ix_cards_usn on cards (usn)", made.usnKeys},
        {"ix_revlog_usn", "revlog", "CREATE INDEX ix_revlog_usn on revlog (usn)", {}},
        {"ix_cards_nid", "cards", "CREATE INDEX ix_cards_nid on cards (nid)", made.nidKeys},
        {"ix_cards_sched", "cards", "CREATE INDEX ix_cards_sched on cards (did, queue, due)", made.schedKeys},
        {"ix_revlog_cid", "revlog", "CREATE INDEX ix_revlog_cid on revlog (cid)", {}},
        {"ix_notes_csum", "notes", "CREATE INDEX ix_notes_csum on notes (csum)", made.checksumKeys},
    };
    const SqliteFile collection = WriteSqliteDatabase(tables, indexes);
    if (collection.size == 0) return {};
    return WriteZip({{"collection.anki2", collection.Bytes()}, {"media", "{}"}});
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace cardformats
