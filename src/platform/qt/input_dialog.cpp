// The input dialog: a caption, a prompt, and an entry on the caller's buffer.
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dialog_ids.h"
#include "platform/dialogs.h"
#include "qt/dialog.h"
#include "qt/entry_validator.h"
#include "qt/modal.h"
#include "qt/qt_text.h"
#include "qt/template_dialog.h"

TInputDialog::TInputDialog(TWindowsObject* AParent, const char* ATitle, const char* APrompt, char* ABuffer,
                           WORD ABufferSize)
    : TDialog(AParent, MakeIntResource(InputTemplate)),
      Caption(ATitle),
      Prompt(APrompt),
      Buffer(ABuffer),
      BufferSize(ABufferSize) {}

int TInputDialog::Execute() {
  using platform_text::ToQString;
  const DialogRun run(*this);
  if (run.layout == nullptr) return IDCANCEL;
  const ModalDialog<TemplateDialog> dialog(new TemplateDialog(*run.layout, run.owner));
  const char* caption = Caption ? Caption : "";
  const char* prompt = Prompt ? Prompt : "";
  std::string initial = Buffer ? Buffer : "";
  int limit = BufferSize > 0 ? BufferSize - 1 : 0;

  dialog->setWindowTitle(ToQString(caption));
  if (auto* label = qobject_cast<QLabel*>(dialog->Control(ID_PROMPT))) label->setText(ToQString(prompt));
  auto* entry = qobject_cast<QLineEdit*>(dialog->Control(ID_INPUT));
  if (entry) {
    // The prompt names the entry for assistive tools.
    entry->setAccessibleName(ToQString(prompt));
    entry->setText(ToQString(initial));
    entry->selectAll();
    // A character the buffer cannot hold, and a paste cut to the room
    // left, are told in a note in the free line under the entry; the note
    // goes with the next change of the entry.
    auto* note = new QLabel(dialog.get());
    note->setTextFormat(Qt::PlainText);
    note->setGeometry(DialogUnitsToPixels(dialog->BaseUnits(), 10, 32, 160, 10));
    note->setObjectName(QStringLiteral("refusal"));
    note->hide();
    entry->setValidator(new EntryValidator(entry, limit, [note](const QString& text) {
      note->setText(text);
      note->setVisible(!text.isEmpty());
    }));
  }

  int result = run.Run(*dialog, platform_testing::ModalKind::InputDialog, caption, prompt, initial);
  if (result == IDCANCEL || Buffer == nullptr || BufferSize == 0) return result;

  // Only characters with a byte come in; skip any other all the same.
  std::string text;
  for (QChar c : entry ? entry->text() : QString()) {
    if (std::optional<std::string> byte = platform_text::ToCp1252(QString(c))) text += *byte;
  }
  std::size_t length = std::min(text.size(), static_cast<std::size_t>(limit));
  std::memcpy(Buffer, text.data(), length);
  Buffer[length] = '\0';
  return result;
}
