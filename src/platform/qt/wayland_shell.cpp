#include "qt/wayland_shell.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstring>

#include "qt/window_system.h"

namespace {

// The part of the GTK shell protocol the layer speaks: gtk_shell1 makes a
// gtk_surface1 for a surface, which can be marked modal and released.  The
// messages are listed in the protocol's order, up to the last one used, and
// with every event of the version bound (an event the client cannot name
// ends its connection).
extern const wl_interface gtkSurfaceInterface;

const wl_interface* getGtkSurfaceTypes[] = {&gtkSurfaceInterface, &wl_surface_interface};
const wl_interface* noTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

const wl_message gtkShellRequests[] = {
    {"get_gtk_surface", "no", getGtkSurfaceTypes},
};
const wl_message gtkShellEvents[] = {
    {"capabilities", "u", noTypes},
};
const wl_message gtkSurfaceRequests[] = {
    {"set_dbus_properties", "?s?s?s?s?s?s", noTypes},
    {"set_modal", "", noTypes},
    {"unset_modal", "", noTypes},
    {"present", "u", noTypes},
    {"request_focus", "3?s", noTypes},
    {"release", "4", noTypes},
};
const wl_message gtkSurfaceEvents[] = {
    {"configure", "a", noTypes},
    {"configure_edges", "2a", noTypes},
};

const wl_interface gtkShellInterface = {"gtk_shell1", 4, 1, gtkShellRequests, 1, gtkShellEvents};
const wl_interface gtkSurfaceInterface = {"gtk_surface1", 4, 6, gtkSurfaceRequests, 2, gtkSurfaceEvents};

constexpr std::uint32_t kGetGtkSurface = 0;
constexpr std::uint32_t kSetModal = 1;
constexpr std::uint32_t kRelease = 5;
// The version bound: release came with version 4, and a later version
// could send events the layer does not know.
constexpr std::uint32_t kGtkShellVersion = 4;

// The compositor's gtk_shell1 on Qt's connection, looked for once; its
// events go to a queue of the layer's own, emptied whenever the layer uses
// the protocol, since the layer has no use for them.
struct GtkShell {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_proxy* shell = nullptr;
};

void AnnounceGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
  auto* found = static_cast<GtkShell*>(data);
  if (found->shell != nullptr || std::strcmp(interface, gtkShellInterface.name) != 0 ||
      version < kGtkShellVersion) {
    return;
  }
  found->shell = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &gtkShellInterface, kGtkShellVersion));
}

void ForgetGlobal(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener = {AnnounceGlobal, ForgetGlobal};

GtkShell FindGtkShell() {
  GtkShell found;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  found.display =
      native ? static_cast<wl_display*>(native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))
             : nullptr;
  if (found.display == nullptr) return found;
  found.queue = wl_display_create_queue(found.display);
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(found.display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), found.queue);
  wl_registry* registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  wl_registry_add_listener(registry, &registryListener, &found);
  wl_display_roundtrip_queue(found.display, found.queue);
  wl_registry_destroy(registry);
  return found;
}

const GtkShell& TheGtkShell() {
  static const GtkShell shell = FindGtkShell();
  return shell;
}

}  // namespace

void MarkModalDialog(QWidget& dialog) {
  if (!OnWayland()) return;
  const GtkShell& gtk = TheGtkShell();
  QWindow* window = dialog.windowHandle();
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (gtk.shell == nullptr || window == nullptr || native == nullptr) return;
  auto* surface = static_cast<wl_proxy*>(native->nativeResourceForWindow(QByteArrayLiteral("surface"), window));
  if (surface == nullptr) return;
  wl_display_dispatch_queue_pending(gtk.display, gtk.queue);
  wl_proxy* gtkSurface = wl_proxy_marshal_flags(gtk.shell, kGetGtkSurface, &gtkSurfaceInterface,
                                                wl_proxy_get_version(gtk.shell), 0, nullptr, surface);
  if (gtkSurface == nullptr) return;
  wl_proxy_marshal_flags(gtkSurface, kSetModal, nullptr, wl_proxy_get_version(gtkSurface), 0);
  // Its surface goes when the dialog is hidden; the mark goes with it.
  auto* hidden = new QObject(window);
  QObject::connect(window, &QWindow::visibleChanged, hidden, [gtkSurface, hidden](bool visible) {
    if (visible) return;
    wl_proxy_marshal_flags(gtkSurface, kRelease, nullptr, wl_proxy_get_version(gtkSurface),
                           WL_MARSHAL_FLAG_DESTROY);
    hidden->deleteLater();
  });
}

void KeepActivationToTheProgram() {
  // Qt's Wayland platform asks for the activation in a handler of the
  // application's own focusObjectChanged, connected with the application as
  // its context: the one such connection in the program.
  if (OnWayland() && qApp) QObject::disconnect(qApp, &QGuiApplication::focusObjectChanged, qApp, nullptr);
}

void ActivateWindow(QWidget& window) {
  if (OnWayland()) {
    const QWindow* focused = QGuiApplication::focusWindow();
    if (focused != nullptr && focused->handle() == nullptr) return;
  }
  window.activateWindow();
}
