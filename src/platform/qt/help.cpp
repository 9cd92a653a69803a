// The help engine: the program's own help window on a help file.  Its
// topics are pages of a text browser at "topic:ID" addresses, so that the
// browser keeps the history that Back goes through.
//
// For a screen reader the text is a read-only document read line by line:
// the keyboard moves a caret through it.  The browser is named after the
// title of the page it shows, and the link that Tab gives the keyboard to
// is an object of its own for assistive tools, named by its text, that
// takes their focus; when a page opens while the text has the keyboard,
// the tools are told that the focus is on the text, so that they say its
// new name, or on the link that going back puts the cursor on.  Escape
// closes the help window.
#include "platform/help.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "qt/accessibility.h"
#include "qt/accessible_parts.h"
#include "qt/help_file.h"
#include "qt/qt_text.h"
#include "qt/wayland_shell.h"
#include "qt/window_handle.h"

#ifndef LEXMORA_DATA_DIR
#define LEXMORA_DATA_DIR "/usr/local/share/lexmora"
#endif

namespace {

QUrl TopicUrl(const QString& id) { return QUrl(QStringLiteral("topic:") + id); }

// The link that has the keyboard in a browser, as assistive tools see it:
// a link named by its text, at its place on the screen, a child of the
// browser's text.
class FocusedLink final : public QAccessibleInterface {
 public:
  FocusedLink(QTextBrowser* browser, const QTextCursor& link) : browser_(browser), link_(link) {}

  bool isValid() const override { return browser_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return browser_ ? browser_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return browser_ ? QAccessible::queryAccessibleInterface(browser_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text kind) const override {
    if (kind != QAccessible::Name) return QString();
    return link_.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char(' '));
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!browser_) return QRect();
    QTextCursor start(link_);
    start.setPosition(link_.selectionStart());
    QTextCursor end(link_);
    end.setPosition(link_.selectionEnd());
    const QRect area = browser_->cursorRect(start).united(browser_->cursorRect(end));
    return QRect(browser_->viewport()->mapToGlobal(area.topLeft()), area.size());
  }
  QAccessible::Role role() const override { return QAccessible::Link; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.focusable = true;
    state.focused = browser_ && browser_->hasFocus() && browser_->textCursor() == link_;
    state.linked = true;
    state.invisible = !browser_ || !browser_->isVisible();
    return state;
  }

 private:
  QPointer<QTextBrowser> browser_;
  QTextCursor link_;  // selects the link's text
};

// A browser's text as assistive tools see it: a read-only document with a
// caret, whose line at the caret a screen reader reads when the text gets
// the focus and as the caret moves; its children are its widgets and then
// the link that has the keyboard, if one has.  Qt's own interface for a
// text browser is a static text, of which a screen reader reads the name
// only.  Everything here is Qt's public accessibility API.
class TopicText final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  TopicText(QTextBrowser* browser, const platform_accessible::FocusObject& link)
      : QAccessibleWidget(browser, QAccessible::Document), link_(link) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  int childCount() const override { return QAccessibleWidget::childCount() + (link_.Get() ? 1 : 0); }
  QAccessibleInterface* child(int index) const override {
    return index == QAccessibleWidget::childCount() ? link_.Get() : QAccessibleWidget::child(index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child != nullptr && child == link_.Get()) return QAccessibleWidget::childCount();
    return QAccessibleWidget::indexOfChild(child);
  }

  // The text: offsets are the document's cursor positions.  The widget's
  // own texts (name, description) stay as QAccessibleWidget gives them.
  using QAccessibleWidget::text;
  void selection(int index, int* startOffset, int* endOffset) const override {
    const QTextCursor cursor = Browser()->textCursor();
    const bool selected = index == 0 && cursor.hasSelection();
    *startOffset = selected ? cursor.selectionStart() : 0;
    *endOffset = selected ? cursor.selectionEnd() : 0;
  }
  int selectionCount() const override { return Browser()->textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return Browser()->textCursor().position(); }
  void setCursorPosition(int position) override {
    QTextCursor cursor = Browser()->textCursor();
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    Browser()->setTextCursor(cursor);
  }
  QString text(int startOffset, int endOffset) const override {
    QTextCursor cursor(Browser()->document());
    cursor.setPosition(std::clamp(startOffset, 0, characterCount()));
    cursor.setPosition(std::clamp(endOffset, 0, characterCount()), QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  }
  int characterCount() const override { return Browser()->document()->characterCount() - 1; }
  QRect characterRect(int offset) const override {
    QTextCursor cursor(Browser()->document());
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    const QRect caret = Browser()->cursorRect(cursor);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QRect area = caret.united(Browser()->cursorRect(cursor));
    return QRect(Browser()->viewport()->mapToGlobal(area.topLeft()), area.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Browser()->cursorForPosition(Browser()->viewport()->mapFromGlobal(point)).position();
  }
  void scrollToSubstring(int startIndex, int) override {
    QTextCursor cursor(Browser()->document());
    cursor.setPosition(std::clamp(startIndex, 0, characterCount()));
    const QRect area = Browser()->cursorRect(cursor);
    if (!Browser()->viewport()->rect().contains(area)) {
      QScrollBar* bar = Browser()->verticalScrollBar();
      bar->setValue(bar->value() + area.top());
    }
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    (void)offset;
    return QString();
  }
  // A line is a line as laid out on the screen; other pieces as Qt finds
  // them in the text.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    if (boundary != QAccessible::LineBoundary) {
      return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
    }
    const int at = std::clamp(offset, 0, characterCount());
    const QTextBlock block = Browser()->document()->findBlock(at);
    *startOffset = *endOffset = at;
    if (!block.isValid()) return QString();
    *startOffset = block.position();
    *endOffset = block.position() + block.length() - 1;
    if (const QTextLayout* layout = block.layout(); layout != nullptr && layout->lineCount() > 0) {
      const QTextLine line = layout->lineForTextPosition(at - block.position());
      if (line.isValid()) {
        *startOffset = block.position() + line.textStart();
        *endOffset = *startOffset + line.textLength();
      }
    }
    return text(*startOffset, *endOffset);
  }

 private:
  QTextBrowser* Browser() const { return static_cast<QTextBrowser*>(widget()); }

  const platform_accessible::FocusObject& link_;
};

