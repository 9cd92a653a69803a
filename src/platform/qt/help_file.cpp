/*
 * Splits a help file's text into topics and turns one topic at a time into HTML for a text
 * browser. Parsing keeps body lines raw; paragraphs, lists and links are worked out only when a
 * topic is rendered, so markup left open in one topic cannot spill into the next. Text from the
 * file is escaped piece by piece on its way into the page.
 */
#include "qt/help_file.h"

#include <QRegularExpression>

#include "qt/qt_text.h"

namespace {

// "[[ID|text]]": a link showing `text` that opens topic ID.
QString BodyHtml(const QString& line) {
  static const QRegularExpression link(QStringLiteral("\\[\\[([^|\\]]+)\\|([^\\]]*)\\]\\]"));
  QString html;
  qsizetype done = 0;
  for (QRegularExpressionMatch match : link.globalMatch(line)) {
    html += line.mid(done, match.capturedStart() - done).toHtmlEscaped();
    // Both strings go into one arg call, so a "%2" inside the ID is not taken for a placeholder.
    html += QStringLiteral("<a href=\"topic:%1\">%2</a>")
                .arg(match.captured(1).trimmed().toHtmlEscaped(), match.captured(2).toHtmlEscaped());
    done = match.capturedEnd();
  }
  html += line.mid(done).toHtmlEscaped();
  return html;
}

}  // namespace

std::vector<HelpTopic> ParseHelpFile(std::string_view bytes) {
  const QString text = platform_text::ToQString(bytes);
  std::vector<HelpTopic> topics;
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.startsWith(QLatin1String("#topic "))) {
      // "#topic intro Getting started" gives the ID "intro" and the title "Getting started"; a
      // lone ID leaves the title empty.
      QString rest = line.mid(7).trimmed();
      qsizetype space = rest.indexOf(QLatin1Char(' '));
      HelpTopic topic;
      topic.id = space < 0 ? rest : rest.left(space);
      topic.title = space < 0 ? QString() : rest.mid(space + 1).trimmed();
      topics.push_back(topic);
    } else if (!topics.empty()) {
      // Lines before the first topic line are dropped.
      topics.back().bodyLines.push_back(line);
    }
  }
  return topics;
}

QString TopicHtml(const HelpTopic& topic) {
  QString html = QStringLiteral("<h2>%1</h2>").arg(topic.title.toHtmlEscaped());
  QString paragraph;
  bool inList = false;
  auto closeParagraph = [&] {
    if (!paragraph.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(paragraph);
    paragraph.clear();
  };
  auto closeList = [&] {
    if (inList) html += QStringLiteral("</ul>");
    inList = false;
  };
  for (const QString& line : topic.bodyLines) {
    if (line.trimmed().isEmpty()) {
      closeParagraph();
      closeList();
    } else if (line.startsWith(QLatin1String("- "))) {
      closeParagraph();
      if (!inList) html += QStringLiteral("<ul>");
      inList = true;
      html += QStringLiteral("<li>%1</li>").arg(BodyHtml(line.mid(2)));
    } else {
      closeList();
      if (!paragraph.isEmpty()) paragraph += QLatin1Char(' ');
      paragraph += BodyHtml(line.trimmed());
    }
  }
  // The last paragraph or list may have no blank line after it to close it.
  closeParagraph();
  closeList();
  return html;
}
