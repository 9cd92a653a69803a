// A small model of the card commands, written from the card file rules
// rather than from the program: what each command does to the files of a
// directory, to the view (card, side, texts) and which modals it shows,
// for a user whose answers are given with the command, and what another
// program does to the current card file between two commands.
//
// The model knows no file calls.  A read copies what the file holds from an
// offset into a buffer and leaves the rest of the buffer as it was; a write
// puts bytes at an offset, extending the file.  Commands run without
// failures: every file can be read and written.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace deck_model {

constexpr std::size_t Record = 190;
constexpr std::size_t Field = 95;
constexpr long MostCards = 32767;
constexpr int Limit = 36;  // characters an input dialog stores

enum class Kind { MessageBox, InputDialog, FileDialog };
enum class Reply { Ok, Cancel, Type, Choose };

// One modal the command shows and how the user answers it.
struct Exchange {
  Kind kind;
  std::string caption;  // message boxes and input dialogs
  std::string text;     // a message or a prompt
  std::string initial;  // an input dialog's starting text
  Reply reply;
  std::string answer;  // the text typed, or the file name chosen
};

enum class Op { Click, Load, New, Add, Edit, Delete, Flip, Shuffle, Search, Other };

// What another program does to the current card file.
enum class Change { Reverse, Cut, PutRecord };

// A command and the user's part in it.
struct Step {
  Op op = Op::Click;
  std::string name;    // Load, and Add without a card file: the name typed; "" cancels
  int cancels1 = 0;    // Add, Search: Cancel presses before the first prompt is confirmed
  int cancels2 = 0;    // Add: the same for the second prompt
  int editStop = 2;    // Edit: 0 cancels the first prompt, 1 the second, 2 confirms both
  bool keep1 = false;  // confirm the first (Search: the only) prompt as offered
  bool keep2 = false;  // confirm the second prompt as offered
  std::string text1, text2;
  Change change = Change::Reverse;  // Other
  std::size_t cut = 0;              // Other, Cut: the length left
  std::string record;               // Other, PutRecord: the record put at the current card's place
};

using Buffer = std::array<char, 200>;

inline std::string TextOf(const char* bytes) { return std::string(bytes, ::strnlen(bytes, Field)); }
inline std::string TextOf(const Buffer& b) { return TextOf(b.data()); }

// A string copy of `text` and its NUL to the start of `target`.
inline void CopyText(Buffer& target, const std::string& text) {
  std::memcpy(target.data(), text.data(), text.size());
  target[text.size()] = '\0';
}

struct World {
  std::string directory;                     // full path, for the period test
  std::map<std::string, std::string> files;  // name in the directory -> bytes
  Buffer word{}, meaning{};
  int side = 0;
  long card = 0;
  bool loaded = false;
  std::string current;  // the current card file's name
  std::string lastSearch;
  // Set when a step confirms a prompt as offered with a text that is not
  // plain (see Plain): the sequence is then outside the model.
  bool outside = false;

  // Reads up to `count` bytes of `file` at `offset` into `target`; returns
  // how many there were.
  long Read(const std::string& file, long offset, long count, char* target) const {
    const std::string& bytes = files.at(file);
    if (offset >= static_cast<long>(bytes.size())) return 0;
    long got = std::min<long>(count, static_cast<long>(bytes.size()) - offset);
    std::memcpy(target, bytes.data() + offset, static_cast<std::size_t>(got));
    return got;
  }

  void TurnOver() {
    std::string shown = TextOf(word), other = TextOf(meaning);
    CopyText(word, other);
    CopyText(meaning, shown);
  }

  // The name a chosen file is opened by: ".LXM" behind a full path with no
  // period anywhere.
  std::string Named(const std::string& chosen) const {
    return (directory + "/" + chosen).find('.') == std::string::npos ? chosen + ".LXM" : chosen;
  }

  // After a rewrite: side 1 of card 0, an empty card when there is none.
  void ShowCardZero(const std::string& bytes) {
    if (bytes.size() >= Record) {
      std::memcpy(word.data(), bytes.data(), Field);
      std::memcpy(meaning.data(), bytes.data() + Field, Field);
    } else {
      word[0] = '\0';
      meaning[0] = '\0';
    }
    card = 0;
    side = 0;
  }

