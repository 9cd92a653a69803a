// Anki's packages read: the collection found by the package's generation,
// unpacked in memory within a bound, opened as a read-only SQLite database
// over those bytes, its note types and notes read in the package's order.
#include <sqlite3.h>
#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "command/formats/package_notes.h"
#include "command/formats/zip_archive.h"

namespace cardformats {
namespace {

constexpr std::string_view kOlder = "collection.anki2";
constexpr std::string_view kLater = "collection.anki21";
constexpr std::string_view kCurrent = "collection.anki21b";

// A varint of protocol buffers at `at`, or false past the end.
bool Varint(std::string_view bytes, std::size_t& at, std::uint64_t& value) {
  value = 0;
  for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    value |= std::uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80u) == 0) return true;
  }
  return false;
}

// The varint field `number` of a protocol buffer message, or `otherwise`
// when it has none (or is not a message at all).
std::uint64_t VarintField(std::string_view message, std::uint64_t number, std::uint64_t otherwise) {
  std::size_t at = 0;
  std::uint64_t key = 0;
  while (at < message.size() && Varint(message, at, key)) {
    std::uint64_t value = 0;
    switch (key & 7) {
      case 0:
        if (!Varint(message, at, value)) return otherwise;
        if ((key >> 3) == number) return value;
        break;
      case 1: at += 8; break;
      case 2:
        if (!Varint(message, at, value) || value > message.size() - std::min(at, message.size()))
          return otherwise;
        at += static_cast<std::size_t>(value);
        break;
      case 5: at += 4; break;
      default: return otherwise;
    }
  }
  return otherwise;
}

std::string TooBig(std::string_view name) {
  return std::string(name) +
         " would unpack past what the 32767 cards of a card file could need; not unpacked";
}

// zstd's frames in `packed` into `out`, within `budget`.
bool Unzstd(std::string_view packed, std::size_t budget, std::string& out, std::string& why) {
  const unsigned long long declared = ZSTD_getFrameContentSize(packed.data(), packed.size());
  if (declared == ZSTD_CONTENTSIZE_ERROR) {
    why = std::string(kCurrent) + " is not compressed with zstd";
    return false;
  }
  if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared > budget) {
    why = TooBig(kCurrent);
    return false;
  }
  ZSTD_DCtx* context = ZSTD_createDCtx();
  // A window past 128 MiB is refused rather than allocated.
  ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, 27);
  ZSTD_inBuffer in{packed.data(), packed.size(), 0};
  out.clear();
  std::size_t produced = 0, left = 1;
  bool ok = true;
  while (ok) {
    if (produced == out.size()) {
      if (out.size() > budget) {
        why = TooBig(kCurrent);
        ok = false;
        break;
      }
      out.resize(std::min(budget + 1, std::max<std::size_t>(out.size() * 2, 1 << 20)));
    }
    ZSTD_outBuffer buffer{out.data(), out.size(), produced};
    left = ZSTD_decompressStream(context, &buffer, &in);
    produced = buffer.pos;
    if (ZSTD_isError(left)) {
      why = std::string(kCurrent) + " is damaged: " + ZSTD_getErrorName(left);
      ok = false;
    } else if (in.pos == in.size && produced < out.size()) {
      break;
    }
  }
  ZSTD_freeDCtx(context);
  if (!ok) return false;
  if (left != 0) {
    why = std::string(kCurrent) + " is cut short";
    return false;
  }
  if (produced > budget) {
    why = TooBig(kCurrent);
    return false;
  }
  out.resize(produced);
  return true;
}

// The SQLite steps one read may take, in thousands: far more than 32767
// notes need, so that a collection made to keep the reader busy is refused.
constexpr int kStepsPerCall = 1000;
constexpr long kMostCalls = 500000;

// A collection's bytes as a read-only database; nothing reaches the disk.
class Collection {
 public:
  ~Collection() {
    if (db_ != nullptr) sqlite3_close(db_);
  }

