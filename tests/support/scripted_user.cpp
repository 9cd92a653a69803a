/*
 * Answers modal dialogs from a queue. The public methods append answers, and a watcher registered
 * with the platform layer takes one from the front when a modal reports that it is shown. The
 * answer is played as focus changes, key events and button clicks on the real Qt widgets. If the
 * modal is still open afterwards, a timer gives it another turn with the next answer. Queue, log
 * and fallback callback all live in the watcher, which exists exactly as long as its ScriptedUser.
 */
#include "support/scripted_user.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "qt/qt_text.h"
#include "qt/template_dialog.h"
#include "support/unanswered_modal.h"

namespace support {
namespace {

enum class AnswerKind { TypeAndOk, PressOk, PressCancel, ChoosePath, Linger, Act };

// One queued step. `text` serves TypeAndOk and ChoosePath, `milliseconds` serves Linger and
// `action` serves Act; for the other kinds they stay empty or zero.
struct Answer {
  AnswerKind kind;
  std::string text;
  int milliseconds = 0;
  std::function<void(QDialog&)> action;
};

const char* AnswerName(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::TypeAndOk: return "TypeAndOk";
    case AnswerKind::PressOk: return "PressOk";
    case AnswerKind::PressCancel: return "PressCancel";
    case AnswerKind::ChoosePath: return "ChoosePath";
    case AnswerKind::Linger: return "Linger";
    case AnswerKind::Act: return "Act";
  }
  return "answer";
}

platform_testing::ModalShowing ShowingOf(const ModalRecord& record) {
  return {record.kind,        record.caption,  record.text,        record.initial,
          record.exclamation, record.hasOwner, record.templateName};
}

// Presses a dialog's button the way a click does: the focus moves to it first.
void Press(QWidget* control) {
  auto* button = qobject_cast<QPushButton*>(control);
  if (button == nullptr) return;
  button->setFocus();
  button->click();
}

}  // namespace

void TypeInto(QWidget& entry, const std::string& text) {
  entry.setFocus();
  // With the whole line selected, the single Backspace below clears it, so an empty `text` leaves
  // the entry empty.
  if (auto* line = qobject_cast<QLineEdit*>(&entry)) line->selectAll();
  QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(&entry, &erase);
  TypeKeys(entry, platform_text::ToQString(text));
}

void TypeKeys(QWidget& entry, const QString& keys) {
  entry.setFocus();
  for (qsizetype i = 0; i < keys.size(); ++i) {
    // A character outside the basic plane is one key giving both halves.
    const bool pair = keys[i].isHighSurrogate() && i + 1 < keys.size();
    // U+1F600, for example, is held as two QChars: mid(i, 2) takes both and the extra ++i keeps
    // the second half from being sent again as a key of its own.
    const QString key = keys.mid(i, pair ? 2 : 1);
    if (pair) ++i;
    // The character travels in the event's text, which is what a line edit inserts, so no key code
    // has to be worked out for it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
    QApplication::sendEvent(&entry, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
    QApplication::sendEvent(&entry, &release);
  }
}

void Paste(QWidget& entry, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  entry.setFocus();
  // The event carries no text: the widget recognises the shortcut and fetches the text itself, so
  // the clipboard must be filled first.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(&entry, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(&entry, &release);
}

class ScriptedUser::Watcher : public platform_testing::ModalWatcher {
 public:
  // Watchers nest: the one in force before is kept and put back by the destructor, so scripted
  // users that overlap must end in the reverse order of their creation.
  Watcher() { previous_ = platform_testing::SetModalWatcher(this); }
  ~Watcher() override { platform_testing::SetModalWatcher(previous_); }

  void Shown(const platform_testing::ModalShowing& showing, QDialog& modal) override {
    log.push_back(ModalRecord{showing.kind, showing.caption, showing.text, showing.initial,
                              showing.exclamation, showing.hasOwner, showing.templateName, 0});
    // An index is kept, not a pointer, because the log may move its records as it grows when a
    // second modal opens over this one. It must be pushed before TakeAnswer, which finds its modal
    // through Current().
    open_.push_back(log.size() - 1);
    TakeAnswer(modal);
  }

  // Modals close innermost first, so the result belongs to the last index in `open_`. A close with
  // nothing recorded as open is ignored.
  void Closed(int result) override {
    if (open_.empty()) return;
    log[open_.back()].result = result;
    open_.pop_back();
  }

  std::deque<Answer> answers;
  std::vector<ModalRecord> log;
  std::function<void(const ModalRecord&)> decide;

 private:
  // Ends the process from inside the modal's own call, so nothing waits for the modal to close.
  // _Exit runs no destructors or exit handlers, hence the explicit flush before it.
  [[noreturn]] void Fail(const std::string& reason) {
    std::fprintf(stderr, "Scripted user: %s\nModals shown:\n", reason.c_str());
    for (const ModalRecord& record : log) {
      std::fprintf(stderr, "  %s\n", support::Describe(ShowingOf(record)).c_str());
    }
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }

  // Needs at least one open modal, since back() on an empty vector is undefined.
  const ModalRecord& Current() const { return log[open_.back()]; }

  void Expect(bool fits, const Answer& answer) {
    if (!fits) {
      Fail(std::string("the answer ") + AnswerName(answer.kind) + " does not fit the " +
           support::Describe(ShowingOf(Current())));
    }
  }

  // Only a TemplateDialog can be searched by control number; another kind of dialog or an unknown
  // number ends the process, so callers never receive null.
  QWidget* ControlOf(QDialog& modal, int id) {
    auto* dialog = dynamic_cast<TemplateDialog*>(&modal);
    QWidget* control = dialog ? dialog->Control(id) : nullptr;
    if (control == nullptr) {
      Fail("the " + support::Describe(ShowingOf(Current())) + " has no control " + std::to_string(id));
    }
    return control;
  }

  void TakeAnswer(QDialog& modal) {
    // `decide` runs only when the queue is empty and answers by adding to that same queue, which
    // is why emptiness is tested again afterwards.
    if (answers.empty() && decide) decide(Current());
    if (answers.empty()) {
      Fail("no answer is queued for the " + support::Describe(ShowingOf(Current())));
    }
    // The answer leaves the queue before it is played, because playing it may open another modal,
    // which re-enters this method. With PressOk and TypeAndOk queued, a click that opens an input
    // dialog lets that dialog take TypeAndOk while PressOk is still being handled.
    Answer answer = std::move(answers.front());
    answers.pop_front();
    ModalKind kind = Current().kind;
    // Becomes null if the modal is destroyed while its answer is played, so the check at the end
    // does not touch a dead dialog.
    QPointer<QDialog> guard(&modal);
    switch (answer.kind) {
      case AnswerKind::Linger:
        // With the modal as context, the timer is dropped if the modal is destroyed first.
        // Returning here skips the check at the end, which would otherwise take the next answer
        // without the delay.
        QTimer::singleShot(answer.milliseconds, &modal, [this, &modal] { TakeAnswer(modal); });
        return;
      case AnswerKind::Act: answer.action(modal); break;
      case AnswerKind::TypeAndOk:
        Expect(kind == ModalKind::InputDialog, answer);
        TypeInto(*ControlOf(modal, 4090), answer.text);
        Press(ControlOf(modal, 1));
        break;
      case AnswerKind::ChoosePath:
        Expect(kind == ModalKind::FileDialog, answer);
        TypeInto(*ControlOf(modal, 4095), answer.text);
        Press(ControlOf(modal, 1));
        break;
      case AnswerKind::PressOk:
        // A message box has no control numbers to look up, so its default button is clicked; the
        // box must have one.
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
          box->defaultButton()->click();
        } else {
          Press(ControlOf(modal, 1));
        }
        break;
      case AnswerKind::PressCancel:
        if (kind == ModalKind::InputDialog || kind == ModalKind::FileDialog) {
          Press(ControlOf(modal, 2));
        } else {
          // Escape goes to the modal itself, so Qt's own handling decides the result; a modal that
          // ignores it stays open and takes the next answer.
          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QApplication::sendEvent(&modal, &escape);
        }
        break;
    }
    // Still open: the same modal takes the next answer.
    if (guard && guard->isVisible()) {
      // The zero timer lets this call return to the event loop before the next answer is played.
      // The modal may close or be destroyed in between, so both conditions are tested again.
      QTimer::singleShot(0, guard.data(), [this, guard] {
        if (guard && guard->isVisible()) TakeAnswer(*guard);
      });
    }
  }

  platform_testing::ModalWatcher* previous_ = nullptr;
  std::vector<std::size_t> open_;
};

