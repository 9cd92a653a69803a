// The help engine: the program's own help window on a help file.  Its
// topics are pages of a text browser at "topic:ID" addresses, so that the
// browser keeps the history that Back goes through.
#include "platform/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "qt/help_file.h"
#include "qt/qt_text.h"
#include "qt/window_handle.h"

#ifndef LEXMORA_DATA_DIR
#define LEXMORA_DATA_DIR "/usr/local/share/lexmora"
#endif

namespace {

QUrl TopicUrl(const QString& id) { return QUrl(QStringLiteral("topic:") + id); }

// A browser whose pages are the topics of one help file.
class TopicBrowser final : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

  std::vector<HelpTopic> topics;

  QVariant loadResource(int type, const QUrl& url) override {
    if (type != QTextDocument::HtmlResource || url.scheme() != QLatin1String("topic")) {
      return QTextBrowser::loadResource(type, url);
    }
    for (const HelpTopic& topic : topics) {
      if (topic.id == url.path()) return TopicHtml(topic);
    }
    return QStringLiteral("<h2>No such topic</h2><p>This help file has no topic \"%1\".</p>")
        .arg(url.path().toHtmlEscaped());
  }
};

// The help window, one for the process, not modal.
class HelpWindow final : public QWidget {
 public:
  HelpWindow() {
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
    browser_ = new TopicBrowser(this);
    // Links to topics open in the browser; it follows no other address.
    browser_->setOpenLinks(false);
    layout->addWidget(browser_);

    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
      if (url.scheme() == QLatin1String("topic")) browser_->setSource(url);
    });
    connect(index_, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
  }

  // Shows the help file at `path` at its index topic.
  void ShowFile(const QString& path) {
    QFile file(path);
    browser_->topics.clear();
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      browser_->topics =
          ParseHelpFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    if (browser_->topics.empty()) {
      ShowPage(
          QStringLiteral("<h2>No help</h2><p>The help file %1 could not be read, or it holds no topics.</p>")
              .arg(QDir::toNativeSeparators(path).toHtmlEscaped()));
      return;
    }
    const HelpTopic& index = browser_->topics.front();
    setWindowTitle(index.title.isEmpty() ? QStringLiteral("Help") : index.title);
    // A new file starts a new history, at its index.
    const QUrl start = TopicUrl(index.id);
    if (browser_->source() == start) {
      browser_->reload();
    } else {
      browser_->setSource(start);
    }
    browser_->clearHistory();
    index_->setEnabled(true);
  }

  // Says that `name` was not found in any of `places`.
  void ShowMissing(const QString& name, const QStringList& places) {
    browser_->topics.clear();
    QString list;
    for (const QString& place : places) {
      list += QStringLiteral("<li>%1</li>").arg(QDir::toNativeSeparators(place).toHtmlEscaped());
    }
    ShowPage(QStringLiteral("<h2>Help file not found</h2><p>The help file \"%1\" could not be found. "
                            "It was looked for in:</p><ul>%2</ul>")
                 .arg(name.toHtmlEscaped(), list));
  }

 private:
  // A page that is no topic: nothing to go back to, no contents.
  void ShowPage(const QString& html) {
    browser_->clearHistory();
    browser_->setHtml(html);
    index_->setEnabled(false);
    back_->setEnabled(false);
  }

  TopicBrowser* browser_;
  QPushButton* index_;
  QPushButton* back_;
};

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
  const QStringList places = HelpSearchPlaces(name);
  const auto file = std::find_if(places.begin(), places.end(),
                                 [](const QString& place) { return QFileInfo(place).isFile(); });
  const bool found = file != places.end();
  if (found) {
    window.ShowFile(*file);
  } else {
    QStringList directories;
    for (const QString& place : places) directories << QFileInfo(place).absolutePath();
    directories.removeDuplicates();
    window.ShowMissing(name, directories);
  }
  window.show();
  window.raise();
  window.activateWindow();
  return found ? TRUE : FALSE;
}
