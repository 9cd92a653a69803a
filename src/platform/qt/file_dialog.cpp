/*
 * Runs a modal dialog that lists a directory's files and subdirectories until one file's path is
 * settled on, then writes that path into the caller's buffer. The window's state is a directory
 * and a pattern: each move to another directory goes through Show, which resets the entry and has
 * Refill list both anew. List selections, double clicks and typed text end either in such a move
 * or in ChooseFile, which closes the dialog once the path fits the caller's character set and
 * length. A refused choice shows a message and leaves the dialog open.
 */
#include "qt/file_dialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <cstring>

#include "core/files/windows1252.h"
#include "platform/dialog_ids.h"
#include "platform/dialogs.h"
#include "qt/dialog.h"
#include "qt/entry_validator.h"
#include "qt/modal.h"
#include "qt/qt_text.h"

namespace {

// The caller's buffer holds 80 bytes: the path and its NUL.
constexpr std::size_t kLongestPath = 79;
constexpr int kEntryLimit = 255;

bool HasWildcards(const QString& text) {
  return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// An entry of the two lists, which sort by name without regard to case,
// ".." ahead of every directory.
class ListEntry : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  bool operator<(const QListWidgetItem& other) const override {
    const QString parent = QStringLiteral("..");
    // Two ".." entries compare as equal, neither before the other, as sorting requires.
    if (text() == parent || other.text() == parent) return text() == parent && other.text() != parent;
    const int order = text().compare(other.text(), Qt::CaseInsensitive);
    // Names that differ only in case still get a fixed order: "A.LXM" comes before "a.LXM".
    return order != 0 ? order < 0 : text() < other.text();
  }
};

// Fills `list` with `names`; a list that sorts puts them in its order.
void Fill(QListWidget& list, const QStringList& names) {
  list.clear();
  // Added once made whole, so that the list's sorting sees their order.
  for (const QString& name : names) list.addItem(new ListEntry(name));
}

}  // namespace

FileDialogBox::FileDialogBox(const DialogTemplate& layout, QWidget* owner, const QString& start)
    : TemplateDialog(layout, owner), directory_(QDir::current()) {
  entry_ = qobject_cast<QLineEdit*>(Control(ID_FNAME));
  directoryText_ = qobject_cast<QLabel*>(Control(ID_FPATH));
  files_ = qobject_cast<QListWidget*>(Control(ID_FLIST));
  directories_ = qobject_cast<QListWidget*>(Control(ID_DLIST));
  if (entry_) entry_->setValidator(new EntryValidator(entry_, kEntryLimit));

  QFileInfo startInfo(directory_, start);
  if (HasWildcards(start)) {
    if (start.contains(QLatin1Char('/')) && startInfo.dir().exists()) directory_ = startInfo.dir();
    pattern_ = startInfo.fileName();
  } else {
    pattern_ = QStringLiteral("*");
  }
  directory_.makeAbsolute();
  if (entry_) {
    entry_->setText(HasWildcards(start) ? pattern_ : start);
    entry_->selectAll();
  }

  if (files_) {
    connect(files_, &QListWidget::currentTextChanged, this, [this](const QString& name) {
      // The text is empty when no item is current, as when the list is cleared; the entry then
      // keeps what it shows.
      if (!name.isEmpty() && entry_) entry_->setText(name);
    });
    connect(files_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ChooseFile(directory_.filePath(item->text())); });
  }
  if (directories_) {
    // The handler passes on a copy of the item's text, which outlasts the item itself: refilling
    // the list deletes it.
    connect(directories_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { EnterDirectory(item->text()); });
  }
  Refill();
}

void FileDialogBox::Command(int id) {
  if (id != IDOK) {
    TemplateDialog::Command(id);
    return;
  }
  // OK, or Enter: on a list it takes that list's selection.
  QWidget* focused = focusWidget();
  // Testing `focused` first keeps a dialog without focus from matching a list its template lacks,
  // both being null.
  if (focused && focused == directories_ && directories_->currentItem()) {
    EnterDirectory(directories_->currentItem()->text());
    return;
  }
  if (focused && focused == files_ && files_->currentItem()) {
    ChooseFile(directory_.filePath(files_->currentItem()->text()));
    return;
  }
  Accept(entry_ ? entry_->text().trimmed() : QString());
}