  static std::string Cut(const std::string& text) { return text.substr(0, Limit); }

  // Whether a text confirmed as offered comes back byte for byte: plain
  // printable ASCII.
  static bool Plain(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  }

  // The 95-byte field Add writes: the text, a NUL, spaces.
  static std::string AddedField(const std::string& text) {
    std::string field(Field, ' ');
    std::string cut = Cut(text);
    field.replace(0, cut.size(), cut);
    field[cut.size()] = '\0';
    return field;
  }

  static Exchange Message(const std::string& caption, const std::string& text) {
    return {Kind::MessageBox, caption, text, "", Reply::Ok, ""};
  }
  static Exchange Prompt(const std::string& caption, const std::string& prompt, const std::string& initial,
                         Reply reply, const std::string& answer = "") {
    return {Kind::InputDialog, caption, prompt, initial, reply, answer};
  }
  static Exchange FileDialog(const std::string& name) {
    return {Kind::FileDialog, "", "", "", name.empty() ? Reply::Cancel : Reply::Choose, name};
  }

  std::vector<Exchange> Apply(const Step& step) {
    switch (step.op) {
      case Op::Click: return Click();
      case Op::Load: return Load(step);
      case Op::New: return New();
      case Op::Add: return Add(step);
      case Op::Edit: return Edit(step);
      case Op::Delete: return Delete();
      case Op::Flip: return loaded ? Rewrite(Flipped(files[current])) : std::vector<Exchange>{};
      case Op::Shuffle: return loaded ? Rewrite(Reversed(files[current])) : std::vector<Exchange>{};
      case Op::Search: return Search(step);
      case Op::Other: return Other(step);
    }
    return {};
  }

  std::vector<Exchange> Click() {
    if (!loaded) return {};
    if (side == 0) {
      side = 1;
      TurnOver();
      return {};
    }
    long next = card < MostCards - 1 ? card + 1 : 0;
    long got = Read(current, next * Record, Field, word.data());
    if (got == 0) {
      next = 0;
      got = Read(current, 0, Field, word.data());
    }
    Read(current, next * Record + got, Field, meaning.data());
    card = next;
    side = 0;
    return {};
  }

  std::vector<Exchange> Load(const Step& step) {
    std::vector<Exchange> shown{FileDialog(step.name)};
    if (step.name.empty()) return shown;
    std::string name = Named(step.name);
    if (!files.count(name)) {
      shown.push_back(Message("File Open", "An error occured.  Did you type the correct name?"));
      return shown;
    }
    long got = Read(name, 0, Field, word.data());
    Read(name, got, Field, meaning.data());
    if (files[name].empty()) {
      word[0] = '\0';
      meaning[0] = '\0';
    }
    current = name;
    loaded = true;
    card = 0;
    side = 0;
    return shown;
  }

  std::vector<Exchange> New() {
    loaded = false;
    CopyText(word, " ");
    CopyText(meaning, " ");
    side = 0;
    card = 0;
    return {};
  }

  std::vector<Exchange> Add(const Step& step) {
    std::vector<Exchange> shown;
    std::string name = current;
    if (!loaded) {
      shown.push_back(FileDialog(step.name));
      if (step.name.empty()) return shown;
      name = Named(step.name);
      files[name];  // created when it is not there
    }
    std::string& bytes = files[name];
    for (int i = 0; i < step.cancels1; ++i) {
      shown.push_back(Prompt("Add Card", "Type the first side of your card:", "", Reply::Cancel));
    }
    shown.push_back(Prompt("Add Card", "Type the first side of your card:", "", Reply::Type, step.text1));
    for (int i = 0; i < step.cancels2; ++i) {
      shown.push_back(Prompt("Add Card", "Type the second side of your card:", "", Reply::Cancel));
    }
    shown.push_back(Prompt("Add Card", "Type the second side of your card:", "", Reply::Type, step.text2));
    // Stray bytes behind the last whole record are completed into a card.
    if (bytes.size() % Record != 0) bytes.append(Record - bytes.size() % Record, '\0');
    bytes += AddedField(step.text1) + AddedField(step.text2);
    if (!loaded) {
      current = name;
      loaded = true;
    }
    long got = Read(current, card * Record, Field, word.data());
    Read(current, card * Record + got, Field, meaning.data());
    if (side == 1) TurnOver();
    return shown;
  }