  bool Open(std::string& bytes, std::string& why) {
    // A collection left in write-ahead mode is read as a plain one: its
    // header says so in bytes 18 and 19, and there is no log beside it.
    if (bytes.size() >= 100 && bytes[18] == 2 && bytes[19] == 2) bytes[18] = bytes[19] = 1;
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return Failed(why);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_progress_handler(
        db_, kStepsPerCall, [](void* calls) { return ++*static_cast<long*>(calls) > kMostCalls ? 1 : 0; },
        &calls_);
    if (sqlite3_deserialize(db_, "main", reinterpret_cast<unsigned char*>(bytes.data()),
                            static_cast<sqlite3_int64>(bytes.size()), static_cast<sqlite3_int64>(bytes.size()),
                            SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
      return Failed(why);
    }
    sqlite3_exec(db_, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    return true;
  }

  // Runs `sql`, calling `row` with each row's statement; false with why.
  template <typename Each>
  bool Query(const char* sql, std::string& why, Each row) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return Failed(why);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
    // The step's error is said before the statement goes.
    const bool done = step == SQLITE_DONE;
    if (!done) Failed(why);
    sqlite3_finalize(statement);
    return done;
  }

  bool HasTable(const char* name) {
    std::string why;
    bool found = false;
    const std::string sql =
        std::string("SELECT 1 FROM sqlite_schema WHERE type='table' AND name='") + name + "'";
    Query(sql.c_str(), why, [&](sqlite3_stmt*) { found = true; });
    return found;
  }

 private:
  bool Failed(std::string& why) {
    why = calls_ > kMostCalls ? std::string("its collection takes too long to read")
                              : std::string("its collection cannot be read: ") +
                                    (db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
    return false;
  }

  sqlite3* db_ = nullptr;
  long calls_ = 0;
};

std::string_view Text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text == nullptr ? std::string_view() : std::string_view(text, sqlite3_column_bytes(statement, column));
}

struct NoteType {
  std::string name;
  std::vector<std::string> fields;
  bool cloze = false;
  std::optional<ChosenFields> chosen;  // the fields for the sides, found once its first note comes
};

// Note types from the current generation's tables, or from the older
// generations' JSON in col.models.
bool ReadNoteTypes(Collection& collection, std::map<sqlite3_int64, NoteType>& types, std::string& why) {
  if (collection.HasTable("notetypes") && collection.HasTable("fields")) {
    return collection.Query("SELECT id, name, config FROM notetypes", why, [&](sqlite3_stmt* s) {
      NoteType& type = types[sqlite3_column_int64(s, 0)];
      type.name = Text(s, 1);
      // The kind (1: cloze) is the config's field 1.
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, 2));
      const std::string_view config(blob, blob ? sqlite3_column_bytes(s, 2) : 0);
      type.cloze = VarintField(config, 1, 0) == 1;
    }) && collection.Query("SELECT ntid, name FROM fields ORDER BY ntid, ord", why, [&](sqlite3_stmt* s) {
      types[sqlite3_column_int64(s, 0)].fields.emplace_back(Text(s, 1));
    });
  }
  return collection.Query(
             "SELECT m.key, json_extract(m.value, '$.name'), json_extract(m.value, '$.type') "
             "FROM col, json_each(col.models) AS m",
             why,
             [&](sqlite3_stmt* s) {
               NoteType& type = types[sqlite3_column_int64(s, 0)];
               type.name = Text(s, 1);
               type.cloze = sqlite3_column_int64(s, 2) == 1;
             }) &&
         collection.Query(
             "SELECT m.key, json_extract(f.value, '$.name') FROM col, json_each(col.models) AS m, "
             "json_each(m.value, '$.flds') AS f ORDER BY m.key, json_extract(f.value, '$.ord'), f.key",
             why, [&](sqlite3_stmt* s) { types[sqlite3_column_int64(s, 0)].fields.emplace_back(Text(s, 1)); });
}

