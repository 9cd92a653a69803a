// The client area as assistive tools see it: a Qt accessible interface for
// the client widget, whose children are the parts the program exposed, one
// of which may hold the focus; the window around it, a frame named by its
// title; and the layer's one accessibility factory, which makes these and
// asks every other widget of the layer that describes itself.
#include "platform/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QWindow>

#include "qt/accessibility.h"
#include "qt/accessible_parts.h"
#include "qt/qt_text.h"
#include "qt/window_handle.h"

namespace {

// The parts of the live window whose client area is `client`, or null.
const ClientAccessibility* PartsOf(const QWidget* client) {
  const HWND window = HWND__::OfClient(client);
  return window ? &window->Accessibility() : nullptr;
}

const ExposedPart* FindPart(const QWidget* client, int id) {
  const ClientAccessibility* parts = PartsOf(client);
  return parts ? parts->FindPart(id) : nullptr;
}

const ExposedPart* FocusedPart(const QWidget* client) {
  const ClientAccessibility* parts = PartsOf(client);
  return parts ? parts->FocusedPart() : nullptr;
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
    const ExposedPart* focused = FocusedPart(client_);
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
    const ClientAccessibility* parts = PartsOf(client_);
    state.focusable = parts && parts->FocusPartId() == id_;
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
          const ExposedPart* part = window->Accessibility().FindPart(id);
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
    const ExposedPart* focused = FocusedPart(widget());
    return focused ? QAccessible::accessibleInterface(focused->accessibleId) : nullptr;
  }

 private:
  const std::vector<ExposedPart>& Parts() const {
    static const std::vector<ExposedPart> none;
    const ClientAccessibility* parts = PartsOf(widget());
    return parts ? parts->Parts() : none;
  }
};

// The layer's one factory: the client areas, the windows around them, and
// every widget that describes itself.
QAccessibleInterface* InterfaceFactory(const QString&, QObject* object) {
  if (auto* client = dynamic_cast<ClientWidget*>(object)) return new ClientInterface(client);
  // The window itself is a frame, which screen readers name when it comes
  // up and when asked where the user is; Qt would make it a filler.
  if (auto* top = dynamic_cast<TopLevelWidget*>(object))
    return new QAccessibleWidget(top, QAccessible::Window);
  if (auto* own = dynamic_cast<platform_accessible::SelfDescribing*>(object)) return own->MakeInterface();
  return nullptr;
}

// When a client area gets the keyboard, Qt tells the tools that the client
// area has the focus; the focus part's turn comes after that.
void ClientGotKeyboard(QWidget*, QWidget* now) {
  if (!dynamic_cast<ClientWidget*>(now)) return;
  if (const HWND window = HWND__::OfClient(now)) window->Accessibility().TellFocusLater();
}

}  // namespace

void ExposeButton(HWND window, int part, const RECT& area, const char* name, std::function<void()> press) {
  if (!HWND__::IsLive(window)) return;
  QWidget* client = window->Client();
  window->Accessibility().Expose(
      part, RectOf(area), platform_text::ToQString(name ? name : ""), press ? std::move(press) : [] {},
      [client, part] { return new PartInterface(client, part); });
}

void FocusPart(HWND window, int part) {
  if (HWND__::IsLive(window)) window->Accessibility().SetFocusPart(part);
}

namespace platform_accessible {

void InstallInterfaces() {
  static const bool installed = (QAccessible::installFactory(InterfaceFactory),
                                 QObject::connect(qApp, &QApplication::focusChanged, ClientGotKeyboard), true);
  (void)installed;
}

}  // namespace platform_accessible