  // Whether Edit finds the current card whole, or the empty card file's
  // card 0, which it edits from the view's texts.
  bool EditFindsCard() const {
    const std::string& bytes = files.at(current);
    return (card + 1) * static_cast<long>(Record) <= static_cast<long>(bytes.size()) ||
           (bytes.empty() && card == 0);
  }

  std::vector<Exchange> Edit(const Step& step) {
    if (!loaded) {
      return {Message("Lexmora", "To edit a card, you must be viewing the card you wish to edit.")};
    }
    if (!EditFindsCard()) {
      return {Message("Edit Card", "The card file has changed: this card is no longer in it.")};
    }
    long offset = card * Record;
    long got = Read(current, offset, Field, word.data());
    Read(current, offset + got, Field, meaning.data());
    if (side == 1) TurnOver();
    Buffer& side1 = side == 1 ? meaning : word;
    Buffer& side2 = side == 1 ? word : meaning;

    std::vector<Exchange> shown;
    const char* first = "Type the revised first side of your card:";
    const char* second = "Type the revised second side of your card:";
    std::string offered = TextOf(side1);
    if ((step.keep1 && !Plain(offered)) || (step.keep2 && !Plain(TextOf(side2)))) outside = true;
    if (step.editStop == 0) {
      shown.push_back(Prompt("Edit Card", first, offered, Reply::Cancel));
    } else {
      shown.push_back(Prompt("Edit Card", first, offered, step.keep1 ? Reply::Ok : Reply::Type, step.text1));
      CopyText(side1, Cut(step.keep1 ? offered : step.text1));
      offered = TextOf(side2);
      if (step.editStop == 1) {
        shown.push_back(Prompt("Edit Card", second, offered, Reply::Cancel));
      } else {
        shown.push_back(Prompt("Edit Card", second, offered, step.keep2 ? Reply::Ok : Reply::Type, step.text2));
        CopyText(side2, Cut(step.keep2 ? offered : step.text2) + std::string(40, ' '));
      }
    }
    std::string& bytes = files[current];
    std::string record = std::string(side1.data(), Field) + std::string(side2.data(), Field);
    if (bytes.size() < static_cast<std::size_t>(offset) + Record) bytes.resize(offset + Record);
    bytes.replace(offset, Record, record);
    return shown;
  }

  // The whole records and the stray bytes behind them.
  static long Cards(const std::string& bytes) { return static_cast<long>(bytes.size() / Record); }
  static std::string Stray(const std::string& bytes) { return bytes.substr(Cards(bytes) * Record); }
  static std::string RecordAt(const std::string& bytes, long i) { return bytes.substr(i * Record, Record); }

  static std::string Flipped(const std::string& bytes) {
    std::string out;
    for (long i = 0; i < Cards(bytes); ++i) {
      std::string r = RecordAt(bytes, i);
      out += r.substr(Field) + r.substr(0, Field);
    }
    return out + Stray(bytes);
  }

  static std::string Reversed(const std::string& bytes) {
    std::string out;
    for (long i = Cards(bytes) - 1; i >= 0; --i) out += RecordAt(bytes, i);
    return out + Stray(bytes);
  }

  std::vector<Exchange> Rewrite(const std::string& next) {
    if (!loaded) return {};
    files[current] = next;
    ShowCardZero(next);
    return {};
  }

  // The card file changed behind the view: nothing is said until a command
  // reads it.  A record put past the end is added behind it.
  std::vector<Exchange> Other(const Step& step) {
    if (!loaded) return {};
    std::string& bytes = files[current];
    switch (step.change) {
      case Change::Reverse: bytes = Reversed(bytes); break;
      case Change::Cut: bytes.resize(std::min(bytes.size(), step.cut)); break;
      case Change::PutRecord:
        if (static_cast<std::size_t>(card + 1) * Record <= bytes.size()) {
          bytes.replace(card * Record, Record, step.record);
        } else {
          bytes += step.record;
        }
        break;
    }
    return {};
  }

