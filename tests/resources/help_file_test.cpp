// The program's help file: every topic reachable from the index, every link
// leading somewhere, and the program's messages quoted as it shows them.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>
#include <set>
#include <string>

#include "dib.h"
#include "qt/help_file.h"

namespace {

// Reads the help file into a static array once, so both tests work on the same bytes. One test
// parses them into topics, gathers the links into a map from topic to targets and walks that map
// from the index. The other skips the parser and searches the raw bytes for the quoted messages.
const QByteArray& HelpBytes() {
  static const QByteArray bytes = dib::Load(QStringLiteral(LEXMORA_HELP_FILE));
  return bytes;
}

// The view handed to the parser points into the static array, which outlives the call and the
// tests that use the topics.
std::vector<HelpTopic> Topics() {
  return ParseHelpFile(std::string_view(HelpBytes().constData(), static_cast<std::size_t>(HelpBytes().size())));
}

TEST(HelpFile, StartsAtTheIndexAndEveryTopicIsReachableByWorkingLinks) {
  // The copy beside the program is the one the help engine finds first.
  EXPECT_EQ(dib::Load(QStringLiteral(LEXMORA_BUILT_HELP_FILE)), HelpBytes());
  const std::vector<HelpTopic> topics = Topics();
  // An ASSERT, because front() on an empty vector is undefined.
  ASSERT_FALSE(topics.empty());
  EXPECT_EQ(topics.front().id, QStringLiteral("index"));

  std::map<QString, std::set<QString>> links;
  // Group 1 is the target, the part before the bar: [[flip|Flip a card]] gives flip, while
  // [[flip]] without a label does not match.
  const QRegularExpression link(QStringLiteral("\\[\\[([^|\\]]+)\\|[^\\]]+\\]\\]"));
  for (const HelpTopic& topic : topics) {
    EXPECT_FALSE(topic.title.isEmpty()) << topic.id.toStdString();
    // The empty set makes a topic known as a target even if it links nowhere; emplace reports
    // false for an id already entered.
    EXPECT_TRUE(links.emplace(topic.id, std::set<QString>{}).second) << "twice: " << topic.id.toStdString();
    for (const QString& line : topic.bodyLines)
      for (const auto& match : link.globalMatch(line)) links[topic.id].insert(match.captured(1));
  }
  for (const auto& [from, targets] : links)
    for (const QString& to : targets)
      EXPECT_TRUE(links.count(to)) << from.toStdString() << " links to the missing topic " << to.toStdString();

  std::set<QString> reached = {QStringLiteral("index")};
  std::vector<QString> open = {QStringLiteral("index")};
  // An id is pushed only when it is new to the reached set, so topics that link to each other
  // cannot keep the loop going.
  while (!open.empty()) {
    const QString id = open.back();
    open.pop_back();
    for (const QString& to : links[id])
      if (reached.insert(to).second) open.push_back(to);
  }
  // Looking up links[id] adds a missing id to the map, so each reached id is a key by now, and
  // equal sizes mean no topic was left out.
  EXPECT_EQ(reached.size(), links.size());

  // A topic for every button and menu command, and for what they rest on.
  for (const char* id :
       {"cardfile", "filedialog", "stepping", "buttons", "menu", "searching", "limits", "add", "shuffle",
        "search", "flip", "edit", "delete", "exit", "newfile", "loadfile", "helpcommand", "about"})
    EXPECT_TRUE(links.count(QString::fromLatin1(id))) << id;
}

TEST(HelpFile, QuotesThePromptsAndMessagesAsTheProgramShowsThem) {
  const std::string help(HelpBytes().constData(), static_cast<std::size_t>(HelpBytes().size()));
  // The text is sought with an opening quotation mark but no closing one, so a quoted message may
  // run on past the part given here. The match is byte for byte: double spaces count, and a
  // quotation broken over two lines is not found.
  for (const char* text : {
           "Type the first side of your card:",
           "Type the second side of your card:",
           "Type the revised first side of your card:",
           "Type the revised second side of your card:",
           "Type either side of card for search:",
           "Card not found.",
           "To delete a card, you must be viewing the card you wish to delete.",
           "To delete a card, you must have more than one card in your collection.",
           "The card file has been changed by another program: the card in this place is now the one shown.  "
           "No card was deleted.",
           "The card file has been changed by another program: this card is no longer in it.  No card was "
           "deleted.",
           "To edit a card, you must be viewing the card you wish to edit.",
           "An error occured.  Did you type the correct name?",
           "This card file holds more cards than Lexmora can show.",
           "The card file could not be opened for writing.",
           "The card file is full: it cannot hold more than 32767 cards.",
           "The file name is too long.",
           "The card file could not be opened.  It may have been moved or deleted.",
           "The cards could not be rewritten: the scratch file lxmtemp.bac could not be written in the "
           "current directory.",
           "The card file could not be rewritten.  Its cards are safe in",
           "The cards could not be rewritten:",
           "Not enough free memory.  Program execution may include errors.",
           // The file dialog's own refusals, in Load File and the first Add.
           "The name of this file has characters that card file names cannot hold. Choose or type another "
           "name.",
           "The full name of this file, directories included, is",
       })
    EXPECT_NE(help.find(std::string("\"") + text), std::string::npos) << text;
}

}  // namespace
