// Inside the layer: a help file read into its topics, and a topic as the
// help window shows it.
#pragma once

#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

struct HelpTopic {
  QString id;
  QString title;
  std::vector<QString> bodyLines;  // as in the file, converted
};

// The topics of a help file's Windows-1252 text, in file order (the first
// is the index); none when it has no topic line.
std::vector<HelpTopic> ParseHelpFile(std::string_view bytes);

// The topic as HTML: its title, paragraphs, list items, and links whose
// address is "topic:ID".
QString TopicHtml(const HelpTopic& topic);

// Where a help file of that name is looked for, in order.
QStringList HelpSearchPlaces(const QString& name);
