/*
 * Runs the real input dialog against a scripted user and checks three things: the bytes left in
 * the caller's buffer, the text in the entry, and the note that explains refused or cut input.
 * Each test fills a buffer, queues its steps on the user and only then starts the dialog, because
 * the steps play out while the modal call is running. Checks on the entry and the note therefore
 * sit in callbacks, and checks on the buffer follow the return.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/files/windows1252.h"
#include "platform/dialog_ids.h"
#include "platform/dialogs.h"
#include "platform/entry.h"
#include "qt/template_dialog.h"
#include "support/scripted_user.h"

namespace {

// Counts the terminating NUL, so 36 characters are the most that can be stored; the literal 36s
// below all follow from this value.
constexpr WORD kBufferSize = 37;

// A buffer of 100 bytes like the program's input buffer: `text`, its NUL,
// then '#' in every other byte, so that any write behind the NUL shows.
struct InputBuffer {
  // `text` may hold at most 99 bytes, since its NUL has to fit in the array too.
  explicit InputBuffer(const std::string& text) {
    std::memset(bytes, '#', sizeof bytes);
    std::memcpy(bytes, text.c_str(), text.size() + 1);
  }
  // Stops at the first NUL, so leftovers of a longer earlier text do not show here; tests that
  // care about them compare `bytes` directly.
  std::string Text() const { return bytes; }
  char bytes[100];
};

int RunInputDialog(InputBuffer& buffer) {
  TModule module("test", ProgramInstance(), "");
  return module.ExecDialog(
      new TInputDialog(nullptr, "Add Card", "Type the first side of your card:", buffer.bytes, kBufferSize));
}

QLineEdit& EntryOf(QDialog& modal) {
  // The reference cast throws std::bad_cast if the modal on screen is not a template dialog.
  return *qobject_cast<QLineEdit*>(dynamic_cast<TemplateDialog&>(modal).Control(ID_INPUT));
}

TEST(InputDialog, OkStoresTheTextAndOneNulAndNothingBehind) {
  InputBuffer buffer("elephant");
  support::ScriptedUser user;
  user.TypeAndOk("cat");
  EXPECT_EQ(RunInputDialog(buffer), IDOK);
  // The explicit lengths keep the embedded NULs in the comparison. "cat" and its NUL replace bytes
  // 0 to 3 of "elephant", so "hant", the old NUL at byte 8 and the first '#' must survive.
  EXPECT_EQ(std::string(buffer.bytes, 10), std::string("cat\0hant\0#", 10));
  EXPECT_EQ(std::string(buffer.bytes + 10, 90), std::string(90, '#'));

  // Has to be an ASSERT: the next line indexes the log, which must not be empty.
  ASSERT_EQ(user.Log().size(), 1u);
  const support::ModalRecord& shown = user.Log()[0];
  EXPECT_EQ(shown.kind, support::ModalKind::InputDialog);
  EXPECT_EQ(shown.caption, "Add Card");
  EXPECT_EQ(shown.text, "Type the first side of your card:");
  EXPECT_EQ(shown.initial, "elephant");
  EXPECT_EQ(shown.result, IDOK);
}

TEST(InputDialog, StoresWhatWasTypedCutToTheLimit) {
  const std::string fifty(50, 'x');
  struct Case {
    const char* what;
    std::string initial;
    std::optional<std::string> typed;  // none: OK pressed on the starting text
    std::string stored;
  };
  const Case cases[] = {
      {"typing stops at 36 characters", "", std::string(40, 'a'), std::string(36, 'a')},
      {"a longer starting text is cut on OK", fifty, std::nullopt, std::string(36, 'x')},
      {"the starting text is kept on OK", "old", std::nullopt, "old"},
      {"an emptied entry stores an empty text", "old", "", ""},
      {"Windows-1252 letters are kept", "", "caf\xE9 \x80", "caf\xE9 \x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputBuffer buffer(c.initial);
    InputBuffer before = buffer;
    support::ScriptedUser user;
    // An empty `typed` is not the same as none: it clears the entry before OK, while none leaves
    // the starting text alone.
    if (c.typed) {
      user.TypeAndOk(*c.typed);
    } else {
      user.PressOk();
    }
    EXPECT_EQ(RunInputDialog(buffer), IDOK);
    EXPECT_EQ(buffer.Text(), c.stored);
    // The rest is compared with the copy, not with '#', because old text may remain there. With
    // fifty x's cut to 36, the NUL lands on byte 36 and bytes 37 to 49 must still be 'x'.
    std::size_t behind = c.stored.size() + 1;
    EXPECT_EQ(std::memcmp(buffer.bytes + behind, before.bytes + behind, sizeof buffer.bytes - behind), 0)
        << "bytes behind the new NUL were written";
  }
}

// The note under the entry that says what did not come in and why; empty
// while none shows.
QString Refusal(QDialog& modal) {
  // A Qt child counts as visible only while its window is shown, so this is meaningful only from a
  // callback during the dialog's run.
  auto* note = modal.findChild<QLabel*>(QStringLiteral("refusal"));
  return note && note->isVisible() ? note->text() : QString();
}

// Whether the note's text fits in its line, not cut at its end.
bool NoteFits(QDialog& modal) {
  auto* note = modal.findChild<QLabel*>(QStringLiteral("refusal"));
  return note && note->fontMetrics().horizontalAdvance(note->text()) <= note->width();
}

// Compared as a whole, so a change to the dialog's wording or limit has to be repeated here.
const QString kCut = QStringLiteral("Only 36 characters fit: the rest was left out.");

TEST(InputDialog, ACharacterWithoutAWindows1252ByteIsRefusedWithANoteSayingWhich) {
  struct Case {
    const char* what;
    QString typed;    // key by key
    QString pasted;   // then pasted at the end
    QString shown;    // the entry afterwards
    QString refused;  // the character the note names, or none
  };
  // The emoji takes two UTF-16 units, and neither half may stay in the entry. In the refused paste
  // é has a Windows-1252 byte, so the note names м, the first character without one.
  const Case cases[] = {
      {"a typed character", QString::fromUtf8("a中"), "", "a", QString::fromUtf8("中")},
      {"a character outside the basic plane", QString::fromUtf8("a😀"), "", "a", QString::fromUtf8("😀")},
      {"the note goes with the next change", QString::fromUtf8("a中b"), "", "ab", ""},
      {"a paste is refused whole", "ok ", QString::fromUtf8("café мир"), "ok ", QString::fromUtf8("м")},
      {"Windows-1252 letters come in", "", QString::fromUtf8("café €"), QString::fromUtf8("café €"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputBuffer buffer("");
    support::ScriptedUser user;
    // Capturing by reference works because the callback runs inside RunInputDialog below, while
    // this iteration's locals are alive.
    user.Act([&](QDialog& modal) {
      EXPECT_EQ(Refusal(modal), QString());
      support::TypeKeys(EntryOf(modal), c.typed);
      if (!c.pasted.isEmpty()) support::Paste(EntryOf(modal), c.pasted);
      EXPECT_EQ(EntryOf(modal).text().toStdString(), c.shown.toStdString());
      if (c.refused.isEmpty()) {
        EXPECT_EQ(Refusal(modal), QString());
      } else {
        // Looks only for the character in curly quotes, leaving the rest of the sentence free to
        // change.
        EXPECT_TRUE(Refusal(modal).contains(QString("\u201C%1\u201D").arg(c.refused)))
            << Refusal(modal).toStdString();
        EXPECT_TRUE(NoteFits(modal));
      }
    });
    user.PressOk();
    EXPECT_EQ(RunInputDialog(buffer), IDOK);
    // The buffer holds Windows-1252 bytes, which must become UTF-8 before they can be compared
    // with a QString.
    EXPECT_EQ(QString::fromStdString(windows1252::ToUtf8(buffer.Text())), c.shown);
  }
}

// A paste cut to the room left says so, as a refused character does, and
// the note goes with the next change.
TEST(InputDialog, APasteLongerThanTheRoomLeftKeepsItsFirstCharactersAndSaysSo) {
  const QString forty = QString("0123456789").repeated(4);
  struct Case {
    const char* what;
    std::string initial;
    int selectFrom, selectLength;  // where the paste goes (length 0: at the cursor)
    QString shown;
  };
  // The room is 36 less the characters that stay: replacing four of "abcdef" keeps two, so 34
  // digits come in. A starting text of 50 leaves no room, yet is not shortened.
  const Case cases[] = {
      {"into an empty entry", "", 0, 0, forty.left(36)},
      {"behind a text", "abc", 3, 0, "abc" + forty.left(33)},
      {"inside a text, its end kept", "abc", 1, 0, "a" + forty.left(33) + "bc"},
      {"over a selection", "abcdef", 1, 4, "a" + forty.left(34) + "f"},
      {"into a full entry: nothing", std::string(36, 'x'), 36, 0, QString(36, 'x')},
      {"into a longer starting text: nothing", std::string(50, 'x'), 50, 0, QString(50, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputBuffer buffer(c.initial);
    support::ScriptedUser user;
    user.Act([&](QDialog& modal) {
      QLineEdit& entry = EntryOf(modal);
      entry.setSelection(c.selectFrom, c.selectLength);
      // Puts the cursor where the case wants it when nothing is selected: position 1 in "abc"
      // sends the paste between "a" and "bc".
      if (c.selectLength == 0) entry.setCursorPosition(c.selectFrom);
      support::Paste(entry, forty);
      EXPECT_EQ(entry.text().toStdString(), c.shown.toStdString());
      EXPECT_EQ(Refusal(modal).toStdString(), kCut.toStdString());
      EXPECT_TRUE(NoteFits(modal));
      entry.end(false);
      entry.backspace();
      EXPECT_EQ(Refusal(modal), QString());
      // After the backspace a full entry holds 35 characters and "z" just fits. The 50-character
      // text is still at 49, where even one more character would be cut, so it skips this check.
      if (entry.text().size() < 36) {
        support::Paste(entry, "z");
        EXPECT_EQ(Refusal(modal), QString()) << "a paste that fits says nothing";
      }
    });
    user.PressCancel();
    EXPECT_EQ(RunInputDialog(buffer), IDCANCEL);
  }
}

TEST(InputDialog, CancelReturnsTwoAndLeavesTheBuffer) {
  InputBuffer buffer("dog");
  InputBuffer before = buffer;
  support::ScriptedUser user;
  // Changes the entry first, so that an unchanged buffer shows that Cancel drops the edit.
  user.Act([](QDialog& modal) { support::TypeInto(EntryOf(modal), "something else"); }).PressCancel();
  EXPECT_EQ(RunInputDialog(buffer), IDCANCEL);
  EXPECT_EQ(std::memcmp(buffer.bytes, before.bytes, sizeof buffer.bytes), 0);
}

TEST(InputDialog, TypingIsLimitedWhileALongerStartingTextIsPlacedWhole) {
  const std::string fifty(50, 'x');
  for (const std::string& initial : {std::string(), fifty}) {
    InputBuffer buffer(initial);
    support::ScriptedUser user;
    user.Act([&](QDialog& modal) {
      QLineEdit& entry = EntryOf(modal);
      EXPECT_EQ(entry.text().toStdString(), initial);
      // Drops any selection as well as moving to the end; otherwise the first key would replace
      // the selected text instead of meeting the limit.
      entry.end(false);
      support::TypeKeys(entry, QString(40, QLatin1Char('y')));
      // Of the 40 keys, 36 come into the empty entry and none into the one that already holds 50.
      EXPECT_EQ(entry.text().size(), std::max<qsizetype>(36, initial.size()));
      EXPECT_EQ(Refusal(modal).toStdString(), kCut.toStdString()) << "the keys that did not come in";
      entry.backspace();
      EXPECT_EQ(Refusal(modal), QString());
      EXPECT_EQ(entry.text().size(), std::max<qsizetype>(36, initial.size()) - 1);
    });
    user.PressCancel();
    EXPECT_EQ(RunInputDialog(buffer), IDCANCEL);
  }
}

}  // namespace
