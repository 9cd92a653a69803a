// The help engine: the program's own help window on a help file.
#include "platform/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "qt/help_window.h"
#include "qt/qt_text.h"
#include "qt/qt_window.h"

#ifndef LEXMORA_DATA_DIR
#define LEXMORA_DATA_DIR "/usr/local/share/lexmora"
#endif

namespace {

QPointer<HelpWindow> helpWindow;

HelpWindow& TheHelpWindow() {
  if (!helpWindow) {
    helpWindow = new HelpWindow;
    // Gone with the application, whether or not it is still open then.
    qAddPostRoutine([] { delete helpWindow.data(); });
  }
  return *helpWindow;
}

}  // namespace

HelpWindow::HelpWindow() {
  setWindowTitle(QStringLiteral("Help"));
  // An open help window does not keep the program running.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(520, 440);
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  index_ = new QPushButton(QStringLiteral("&Contents"), this);
  back_ = new QPushButton(QStringLiteral("&Back"), this);
  buttons->addWidget(index_);
  buttons->addWidget(back_);
  buttons->addStretch();
  layout->addLayout(buttons);
  browser_ = new QTextBrowser(this);
  browser_->setOpenLinks(false);
  layout->addWidget(browser_);

  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if (url.scheme() == QLatin1String("topic")) OpenTopic(url.path());
  });
  connect(index_, &QPushButton::clicked, this, [this] {
    if (!topics_.empty()) OpenTopic(topics_.front().id);
  });
  connect(back_, &QPushButton::clicked, this, [this] {
    if (history_.isEmpty()) return;
    Open(history_.takeLast(), false);
  });
}

void HelpWindow::ShowFile(const QString& path) {
  QFile file(path);
  topics_.clear();
  history_.clear();
  current_.clear();
  if (file.open(QIODevice::ReadOnly)) {
    QByteArray bytes = file.readAll();
    topics_ = ParseHelpFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  if (topics_.empty()) {
    Show(QStringLiteral("<h2>No help</h2><p>The help file %1 could not be read, or it holds no topics.</p>")
             .arg(QDir::toNativeSeparators(path).toHtmlEscaped()));
    return;
  }
  OpenTopic(topics_.front().id);
}

void HelpWindow::ShowMissing(const QString& name, const QStringList& places) {
  topics_.clear();
  history_.clear();
  current_.clear();
  QString list;
  for (const QString& place : places) {
    list += QStringLiteral("<li>%1</li>").arg(QDir::toNativeSeparators(place).toHtmlEscaped());
  }
  Show(QStringLiteral("<h2>Help file not found</h2><p>The help file \"%1\" could not be found. "
                      "It was looked for in:</p><ul>%2</ul>")
           .arg(name.toHtmlEscaped(), list));
}

void HelpWindow::OpenTopic(const QString& id) { Open(id, true); }

void HelpWindow::Open(const QString& id, bool remember) {
  for (const HelpTopic& topic : topics_) {
    if (topic.id != id) continue;
    if (remember && !current_.isEmpty() && current_ != id) history_.append(current_);
    current_ = id;
    setWindowTitle(topics_.front().title.isEmpty() ? QStringLiteral("Help") : topics_.front().title);
    Show(TopicHtml(topic));
    return;
  }
  Show(QStringLiteral("<h2>No such topic</h2><p>This help file has no topic \"%1\".</p>")
           .arg(id.toHtmlEscaped()));
}

void HelpWindow::Show(const QString& html) {
  browser_->setHtml(html);
  index_->setEnabled(!topics_.empty());
  back_->setEnabled(!history_.isEmpty());
}

HelpWindow* CurrentHelpWindow() { return helpWindow.data(); }

QStringList HelpSearchPlaces(const QString& name) {
  if (name.contains(QLatin1Char('/'))) return {QFileInfo(name).absoluteFilePath()};
  // The installed data directory: where the program was installed to, then
  // where the build was configured to install it.
  QDir program(QCoreApplication::applicationDirPath());
  QStringList places = {QDir::current().absoluteFilePath(name), program.absoluteFilePath(name),
                        program.absoluteFilePath(QStringLiteral("../share/lexmora/") + name),
                        QDir(QStringLiteral(LEXMORA_DATA_DIR)).absoluteFilePath(name)};
  for (QString& place : places) place = QDir::cleanPath(place);
  places.removeDuplicates();
  return places;
}

BOOL WinHelp(HWND owner, const char* helpFile, UINT command, DWORD) {
  if (command != HELP_INDEX || helpFile == nullptr) return FALSE;
  QString name = platform_text::ToQString(helpFile);
  HelpWindow& window = TheHelpWindow();
  // The help window carries the icon of the program's window that asked.
  if (QWidget* asking = TopLevelWidgetOf(owner); asking && !asking->windowIcon().isNull()) {
    window.setWindowIcon(asking->windowIcon());
  }
  QStringList places = HelpSearchPlaces(name);
  BOOL found = FALSE;
  for (const QString& place : places) {
    if (QFileInfo(place).isFile()) {
      window.ShowFile(place);
      found = TRUE;
      break;
    }
  }
  if (!found) {
    QStringList directories;
    for (const QString& place : places) directories << QFileInfo(place).absolutePath();
    directories.removeDuplicates();
    window.ShowMissing(name, directories);
  }
  window.show();
  window.raise();
  window.activateWindow();
  return found;
}
