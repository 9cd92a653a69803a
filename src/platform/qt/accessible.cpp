// The client area as assistive tools see it: a Qt accessible interface for
// the client widget, whose children are the parts the program exposed, one
// of which may hold the focus; and the window around it, a frame named by
// its title.
#include "platform/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "qt/accessible_parts.h"
#include "qt/qt_text.h"
#include "qt/window_handle.h"

namespace {

const ExposedPart* FindPart(const QWidget* client, int id) {
  const HWND window = HWND__::OfClient(client);
  return window ? window->FindPart(id) : nullptr;
}

// The part of `window` that has the focus now: its focus part while its
// client area has the keyboard, unless the focus part is about to be told
// of; otherwise none.
const ExposedPart* FocusedPart(HWND window) {
  if (!HWND__::IsLive(window) || !window->Client()->hasFocus() || window->FocusToldLater()) return nullptr;
  return window->FindPart(window->FocusPartId());
}

// One exposed part: a button with a press action.
class PartInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PartInterface(QWidget* client, int id) : client_(client), id_(id) {}

  bool isValid() const override { return Part() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return client_ ? client_->QWidget::window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return client_ ? QAccessible::queryAccessibleInterface(client_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text kind) const override {
    const ExposedPart* part = Part();
    return part && kind == QAccessible::Name ? part->text : QString();
  }
  bool HasFocus() const {
    const ExposedPart* focused = FocusedPart(HWND__::OfClient(client_));
    return focused && focused->id == id_;
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const ExposedPart* part = Part();
    if (!part) return QRect();
    return QRect(client_->mapToGlobal(part->area.topLeft()), part->area.size());
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = !client_ || !client_->isVisible();
    const HWND window = HWND__::OfClient(client_);
    state.focusable = window && window->FocusPartId() == id_;
    state.focused = HasFocus();
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& action) override {
    if (action != pressAction() || !Part()) return;
    // The press is a message of its own: the tool's request returns first,
    // and whatever the button starts (a modal dialog, say) runs from the
    // event loop as it would after a release of the mouse button.
    const int id = id_;
    QMetaObject::invokeMethod(
        client_.data(),
        [client = client_, id] {
          const HWND window = HWND__::OfClient(client);
          if (!window) return;
          // A window behind a modal dialog takes no press, as it takes no
          // release of the mouse button.
          QWidget* modal = QApplication::activeModalWidget();
          if (modal && modal != client->QWidget::window()) return;
          const ExposedPart* part = window->FindPart(id);
          if (!part) return;
          const std::function<void()> press = part->press;  // the part may go while it runs
          HWND__::RunAsDelivery(window, press);
        },
        Qt::QueuedConnection);
  }

 private:
  const ExposedPart* Part() const { return FindPart(client_, id_); }

  QPointer<QWidget> client_;
  int id_;
};

// The client area: its children are its window's parts, in id order.
class ClientInterface final : public QAccessibleWidget {
 public:
  explicit ClientInterface(ClientWidget* client) : QAccessibleWidget(client, QAccessible::Client) {}

