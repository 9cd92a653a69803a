// The client area as assistive tools see it: a Qt accessible interface for
// the client widget, whose children are the parts the program exposed.
#include "platform/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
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

// One exposed part: a button with a press action, or a read-only text.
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
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const ExposedPart* part = Part();
    if (!part) return QRect();
    return QRect(client_->mapToGlobal(part->area.topLeft()), part->area.size());
  }
  QAccessible::Role role() const override {
    return IsButton() ? QAccessible::Button : QAccessible::StaticText;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = !client_ || !client_->isVisible();
    state.readOnly = !IsButton();
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface && IsButton()) {
      return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
  }

  QStringList actionNames() const override { return IsButton() ? QStringList{pressAction()} : QStringList{}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
  void doAction(const QString& action) override {
    if (action != pressAction() || !IsButton()) return;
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
          if (!part || !part->press) return;
          const std::function<void()> press = part->press;  // the part may go while it runs
          HWND__::RunAsDelivery(window, press);
        },
        Qt::QueuedConnection);
  }

 private:
  const ExposedPart* Part() const { return FindPart(client_, id_); }
  bool IsButton() const {
    const ExposedPart* part = Part();
    return part && part->press;
  }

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

 private:
  const std::vector<ExposedPart>& Parts() const {
    static const std::vector<ExposedPart> none;
    const HWND window = HWND__::OfClient(widget());
    return window ? window->Parts() : none;
  }
};

QAccessibleInterface* ClientInterfaceFactory(const QString&, QObject* object) {
  if (auto* client = dynamic_cast<ClientWidget*>(object)) return new ClientInterface(client);
  return nullptr;
}

// Adds or replaces the window's part `id`; tells the tools of a new part
// and of a changed text.
void Expose(HWND window, int id, const RECT& area, const QString& text, std::function<void()> press) {
  if (!HWND__::IsLive(window)) return;
  const ExposedPart* old = window->FindPart(id);
  const bool added = !old;
  const bool renamed = old && old->text != text;
  QAccessibleInterface* part =
      added ? new PartInterface(window->Client(), id) : QAccessible::accessibleInterface(old->accessibleId);
  const unsigned accessibleId = added ? QAccessible::registerAccessibleInterface(part) : old->accessibleId;
  window->Expose(ExposedPart{id, RectOf(area), text, std::move(press), accessibleId});
  if (!added && !renamed) return;
  QAccessibleEvent event(part, added ? QAccessible::ObjectCreated : QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void ExposeButton(HWND window, int part, const RECT& area, const char* name, std::function<void()> press) {
  Expose(
      window, part, area, platform_text::ToQString(name ? name : ""), press ? std::move(press) : [] {});
}

void ExposeText(HWND window, int part, const RECT& area, const char* text, int length) {
  const std::string_view bytes(text ? text : "", text ? static_cast<std::size_t>(std::max(length, 0)) : 0);
  Expose(window, part, area, platform_text::ToQString(bytes), nullptr);
}

namespace platform_accessible {

void InstallClientInterfaces() {
  static const bool installed = (QAccessible::installFactory(ClientInterfaceFactory), true);
  (void)installed;
}

}  // namespace platform_accessible
