// Anki's packages written: a collection of the older generation built as
// a SQLite database in memory, its bytes put in a zip archive with an empty
// media list.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "command/formats/package_sides.h"
#include "command/formats/packages.h"
#include "command/formats/sha1.h"
#include "command/formats/zip_archive.h"

namespace cardformats {
namespace {

constexpr char kSchema[] = R"(
CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null,
  scm integer not null, ver integer not null, dty integer not null, usn integer not null,
  ls integer not null, conf text not null, models text not null, decks text not null,
  dconf text not null, tags text not null);
CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,
  mod integer not null, usn integer not null, tags text not null, flds text not null,
  sfld integer not null, csum integer not null, flags integer not null, data text not null);
CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null,
  ord integer not null, mod integer not null, usn integer not null, type integer not null,
  queue integer not null, due integer not null, ivl integer not null, factor integer not null,
  reps integer not null, lapses integer not null, left integer not null, odue integer not null,
  odid integer not null, flags integer not null, data text not null);
CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null,
  ease integer not null, ivl integer not null, lastIvl integer not null, factor integer not null,
  time integer not null, type integer not null);
CREATE TABLE graves (usn integer not null, oid integer not null, type integer not null);
)";

// The indexes, made once the rows are in: faster, and packed tighter.
constexpr char kIndexes[] = R"(
CREATE INDEX ix_notes_usn on notes (usn);
CREATE INDEX ix_cards_usn on cards (usn);
CREATE INDEX ix_revlog_usn on revlog (usn);
CREATE INDEX ix_cards_nid on cards (nid);
CREATE INDEX ix_cards_sched on cards (did, queue, due);
CREATE INDEX ix_revlog_cid on revlog (cid);
CREATE INDEX ix_notes_csum on notes (csum);
)";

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

class Database {
 public:
  Database() { sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr); }
  ~Database() {
    if (db_ != nullptr) sqlite3_close(db_);
  }
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    return statement;
  }
  // The database's bytes, held by SQLite until `free` is called on them.
  using Serialized = std::unique_ptr<unsigned char, decltype(&sqlite3_free)>;
  Serialized Bytes(std::size_t& size) {
    sqlite3_int64 bytes = 0;
    Serialized data(sqlite3_serialize(db_, "main", &bytes, 0), &sqlite3_free);
    size = data == nullptr ? 0 : static_cast<std::size_t>(bytes);
    return data;
  }
  bool Ok() const { return db_ != nullptr; }

 private:
  sqlite3* db_ = nullptr;
};

// Runs `statement` once with `values` bound in order (texts not copied:
// they live until it is reset), then resets it.
template <typename... Values>
bool Run(sqlite3_stmt* statement, const Values&... values) {
  int column = 0;
  const auto bind = [&](const auto& value) {
    ++column;
    if constexpr (std::is_integral_v<std::decay_t<decltype(value)>>) {
      sqlite3_bind_int64(statement, column, static_cast<sqlite3_int64>(value));
    } else {
      const std::string_view text = value;
      sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
  };
  (bind(values), ...);
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  sqlite3_reset(statement);
  return done;
}

// Anki's checksum of a note's first field: the first 32 bits of SHA-1
// over the text it shows.
long long Checksum(std::string_view side) {
  const auto digest = Sha1(side);
  return (static_cast<long long>(digest[0]) << 24) | (digest[1] << 16) | (digest[2] << 8) | digest[3];
}

// Runs `tasks`, each on a thread of its own but the last, which runs
// here (as does any for which no thread can be had); then waits for all.
void RunTogether(const std::vector<std::function<void()>>& tasks) {
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i + 1 < tasks.size(); ++i) {
    try {
      threads.emplace_back(tasks[i]);
    } catch (const std::system_error&) {
      tasks[i]();  // no thread to spare: run here
    }
  }
  if (!tasks.empty()) tasks.back()();
  for (std::thread& thread : threads) thread.join();
}

// What each note stores beside its id: its fields as HTML, its checksum,
// and its guid, made on several threads (at most eight), as they are the
// notes' only cost outside SQLite: first the fields and checksums in
// shares beside the count of alike cards that the guids need, then the
// guids in shares.
struct NoteRows {
  std::vector<std::string> fields;
  std::vector<long long> checksums;
  std::vector<std::string> guids;
  bool ok = true;  // false out of memory
};
NoteRows MakeNoteRows(const std::vector<CardText>& cards) {
  NoteRows rows;
  rows.fields.resize(cards.size());
  rows.checksums.resize(cards.size());
  rows.guids.resize(cards.size());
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
  const std::size_t wanted = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
  const std::size_t share = std::max<std::size_t>((cards.size() + wanted - 1) / wanted, 1);
  std::vector<std::function<void()>> tasks = {guarded([&] { occurrences = Occurrences(cards); })};
  for (std::size_t from = 0; from < cards.size(); from += share) {
    const std::size_t to = std::min(cards.size(), from + share);
    tasks.push_back(guarded([&, from, to] {
      for (std::size_t i = from; i < to; ++i) {
        rows.fields[i] = HtmlEscaped(cards[i].side1) + '\x1f' + HtmlEscaped(cards[i].side2);
        rows.checksums[i] = Checksum(cards[i].side1);
      }
    }));
  }
  RunTogether(tasks);
  if (failed) return {{}, {}, {}, false};
  tasks.clear();
  for (std::size_t from = 0; from < cards.size(); from += share) {
    const std::size_t to = std::min(cards.size(), from + share);
    tasks.push_back(guarded([&, from, to] {
      for (std::size_t i = from; i < to; ++i) rows.guids[i] = CardId(cards[i], occurrences[i]);
    }));
  }
  RunTogether(tasks);
  rows.ok = !failed;
  return rows;
}

}  // namespace