  int childCount() const override { return static_cast<int>(Parts().size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<ExposedPart>& parts = Parts();
    if (index < 0 || index >= static_cast<int>(parts.size())) return nullptr;
    return QAccessible::accessibleInterface(parts[static_cast<std::size_t>(index)].accessibleId);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<ExposedPart>& parts = Parts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (QAccessible::accessibleInterface(parts[i].accessibleId) == child) return static_cast<int>(i);
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    for (const ExposedPart& part : Parts()) {
      if (part.area.contains(at)) return QAccessible::accessibleInterface(part.accessibleId);
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const ExposedPart* focused = FocusedPart(HWND__::OfClient(widget()));
    return focused ? QAccessible::accessibleInterface(focused->accessibleId) : nullptr;
  }

 private:
  const std::vector<ExposedPart>& Parts() const {
    static const std::vector<ExposedPart> none;
    const HWND window = HWND__::OfClient(widget());
    return window ? window->Parts() : none;
  }
};

QAccessibleInterface* ClientInterfaceFactory(const QString&, QObject* object) {
  if (auto* client = dynamic_cast<ClientWidget*>(object)) return new ClientInterface(client);
  // The window itself is a frame, which screen readers name when it comes
  // up and when asked where the user is; Qt would make it a filler.
  if (auto* top = dynamic_cast<TopLevelWidget*>(object))
    return new QAccessibleWidget(top, QAccessible::Window);
  return nullptr;
}

// Tells the tools that the focus is on `window`'s focus part, if it has the
// focus now.
void TellFocus(HWND window) {
  const ExposedPart* focused = FocusedPart(window);
  if (!focused) return;
  QAccessibleEvent event(QAccessible::accessibleInterface(focused->accessibleId), QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

// How long the focus part waits to be told of after it changed or the
// window got the keyboard back.  A screen reader that sees a pointer press
// takes the focused object under the pointer for its own, silently, when it
// gets round to the press; were that the card the press has just turned, it
// would never speak the new side.  Until the focus is told, no part has it,
// so the reader adopts nothing and speaks the focus part when told.  Each
// change in the meantime starts the wait again: only the last is spoken.
constexpr int FocusTellingDelay = 200;  // ms

void TellFocusLater(HWND window) {
  QTimer* timer = window->FocusTimer();
  QObject::disconnect(timer, nullptr, nullptr, nullptr);
  QObject::connect(timer, &QTimer::timeout, [window] {
    if (!HWND__::IsLive(window)) return;
    TellFocus(window);
  });
  timer->start(FocusTellingDelay);
}

// When a client area gets the keyboard, Qt tells the tools that the client
// area has the focus; the focus part's turn comes after that.
void ClientGotKeyboard(QWidget*, QWidget* now) {
  if (!dynamic_cast<ClientWidget*>(now)) return;
  const HWND window = HWND__::OfClient(now);
  if (window && window->FindPart(window->FocusPartId())) TellFocusLater(window);
}

// Adds or replaces the window's part `id`; tells the tools of a new part
// and of a changed name.  A screen reader speaks what the object with the
// focus turns into only when the focus moves to it: Qt's word of a changed
// name carries the object instead of the new name, which screen readers
// cannot read.  So the focus part, renamed, is a new object, which gets the
// focus in place of the old one.
void Expose(HWND window, int id, const RECT& area, const QString& text, std::function<void()> press) {
  if (!HWND__::IsLive(window)) return;
  const ExposedPart* old = window->FindPart(id);
  const bool renamed = old && old->text != text;
  const bool replaced = renamed && window->FocusPartId() == id;
  if (replaced) {
    QAccessibleEvent gone(QAccessible::accessibleInterface(old->accessibleId), QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
    QAccessible::deleteAccessibleInterface(old->accessibleId);
  }
  const bool fresh = !old || replaced;
  QAccessibleInterface* part =
      fresh ? new PartInterface(window->Client(), id) : QAccessible::accessibleInterface(old->accessibleId);
  const unsigned accessibleId = fresh ? QAccessible::registerAccessibleInterface(part) : old->accessibleId;
  window->Expose(ExposedPart{id, RectOf(area), text, std::move(press), accessibleId});
  if (fresh) {
    QAccessibleEvent event(part, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&event);
    if (window->FocusPartId() == id) TellFocusLater(window);
  } else if (renamed) {
    QAccessibleEvent event(part, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace

void ExposeButton(HWND window, int part, const RECT& area, const char* name, std::function<void()> press) {
  Expose(
      window, part, area, platform_text::ToQString(name ? name : ""), press ? std::move(press) : [] {});
}

void FocusPart(HWND window, int part) {
  if (!HWND__::IsLive(window)) return;
  window->SetFocusPartId(part);
  if (window->FindPart(part)) TellFocusLater(window);
}

namespace platform_accessible {

void InstallClientInterfaces() {
  static const bool installed = (QAccessible::installFactory(ClientInterfaceFactory),
                                 QObject::connect(qApp, &QApplication::focusChanged, ClientGotKeyboard), true);
  (void)installed;
}

}  // namespace platform_accessible