// The collection to read: the newest the package holds, so that the stub
// beside a newer collection is never read as the deck.  A package whose
// `meta` names a collection it does not hold is refused rather than read
// from another (which could be that stub).
std::string_view CollectionName(const ZipReader& zip, std::string& why) {
  std::string_view newest;
  for (std::string_view name : {kCurrent, kLater, kOlder}) {
    if (newest.empty() && zip.Has(name)) newest = name;
  }
  if (zip.Has("meta")) {
    std::size_t budget = 1 << 16;
    std::string meta;
    if (!zip.Unpack("meta", budget, meta, why)) return {};
    const std::uint64_t version = VarintField(meta, 1, 0);
    const std::string_view named = version >= 3 ? kCurrent : version == 2 ? kLater : kOlder;
    if (!zip.Has(named)) {
      why = "its meta names " + std::string(named) + ", which it does not hold";
      return {};
    }
  }
  if (newest.empty()) why = "it holds no collection.anki2, collection.anki21 or collection.anki21b";
  return newest;
}

bool IsPackagePart(std::string_view name) {
  return name == kOlder || name == kLater || name == kCurrent || name == "media" || name == "meta";
}

}  // namespace

PackageRead ReadAnkiPackage(std::string_view bytes, const FieldChoice& choice) {
  PackageRead read;
  const auto fault = [&](const std::string& why) {
    read.table.faults.push_back({0, "cannot be read as an Anki package: " + why});
    return std::move(read);
  };
  ZipReader zip(bytes);
  if (!zip.Ok()) return fault("not a zip archive (" + zip.Error() + ")");
  std::string why;
  const std::string_view name = CollectionName(zip, why);
  if (name.empty()) return fault(why);
  std::string database;
  std::size_t budget = kMaxUnpacked;
  if (!zip.Unpack(name, budget, database, why)) return fault(why);
  if (name == kCurrent) {
    std::string packed;
    packed.swap(database);
    if (!Unzstd(packed, budget, database, why)) return fault(why);
  }
  const std::vector<std::string> names = zip.Names();
  read.media = std::any_of(names.begin(), names.end(), [](const std::string& n) { return !IsPackagePart(n); });

  Collection collection;
  if (!collection.Open(database, why)) return fault(why);
  std::map<sqlite3_int64, NoteType> types;
  if (!collection.HasTable("notes")) return fault("its collection holds no notes table");
  if (!ReadNoteTypes(collection, types, why)) return fault(why);
  std::size_t number = 0;
  std::vector<std::string_view> fields;
  std::optional<ChosenFields> untyped;  // for the notes of a type the package does not describe
  const std::string notes = "SELECT mid, flds FROM notes ORDER BY id LIMIT " + std::to_string(kMostNotes + 1);
  const bool ok = collection.Query(notes.c_str(), why, [&](sqlite3_stmt* s) {
    if (++number > kMostNotes) return;
    const std::string_view all = Text(s, 1);
    fields.clear();
    for (std::size_t from = 0;;) {
      const std::size_t end = all.find('\x1f', from);
      fields.push_back(all.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
      if (end == std::string_view::npos) break;
      from = end + 1;
    }
    PackageNote note;
    note.number = number;
    note.soundTags = true;
    note.fields = fields;
    const auto type = types.find(sqlite3_column_int64(s, 0));
    std::optional<ChosenFields>* chosen = &untyped;
    if (type != types.end()) {
      note.names = &type->second.fields;
      note.typeName = type->second.name;
      note.typeKnown = true;
      note.cloze = type->second.cloze;
      chosen = &type->second.chosen;
    }
    if (!*chosen) *chosen = ChooseFields(note.names, choice);
    AddNote(note, **chosen, read);
  });
  if (ok && number > kMostNotes) why = "it holds more than " + std::to_string(kMostNotes) + " notes";
  if (!ok || number > kMostNotes) {
    read = PackageRead();
    return fault(why);
  }
  return read;
}

PackageKind IdentifyPackage(std::string_view bytes) {
  ZipReader zip(bytes);
  if (zip.Has(kOlder) || zip.Has(kLater) || zip.Has(kCurrent)) return PackageKind::Anki;
  if (zip.Has("cards.xml")) return PackageKind::Mnemosyne;
  return PackageKind::None;
}

}  // namespace cardformats