std::string WriteAnkiPackage(const std::vector<CardText>& cards, std::string_view deck, long long now) {
  Database db;
  // A database in memory made in one go needs no journal to roll back.
  if (!db.Ok() || !db.Exec("PRAGMA journal_mode=OFF") || !db.Exec(kSchema) || !db.Exec("BEGIN")) return {};
  const long long mid = StableId("Lexmora (Front, Back)");
  const long long did = StableId(deck);
  const std::string model =
      Replaced(Replaced(Replaced(kModel, "%MID%", std::to_string(mid)), "%DID%", std::to_string(did)),
               "%MOD%", std::to_string(now));
  const std::string decks =
      "{\"1\":" + Deck(1, "Default", now) + ",\"" + std::to_string(did) + "\":" + Deck(did, deck, now) + "}";
  sqlite3_stmt* col = db.Prepare("INSERT INTO col VALUES (1, ?, ?, ?, 11, 0, 0, 0, ?, ?, ?, ?, '{}')");
  const bool colOk =
      col != nullptr &&
      Run(col, now - now % 86400, now * 1000, now * 1000, std::string_view(kConf),
          "{\"" + std::to_string(mid) + "\":" + model + "}", decks, std::string_view(kDeckOptions));
  sqlite3_finalize(col);
  if (!colOk) return {};

  // The notes go in kNotesAStatement at a time, the rest one by one:
  // SQLite's cost for each statement run is then shared by many rows.
  constexpr std::size_t kNotesAStatement = 64;
  constexpr char kNoteValues[] = "(?, ?, ?, ?, -1, '', ?, ?, ?, 0, '')";
  std::string many = "INSERT INTO notes VALUES ";
  for (std::size_t i = 0; i < kNotesAStatement; ++i) many.append(i == 0 ? "" : ", ").append(kNoteValues);
  sqlite3_stmt* notes = db.Prepare(many.c_str());
  sqlite3_stmt* note = db.Prepare((std::string("INSERT INTO notes VALUES ") + kNoteValues).c_str());
  const NoteRows rows = MakeNoteRows(cards);
  if (!rows.ok) return {};
  // Ids are milliseconds in Anki's files; the deck's cards take the ones
  // after now's, in order.
  const long long first = now * 1000;
  bool ok = note != nullptr && notes != nullptr;
  const auto bind = [&](sqlite3_stmt* statement, int column, std::size_t i) {
    const auto text = [&](int at, std::string_view value) {
      sqlite3_bind_text(statement, column + at, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    };
    sqlite3_bind_int64(statement, column + 1, first + static_cast<long long>(i));
    text(2, rows.guids[i]);
    sqlite3_bind_int64(statement, column + 3, mid);
    sqlite3_bind_int64(statement, column + 4, now);
    text(5, rows.fields[i]);
    text(6, cards[i].side1);
    sqlite3_bind_int64(statement, column + 7, rows.checksums[i]);
  };
  const auto step = [](sqlite3_stmt* statement) {
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    return done;
  };
  std::size_t i = 0;
  for (; ok && cards.size() - i >= kNotesAStatement; i += kNotesAStatement) {
    for (std::size_t row = 0; row < kNotesAStatement; ++row) bind(notes, static_cast<int>(row * 7), i + row);
    ok = step(notes);
  }
  for (; ok && i < cards.size(); ++i) {
    bind(note, 0, i);
    ok = step(note);
  }
  sqlite3_finalize(notes);
  sqlite3_finalize(note);
  // One card a note, new, in the notes' order, with the note's id.
  sqlite3_stmt* card = db.Prepare(
      "INSERT INTO cards SELECT id, id, ?, 0, ?, -1, 0, 0, id - ? + 1, 0, 0, 0, 0, 0, 0, 0, 0, '' FROM notes "
      "ORDER BY id");
  ok = ok && card != nullptr && Run(card, did, now, first);
  sqlite3_finalize(card);
  if (!ok || !db.Exec(kIndexes) || !db.Exec("COMMIT")) return {};
  // Zipped where SQLite made it, not copied first.
  std::size_t size = 0;
  const Database::Serialized collection = db.Bytes(size);
  if (size == 0) return {};
  return WriteZip({{"collection.anki2", std::string_view(reinterpret_cast<const char*>(collection.get()), size)},
                   {"media", "{}"}});
}

}  // namespace cardformats
