// The input dialog: a caption, a prompt, and an entry on the caller's buffer.
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstring>

#include "platform/builtin_templates.h"
#include "platform/dialogs.h"
#include "platform/entry_validator.h"
#include "platform/modal.h"
#include "platform/qt_text.h"
#include "platform/template_dialog.h"

namespace {
// Execute looks the two controls up by these ids, so they must match the ones in the built-in
// template.
constexpr int kPromptId = 4091;
constexpr int kEntryId = 4090;
constexpr int kInputTemplate = 32514;
}  // namespace

// Keeps the pointers without copying the text, so the strings and the buffer must stay valid until
// Execute has returned.
TInputDialog::TInputDialog(TWindowsObject* AParent, const char* ATitle, const char* APrompt,
                           char* ABuffer, WORD ABufferSize, TModule* AModule)
    : TDialog(AParent, MakeIntResource(kInputTemplate), AModule),
      Caption(ATitle),
      Prompt(APrompt),
      Buffer(ABuffer),
      BufferSize(ABufferSize) {}

int TInputDialog::Execute() {
  using platform_text::ToQString;
  QWidget* owner = OwnerWidget(Parent ? Parent->HWindow : nullptr);
  TemplateDialog dialog(StandardDialogTemplate(kInputTemplate), owner);
  const char* caption = Caption ? Caption : "";
  const char* prompt = Prompt ? Prompt : "";
  // The buffer is read as well as written: it must hold terminated text on entry.
  std::string initial = Buffer ? Buffer : "";
  // One byte is kept for the terminator: a size of 21 allows 20 characters, and a size of 0 gives
  // 0, not -1.
  int limit = BufferSize > 0 ? BufferSize - 1 : 0;

  dialog.setWindowTitle(ToQString(caption));
  if (auto* label = qobject_cast<QLabel*>(dialog.Control(kPromptId))) label->setText(ToQString(prompt));
  auto* entry = qobject_cast<QLineEdit*>(dialog.Control(kEntryId));
  if (entry) {
    entry->setText(ToQString(initial));
    entry->selectAll();
    entry->setValidator(new EntryValidator(entry, limit));
  }

  platform_testing::ModalShowing showing{platform_testing::ModalKind::InputDialog, caption, prompt,
                                         initial, false, owner != nullptr, "32514"};
  int result = RunModal(dialog, showing);
  // Cancelling leaves the caller's text untouched; a buffer of size 0 has no room even for the
  // terminator.
  if (result == IDCANCEL || Buffer == nullptr || BufferSize == 0) return result;

  // Only characters with a byte can be typed; skip any other all the same.
  std::string text;
  for (QChar c : entry ? entry->text() : QString()) {
    if (std::optional<std::string> byte = platform_text::ToCp1252(QString(c))) text += *byte;
  }
  // The copy is bounded here whatever the entry holds: with a size of 5, "abcdef" is stored as
  // "abcd" with the terminator at index 4.
  std::size_t length = std::min(text.size(), static_cast<std::size_t>(limit));
  std::memcpy(Buffer, text.data(), length);
  Buffer[length] = '\0';
  return result;
}
