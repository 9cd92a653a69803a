/*
 * Runs the file dialog against a scratch directory and checks what it lists, how it moves between
 * directories and what it leaves in the caller's buffer. The buffer works both ways: it brings in
 * the starting pattern and, after IDOK, holds the full path. Each test first queues the steps of a
 * ScriptedUser and then calls RunFileDialog, which blocks until those steps have closed the
 * dialog. Checks that need the open dialog therefore run inside Act callbacks, and checks of the
 * buffer and the log come after the call.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dialog_ids.h"
#include "platform/dialogs.h"
#include "platform/entry.h"
#include "qt/template_dialog.h"
#include "support/card_fixtures.h"
#include "support/scripted_user.h"

namespace {

namespace fs = std::filesystem;

// Holds 79 characters and the terminating null. The filling of '#' gives the bytes behind the
// pattern a known value, so comparing all 80 with a fresh buffer shows any write, even one behind
// the terminator.
struct FileNameBuffer {
  FileNameBuffer() {
    std::memset(bytes, '#', sizeof bytes);
    std::strcpy(bytes, "*.LXM");
  }
  char bytes[80];
};

// The dialog writes through the pointer it is given, so the buffer has to outlive the call; here
// it belongs to the test.
int RunFileDialog(FileNameBuffer& buffer, int number = LoadCardFileTemplate) {
  TModule module("test", ProgramInstance(), "");
  return module.ExecDialog(new TFileDialog(nullptr, number, buffer.bytes));
}

// The names come in row order, so comparing the result checks the sorting as well as the contents.
QStringList Entries(QDialog& modal, int id) {
  auto* list = qobject_cast<QListWidget*>(dynamic_cast<TemplateDialog&>(modal).Control(id));
  QStringList names;
  for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
  return names;
}

// The directory is read from the label's tool tip and not from its visible text.
QString DirectoryShown(QDialog& modal) {
  return qobject_cast<QLabel*>(dynamic_cast<TemplateDialog&>(modal).Control(ID_FPATH))->toolTip();
}

// A directory with card files in either case, another file and a subdirectory.
class FileDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.lxm", "A.LXM", "notes.txt", "sub/c.Lxm"}) {
      // Creating the parent first is what makes "sub"; for the other names the directory exists
      // already, which is no error. The files stay empty because the tests look only at names.
      fs::create_directories((scratch.Path() / name).parent_path());
      support::WriteFileBytes(scratch.Path() / name, "");
    }
  }
  QString Here(const std::string& name = "") const {
    // An empty name stands for the scratch directory itself.
    return QString::fromStdString(name.empty() ? scratch.Path().string() : scratch / name);
  }
  support::ScratchDirectory scratch;
};

TEST_F(FileDialogTest, ListsMatchingFilesAndDirectoriesAndReturnsTheFullPath) {
  FileNameBuffer buffer;
  support::ScriptedUser user;
  user.Act([&](QDialog& modal) {
        // The pattern "*.LXM" matches in either case. The text file is left out, and so is the
        // card file in "sub", since only the current directory is listed.
        EXPECT_EQ(Entries(modal, ID_FLIST), (QStringList{"A.LXM", "b.lxm"}));
        EXPECT_EQ(Entries(modal, ID_DLIST), (QStringList{"..", "sub"}));
        EXPECT_EQ(DirectoryShown(modal), Here());
      })
      .ChoosePath("b.lxm");
  EXPECT_EQ(RunFileDialog(buffer), IDOK);
  EXPECT_EQ(std::string(buffer.bytes), scratch / "b.lxm");
  EXPECT_EQ(user.Log().at(0).kind, support::ModalKind::FileDialog);
  EXPECT_EQ(user.Log().at(0).templateName, "32512");
  EXPECT_EQ(user.Log().at(0).initial, "*.LXM");
}

TEST_F(FileDialogTest, ListsNamesAlphabeticallyWithoutRegardToCaseAndTheParentFirst) {
  // Chosen so that sorting by character code would fail: '-' comes before '.', which would put
  // "-old" ahead of "..", and capitals come before small letters, which would put "Zoo.LXM" ahead
  // of "b.lxm".
  for (const char* name : {"Zoo.LXM", "c.lxm", "-old/x", "Sub2/x"}) {
    fs::create_directories((scratch.Path() / name).parent_path());
    support::WriteFileBytes(scratch.Path() / name, "");
  }
  FileNameBuffer buffer;
  support::ScriptedUser user;
  user.Act([&](QDialog& modal) {
        EXPECT_EQ(Entries(modal, ID_FLIST), (QStringList{"A.LXM", "b.lxm", "c.lxm", "Zoo.LXM"}));
        EXPECT_EQ(Entries(modal, ID_DLIST), (QStringList{"..", "-old", "sub", "Sub2"}));
      })
      .PressCancel();
  EXPECT_EQ(RunFileDialog(buffer), IDCANCEL);
}

TEST_F(FileDialogTest, EnterOrADoubleClickOnADirectoryEntersItAndATypedPatternFilters) {
  FileNameBuffer buffer;
  support::ScriptedUser user;
  user.Act([&](QDialog& modal) {
        auto* directories = qobject_cast<QListWidget*>(dynamic_cast<TemplateDialog&>(modal).Control(ID_DLIST));
        directories->setFocus();
        directories->setCurrentRow(1);  // "sub"
        // Return is sent to the list itself. It must enter the directory and not act as the
        // dialog's OK, so the dialog has to be visible still.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(directories, &enter);
        EXPECT_TRUE(modal.isVisible());
        EXPECT_EQ(DirectoryShown(modal), Here("sub"));
        EXPECT_EQ(Entries(modal, ID_FLIST), (QStringList{"c.Lxm"}));
        EXPECT_EQ(Entries(modal, ID_DLIST), (QStringList{".."}));
      })
      .ChoosePath("../*.txt")
      .Act([&](QDialog& modal) {
        EXPECT_EQ(DirectoryShown(modal), Here());
        EXPECT_EQ(Entries(modal, ID_FLIST), (QStringList{"notes.txt"}));
        // A double-click on a directory enters it too.
        auto* directories = qobject_cast<QListWidget*>(dynamic_cast<TemplateDialog&>(modal).Control(ID_DLIST));
        // Going into "sub" and out again ends where it began. The item is looked up anew each
        // time, because entering a directory changes the contents of the list.
        for (const char* name : {"sub", ".."}) {
          QList<QListWidgetItem*> found = directories->findItems(name, Qt::MatchExactly);
          ASSERT_EQ(found.size(), 1) << name;
          emit directories->itemDoubleClicked(found.front());
        }
        EXPECT_TRUE(modal.isVisible());
        EXPECT_EQ(DirectoryShown(modal), Here());
        EXPECT_EQ(Entries(modal, ID_DLIST), (QStringList{"..", "sub"}));
      })
      .ChoosePath("new deck");
  EXPECT_EQ(RunFileDialog(buffer, SpecifyCardFileTemplate), IDOK);
  // A name that does not exist yet is returned as typed, with no extension added.
  EXPECT_EQ(std::string(buffer.bytes), scratch / "new deck");
}

// Choosing "sub", a directory, before cancelling checks that moving about does not touch the
// buffer either.
TEST_F(FileDialogTest, CancelLeavesTheBuffer) {
  FileNameBuffer buffer;
  FileNameBuffer before;
  support::ScriptedUser user;
  user.ChoosePath("sub").PressCancel();
  EXPECT_EQ(RunFileDialog(buffer), IDCANCEL);
  EXPECT_EQ(std::memcmp(buffer.bytes, before.bytes, sizeof buffer.bytes), 0);
}

TEST_F(FileDialogTest, AFullPathLongerThan79CharactersIsRefusedInsideTheDialog) {
  std::size_t base = scratch.Path().string().size() + 1;  // the directory and its '/'
  // Keeps length - base from wrapping below zero: with a base of at most 69, the shorter name
  // still has 79 - 69 = 10 characters.
  ASSERT_LT(base, 70u);
  for (std::size_t length : {std::size_t{79}, std::size_t{80}}) {
    SCOPED_TRACE(length);
    // The name fills up whatever the directory leaves: with a base of 20 it has 59 characters for
    // a path of 79, and 60 for a path of 80.
    std::string name(length - base, 'n');
    FileNameBuffer buffer;
    FileNameBuffer before;
    support::ScriptedUser user;
    user.ChoosePath(name);
    // The path of 80 characters needs two more steps: OK answers the message box, and Cancel
    // closes the file dialog, which is still open behind it.
    if (length > 79) user.PressOk().PressCancel();
    int result = RunFileDialog(buffer);
    if (length <= 79) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(std::string(buffer.bytes), scratch / name);
    } else {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(std::memcmp(buffer.bytes, before.bytes, sizeof buffer.bytes), 0);
      // One entry for the file dialog and one for the message box.
      ASSERT_EQ(user.Log().size(), 2u);
      EXPECT_EQ(user.Log()[1].kind, support::ModalKind::MessageBox);
      EXPECT_TRUE(user.Log()[1].exclamation);
      EXPECT_NE(user.Log()[1].text.find("at most 79"), std::string::npos) << user.Log()[1].text;
    }
  }
}

TEST_F(FileDialogTest, ADoubleClickedFileIsChosenUnlessItsNameHasNoWindows1252Form) {
  support::WriteFileBytes(scratch.Path() / "\u65E5\u672C.lxm", "");
  for (const QString& name : {QString("b.lxm"), QString::fromUtf8("\u65E5\u672C.lxm")}) {
    bool representable = name == "b.lxm";
    FileNameBuffer buffer;
    support::ScriptedUser user;
    user.Act([&](QDialog& modal) {
      auto* files = qobject_cast<QListWidget*>(dynamic_cast<TemplateDialog&>(modal).Control(ID_FLIST));
      QList<QListWidgetItem*> found = files->findItems(name, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      // The signal is emitted directly in place of a real double-click.
      emit files->itemDoubleClicked(found.front());
    });
    // The refused name leaves a message box to answer and then the file dialog to cancel.
    if (!representable) user.PressOk().PressCancel();
    EXPECT_EQ(RunFileDialog(buffer), representable ? IDOK : IDCANCEL);
    if (representable) {
      EXPECT_EQ(std::string(buffer.bytes), scratch / "b.lxm");
    } else {
      EXPECT_EQ(std::string(buffer.bytes), "*.LXM");
      EXPECT_EQ(user.Log().at(1).kind, support::ModalKind::MessageBox);
    }
  }
}

TEST_F(FileDialogTest, ANameWithoutAWindows1252FormIsRefusedWithAMessageAndLeftAsItWas) {
  const QString name = QString::fromUtf8("\u043D\u043E\u0432\u044B\u0439.LXM");
  support::WriteFileBytes(scratch.Path() / name.toStdString(), "");
  // The same refusal is reached in two ways, through the keyboard and through the list, which both
  // fill the name field.
  for (bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed" : "chosen from the list");
    FileNameBuffer buffer;
    support::ScriptedUser user;
    auto entry = [](QDialog& modal) {
      return qobject_cast<QLineEdit*>(dynamic_cast<TemplateDialog&>(modal).Control(ID_FNAME));
    };
    user.Act([&](QDialog& modal) {
      if (typed) {
        // Typing replaces the selected text; without this the name would be added to what the
        // field already holds.
        entry(modal)->selectAll();
        support::TypeKeys(*entry(modal), name);
      } else {
        auto* files = qobject_cast<QListWidget*>(dynamic_cast<TemplateDialog&>(modal).Control(ID_FLIST));
        QList<QListWidgetItem*> found = files->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        files->setCurrentItem(found.front());
      }
      EXPECT_EQ(entry(modal)->text().toStdString(), name.toStdString());
    });
    // The first OK is the file dialog's and brings up the message, the second answers that
    // message. The callback then sees the file dialog again, with the name still in its field.
    user.PressOk().PressOk().Act([&](QDialog& modal) {
      EXPECT_EQ(entry(modal)->text().toStdString(), name.toStdString()) << "the name was altered";
    });
    user.PressCancel();
    EXPECT_EQ(RunFileDialog(buffer), IDCANCEL);
    EXPECT_EQ(std::string(buffer.bytes), "*.LXM");
    ASSERT_EQ(user.Log().size(), 2u);
    EXPECT_EQ(user.Log()[1].kind, support::ModalKind::MessageBox);
    EXPECT_NE(user.Log()[1].text.find("cannot hold"), std::string::npos) << user.Log()[1].text;
  }
}

}  // namespace
