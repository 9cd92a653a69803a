// Inside the layer: the help window, one for the process, not modal.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "qt/help_file.h"

class QTextBrowser;
class QPushButton;

class HelpWindow : public QWidget {
 public:
  HelpWindow();

  // Shows the help file at `path` at its index topic.
  void ShowFile(const QString& path);
  // Says that `name` was not found in any of `places`.
  void ShowMissing(const QString& name, const QStringList& places);
  // Opens the topic `id` of the file shown.
  void OpenTopic(const QString& id);

  QTextBrowser* Browser() const { return browser_; }

 private:
  void Open(const QString& id, bool remember);
  void Show(const QString& html);

  QTextBrowser* browser_;
  QPushButton* index_;
  QPushButton* back_;
  std::vector<HelpTopic> topics_;
  QStringList history_;
  QString current_;
};

// The help window, made on first use; null before.
HelpWindow* CurrentHelpWindow();

// Where a help file of that name is looked for, in order.
QStringList HelpSearchPlaces(const QString& name);