void FileDialogBox::Accept(const QString& typed) {
  if (typed.isEmpty()) return;
  QString path = QDir::cleanPath(directory_.absoluteFilePath(typed));
  QFileInfo info(path);
  if (HasWildcards(info.fileName())) {
    // A pattern, perhaps behind a directory: list by it.
    QDir target = info.dir();
    if (!target.exists()) {
      Refuse("The directory \"" + windows1252::FromUtf8(target.path().toStdString()) + "\" does not exist.");
      return;
    }
    // Set only once the directory is known to exist, and before Show, which puts the pattern in
    // the entry and lists by it.
    pattern_ = info.fileName();
    Show(target);
  } else if (info.isDir()) {
    Show(QDir(path));
  } else {
    // The file need not exist: a new name can be chosen too.
    ChooseFile(path);
  }
}

void FileDialogBox::ChooseFile(const QString& path) {
  std::optional<std::string> bytes = platform_text::ToCp1252(QDir::cleanPath(path));
  if (!bytes) {
    Refuse(
        "The name of this file has characters that card file names cannot hold. "
        "Choose or type another name.");
    return;
  }
  // Measured after conversion, where each character is one byte; 79 pass and 80 are refused,
  // leaving room for the NUL.
  if (bytes->size() > kLongestPath) {
    Refuse("The full name of this file, directories included, is " + std::to_string(bytes->size()) +
           " characters long; at most " + std::to_string(kLongestPath) +
           " are possible. Choose a file in a directory with a shorter path.");
    return;
  }
  chosen_ = *bytes;
  done(IDOK);
}

void FileDialogBox::EnterDirectory(const QString& name) {
  QDir target(QDir::cleanPath(directory_.absoluteFilePath(name)));
  if (!target.exists() || !target.isReadable()) {
    Refuse("The directory \"" + windows1252::FromUtf8(name.toStdString()) + "\" cannot be opened.");
    return;
  }
  Show(target);
}

void FileDialogBox::Show(const QDir& directory) {
  directory_ = directory;
  if (entry_) entry_->setText(pattern_);
  Refill();
}

void FileDialogBox::Refill() {
  if (directoryText_) {
    QString shown = QDir::toNativeSeparators(directory_.absolutePath());
    directoryText_->setToolTip(shown);
    // Cut on the left, so that the innermost directories stay readable; the tooltip has the whole
    // path.
    directoryText_->setText(
        directoryText_->fontMetrics().elidedText(shown, Qt::ElideLeft, directoryText_->width()));
  }
  if (files_) {
    // Several patterns may be joined by semicolons: "*.LXM;*.TXT" lists files matching either.
    QStringList patterns = pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    Fill(*files_, directory_.entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));
  }
  if (directories_) {
    QStringList names;
    // The root has no parent to offer; elsewhere ".." is added by hand, since the listing below
    // leaves it out.
    if (!directory_.isRoot()) names << QStringLiteral("..");
    names << directory_.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    Fill(*directories_, names);
  }
}

void FileDialogBox::Refuse(const std::string& message) {
  ShowMessageBox(this, message.c_str(), ApplicationName(), true);
}

// The buffer stays the caller's and must last through Execute, which reads the starting path from
// it and writes the result back.
TFileDialog::TFileDialog(TWindowsObject* AParent, int ResourceId, char* AFilePath)
    : TDialog(AParent, MakeIntResource(ResourceId)), FilePath(AFilePath) {}

int TFileDialog::Execute() {
  const DialogRun run(*this);
  if (run.layout == nullptr) return IDCANCEL;
  const std::string start = FilePath ? FilePath : "";
  const ModalDialog<FileDialogBox> dialog(
      new FileDialogBox(*run.layout, run.owner, platform_text::ToQString(start)));
  const int result = run.Run(*dialog, platform_testing::ModalKind::FileDialog, "", "", start);
  // Cancelling leaves the buffer as it was. Otherwise the NUL is copied too, at most 79 + 1 = 80
  // bytes, thanks to the check in ChooseFile.
  if (result != IDCANCEL && FilePath != nullptr) {
    std::memcpy(FilePath, dialog->ChosenPath().c_str(), dialog->ChosenPath().size() + 1);
  }
  return result;
}
