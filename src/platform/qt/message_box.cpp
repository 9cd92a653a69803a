// Message boxes: modal, on the owner window or on none, with the program's
// text and caption, an exclamation icon when asked for and one OK button.
#include <QMessageBox>
#include <QPushButton>

#include "platform/user.h"
#include "qt/modal.h"
#include "qt/qt_text.h"
#include "qt/window_handle.h"

// Null text or caption is shown as empty, and a null owner gives a box that stands on no window.
// The answer is IDOK however the box is closed, so RunModal's result is not needed.
int ShowMessageBox(QWidget* owner, const char* text, const char* caption, bool exclamation) {
  using platform_text::ToQString;
  const char* shownText = text ? text : "";
  const char* shownCaption = caption ? caption : "";
  const ModalDialog<QMessageBox> box(new QMessageBox(exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                                                     ToQString(shownCaption), ToQString(shownText),
                                                     QMessageBox::NoButton, owner));
  // Left to its default, Qt guesses the format, and a text holding something like "<b>" could be
  // drawn as markup instead of as written.
  box->setTextFormat(Qt::PlainText);
  QPushButton* ok = box->addButton(QMessageBox::Ok);
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  platform_testing::ModalShowing showing{platform_testing::ModalKind::MessageBox,
                                         shownCaption,
                                         shownText,
                                         "",
                                         exclamation,
                                         owner != nullptr,
                                         ""};
  RunModal(*box, showing);
  return IDOK;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  // The icon is a value of several bits, 0x30 in Win32, so the whole mask is compared: 0x10 or
  // 0x20 alone shares a bit with it but gets no icon.
  return ShowMessageBox(TopLevelWidgetOf(owner), text, caption,
                        (type & MB_ICONEXCLAMATION) == MB_ICONEXCLAMATION);
}