// A browser whose pages are the topics of one help file.
class TopicBrowser final : public QTextBrowser, public platform_accessible::SelfDescribing {
 public:
  explicit TopicBrowser(QWidget* parent) : QTextBrowser(parent) {
    platform_accessible::InstallInterfaces();
    // A caret that the arrow keys move, for reading line by line; links are
    // followed by mouse and by keyboard as in any browser.
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    connect(this, &QTextBrowser::sourceChanged, this, [this] { PageShown(); });
  }

  std::vector<HelpTopic> topics;

  QAccessibleInterface* MakeInterface() override { return new TopicText(this, link_); }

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

  // Shows `html`, a page that is no topic.
  void ShowPage(const QString& html) {
    setHtml(html);
    PageShown();
  }

 protected:
  // A link has the keyboard only while the text has it.
  void focusOutEvent(QFocusEvent* event) override {
    link_.Forget();
    QTextBrowser::focusOutEvent(event);
  }

  bool focusNextPrevChild(bool next) override {
    if (!QTextBrowser::focusNextPrevChild(next)) return false;
    TellFocus();  // Tab went on to a link, which the cursor now selects
    return true;
  }

 private:
  // The browser takes the name of the page's title, its first line.  The
  // tools hear of the focus once the page is up: going back, the browser
  // puts the cursor on the link that was followed from it.
  void PageShown() {
    link_.Forget();
    setAccessibleName(document()->firstBlock().text());
    QMetaObject::invokeMethod(
        this, [this] { TellFocus(true); }, Qt::QueuedConnection);
  }

  // Tells the tools what has the keyboard, if the text has it: the link
  // that the cursor selects, a new object each time, or else the text; a
  // page just opened as a new object too.
  //
  // Workaround (Orca 43; docs/desktops.md, "Workarounds").  A new page puts
  // the caret at its start before the focus is told; where the caret was
  // elsewhere before (the text read with the arrow keys), Orca takes that
  // move for the text having the keyboard again, silently, and then hears
  // the focus on the text it already has: the page was not announced.  A
  // new object for the page is a move of the focus it speaks; it is the
  // text's own object from then on (the tools find the text by it), until
  // the next page's.
  void TellFocus(bool pageOpened = false) {
    if (!hasFocus()) return;
    if (textCursor().hasSelection()) {
      platform_accessible::TellFocus(link_.Set(new FocusedLink(this, textCursor())));
    } else if (pageOpened) {
      platform_accessible::TellFocus(page_.Set(new TopicText(this, link_)));
    } else {
      platform_accessible::TellFocus(QAccessible::queryAccessibleInterface(this));
    }
  }

  platform_accessible::FocusObject link_;  // the link that has the keyboard
  platform_accessible::FocusObject page_;  // the page last opened, as the tools were told of it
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

 protected:
  // Escape closes the help window.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  // A page that is no topic: nothing to go back to, no contents.
  void ShowPage(const QString& html) {
    browser_->clearHistory();
    browser_->ShowPage(html);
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
  ActivateWindow(window);
  return found ? TRUE : FALSE;
}
