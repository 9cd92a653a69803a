#include "qt/modal.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "platform/types.h"
#include "qt/wayland_shell.h"
#include "qt/window_frame.h"

namespace platform_testing {
namespace {
ModalWatcher* installedWatcher = nullptr;

ModalWatcher* Watcher() { return installedWatcher; }

}  // namespace

ModalWatcher* SetModalWatcher(ModalWatcher* watcher) { return std::exchange(installedWatcher, watcher); }

}  // namespace platform_testing

namespace {

// Gives keyboard focus back to `owner`'s window after one of its modals has
// closed, also where no window manager hands it out.
void ReturnFocus(QWidget* owner) {
  if (owner == nullptr) return;
  QWidget* window = owner->window();
  if (window->isVisible()) ActivateWindow(*window);
}

}  // namespace

void ClosedDialogDeleter::operator()(QDialog* dialog) const {
  // Workaround (Qt 6.4.x on Wayland, 6.4.2 seen; docs/desktops.md,
  // "Workarounds"): a frame callback for a window just hidden can still be
  // on its way on Qt's Wayland event thread, which then handles it after
  // the window was freed ("QMutex: destroying locked mutex", then heap
  // corruption, or that thread waiting for good in
  // QWaylandWindow::handleFrameCallback).  Hidden, the window asks for no
  // more frames but lives on, so a callback still on its way finds it; it
  // goes a second later, when nothing of it is left on that thread.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
  constexpr int KeptForCallbacksMs = 1000;
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    dialog->hide();
    QTimer::singleShot(KeptForCallbacksMs, [kept = QPointer<QDialog>(dialog)] { delete kept.data(); });
    return;
  }
#endif
  delete dialog;
}

int RunModal(QDialog& dialog, const platform_testing::ModalShowing& showing) {
  using platform_testing::Watcher;
  dialog.setModal(true);
  // The program's dialogs and message boxes keep their size; their title
  // bar offers what their flags say.
  const Qt::WindowFlags flags = dialog.windowFlags();
  FrameOffer offer;
  offer.caption = (flags & Qt::WindowTitleHint) && !(flags & Qt::FramelessWindowHint);
  offer.systemMenu = (flags & Qt::WindowSystemMenuHint) != 0;
  OfferFrame(dialog, offer);
  if (Watcher() != nullptr) {
    // Runs inside the dialog's own loop, once it is showing.
    QTimer::singleShot(0, &dialog, [&dialog, showing] {
      if (platform_testing::ModalWatcher* watcher = Watcher()) watcher->Shown(showing, dialog);
    });
  }
  // A modal waits for the user: over it the pointer is the arrow, even when
  // the program showed the wait cursor before it, which comes back after.
  const bool busy = QGuiApplication::overrideCursor() != nullptr;
  if (busy) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  // Shown before its loop starts, so that it is marked for the compositor
  // before its first picture (exec's own show then changes nothing).
  dialog.show();
  MarkModalDialog(dialog);
  int result = dialog.exec();
  if (busy) QGuiApplication::restoreOverrideCursor();
  // The keyboard goes back to the window the modal was shown on.
  ReturnFocus(dialog.parentWidget());
  // A message box has one answer, whichever way it was closed.
  if (showing.kind == platform_testing::ModalKind::MessageBox) result = IDOK;
  if (platform_testing::ModalWatcher* watcher = Watcher()) watcher->Closed(result);
  return result;
}