  // Delete deletes the card on screen or nothing: both sides of the record
  // at the current card's place must be the texts the view shows.  An empty
  // card file, shown as an empty card, has nothing to delete.
  std::vector<Exchange> Delete() {
    if (!loaded) {
      return {Message("Lexmora", "To delete a card, you must be viewing the card you wish to delete.")};
    }
    const std::string& bytes = files[current];
    long cards = Cards(bytes);
    std::string side1 = TextOf(side == 1 ? meaning : word);
    std::string side2 = TextOf(side == 1 ? word : meaning);
    if (!(bytes.empty() && card == 0 && side1.empty() && side2.empty())) {
      if (card >= cards) {
        return {Message("Lexmora",
                        "The card file has been changed by another program: this card is no longer in it.  "
                        "No card was deleted.")};
      }
      std::string record = RecordAt(bytes, card);
      if (TextOf(record.data()) != side1 || TextOf(record.data() + Field) != side2) {
        std::memcpy(word.data(), record.data(), Field);
        std::memcpy(meaning.data(), record.data() + Field, Field);
        if (side == 1) TurnOver();
        return {
            Message("Lexmora",
                    "The card file has been changed by another program: the card in this place is now the "
                    "one shown.  No card was deleted.")};
      }
    }
    if (cards == 1) {
      return {Message("Lexmora", "To delete a card, you must have more than one card in your collection.")};
    }
    std::string out;
    for (long i = 0; i < cards; ++i) {
      if (i != card) out += RecordAt(bytes, i);
    }
    return Rewrite(out + Stray(bytes));
  }

  // Whether the query stands in a 40-byte window at offsets 0 to 37 of
  // either side field of card `c`, ASCII letters without regard to case,
  // no NUL inside.
  static bool CardHolds(const std::string& bytes, long c, const std::string& query) {
    auto upper = [](char x) { return x >= 'a' && x <= 'z' ? static_cast<char>(x - 0x20) : x; };
    for (std::size_t k = 0; k < 38; ++k) {
      for (std::size_t fieldStart : {std::size_t{0}, Field}) {
        const char* window = bytes.data() + c * Record + fieldStart + k;
        bool match = true;
        for (std::size_t j = 0; j < query.size() && match; ++j) {
          match = window[j] != '\0' && upper(window[j]) == upper(query[j]);
        }
        if (match) return true;
      }
    }
    return false;
  }

  std::vector<Exchange> Search(const Step& step) {
    if (!loaded) return {};
    std::vector<Exchange> shown;
    const char* prompt = "Type either side of card for search:";
    for (int i = 0; i < step.cancels1; ++i) {
      shown.push_back(Prompt("Search for Card", prompt, lastSearch, Reply::Cancel));
    }
    shown.push_back(
        Prompt("Search for Card", prompt, lastSearch, step.keep1 ? Reply::Ok : Reply::Type, step.text1));
    std::string query = Cut(step.keep1 ? lastSearch : step.text1);
    if (step.keep1 && !Plain(lastSearch)) outside = true;

    const std::string& bytes = files[current];
    long cards = std::min(Cards(bytes), MostCards);
    std::vector<long> order;
    if (card < 0 || card >= cards) {
      for (long c = 0; c < cards; ++c) order.push_back(c);
    } else {
      for (long c = card + 1; c < cards; ++c) order.push_back(c);
      for (long c = 0; c < card; ++c) order.push_back(c);
      if (card == 0) order.push_back(0);
    }
    for (long c : order) {
      if (CardHolds(bytes, c, query)) {
        lastSearch = query;
        card = c;
        side = 0;
        std::memcpy(word.data(), bytes.data() + c * Record, Field);
        std::memcpy(meaning.data(), bytes.data() + c * Record + Field, Field);
        return shown;
      }
    }
    shown.push_back(Message("Search for Card", "Card not found."));
    if ((card + 1) * static_cast<long>(Record) <= static_cast<long>(bytes.size())) {
      std::memcpy(word.data(), bytes.data() + card * Record, Field);
      std::memcpy(meaning.data(), bytes.data() + card * Record + Field, Field);
      if (side == 1) TurnOver();
    }
    return shown;
  }
};

}  // namespace deck_model