ScriptedUser::ScriptedUser() : watcher_(std::make_unique<Watcher>()) {}

// The leftovers are reported while the watcher still exists; destroying the member afterwards puts
// the previous watcher back. ADD_FAILURE marks the test as failed but lets it run on.
ScriptedUser::~ScriptedUser() {
  if (!watcher_->answers.empty()) {
    std::string left;
    for (const Answer& answer : watcher_->answers) left += std::string(" ") + AnswerName(answer.kind);
    ADD_FAILURE() << watcher_->answers.size() << " scripted answers were never used:" << left;
  }
}

// Returning *this lets calls be chained in the order in which the answers will be used.
ScriptedUser& ScriptedUser::TypeAndOk(const std::string& text) {
  watcher_->answers.push_back(Answer{AnswerKind::TypeAndOk, text, 0, {}});
  return *this;
}
ScriptedUser& ScriptedUser::PressOk() {
  watcher_->answers.push_back(Answer{AnswerKind::PressOk, "", 0, {}});
  return *this;
}
ScriptedUser& ScriptedUser::PressCancel() {
  watcher_->answers.push_back(Answer{AnswerKind::PressCancel, "", 0, {}});
  return *this;
}
ScriptedUser& ScriptedUser::ChoosePath(const std::string& path) {
  watcher_->answers.push_back(Answer{AnswerKind::ChoosePath, path, 0, {}});
  return *this;
}
ScriptedUser& ScriptedUser::Linger(int milliseconds) {
  watcher_->answers.push_back(Answer{AnswerKind::Linger, "", milliseconds, {}});
  return *this;
}
ScriptedUser& ScriptedUser::Act(std::function<void(QDialog&)> action) {
  watcher_->answers.push_back(Answer{AnswerKind::Act, "", 0, std::move(action)});
  return *this;
}

// Holds one callback at a time: a later call replaces the earlier one, and an empty function
// removes it.
ScriptedUser& ScriptedUser::OtherwiseAnswer(std::function<void(const ModalRecord&)> decide) {
  watcher_->decide = std::move(decide);
  return *this;
}

const std::vector<ModalRecord>& ScriptedUser::Log() const { return watcher_->log; }
std::size_t ScriptedUser::Pending() const { return watcher_->answers.size(); }

// The log and the `decide` callback stay as they are; only the queue is emptied, so the destructor
// has nothing left over to report.
void ScriptedUser::DropPending() { watcher_->answers.clear(); }

}  // namespace support
