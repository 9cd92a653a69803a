// Inside the layer: the file dialog's window, which browses the directories
// and settles on one file's full path.
#pragma once

#include <QDir>
#include <QString>
#include <string>

#include "qt/template_dialog.h"

class QLabel;
class QLineEdit;
class QListWidget;

class FileDialogBox : public TemplateDialog {
 public:
  // Starts from `start`: a pattern ("*.LXM"), a directory and a pattern, or
  // a file name, taken as the process's current directory would.
  FileDialogBox(const DialogTemplate& layout, QWidget* owner, const QString& start);

  void Command(int id) override;

  // After OK: the chosen file's full path, in Windows-1252.
  const std::string& ChosenPath() const { return chosen_; }

 private:
  void Accept(const QString& typed);
  void ChooseFile(const QString& path);
  // Enters the directory `name` of the one shown ("..", a subdirectory).
  void EnterDirectory(const QString& name);
  // Shows `directory`, its files listed by the pattern, which the entry
  // shows too.
  void Show(const QDir& directory);
  void Refill();
  void Refuse(const std::string& message);

  QDir directory_;   // the directory shown
  QString pattern_;  // what its files are listed by
  std::string chosen_;
  QLineEdit* entry_ = nullptr;
  QLabel* directoryText_ = nullptr;
  QListWidget* files_ = nullptr;
  QListWidget* directories_ = nullptr;
};
