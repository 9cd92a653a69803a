#include "qt/wayland_shell.h"

#include <dlfcn.h>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client-core.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstring>

#include "qt/window_system.h"

namespace {

// Workaround (Qt 6.4.2; docs/desktops.md, "Workarounds").
// The calls of the Wayland client library the layer makes, looked up in the
// copy Qt's Wayland platform has loaded: on X11 the program does not load
// the library (nor what it needs) at all.
struct WaylandClient {
  wl_event_queue* (*createQueue)(wl_display*) = nullptr;
  void* (*createWrapper)(void*) = nullptr;
  void (*wrapperDestroy)(void*) = nullptr;
  void (*setQueue)(wl_proxy*, wl_event_queue*) = nullptr;
  int (*addListener)(wl_proxy*, void (**)(void), void*) = nullptr;
  void (*destroy)(wl_proxy*) = nullptr;
  std::uint32_t (*version)(wl_proxy*) = nullptr;
  wl_proxy* (*marshalFlags)(wl_proxy*, std::uint32_t, const wl_interface*, std::uint32_t, std::uint32_t,
                            ...) = nullptr;
  int (*roundtripQueue)(wl_display*, wl_event_queue*) = nullptr;
  int (*dispatchQueuePending)(wl_display*, wl_event_queue*) = nullptr;
  const wl_interface* registryInterface = nullptr;
  const wl_interface* surfaceInterface = nullptr;
};

template <typename T>
bool Look(void* library, const char* name, T& to) {
  to = reinterpret_cast<T>(dlsym(library, name));
  return to != nullptr;
}

// The library's calls, or null when it is not loaded or lacks one.
const WaylandClient* TheWaylandClient() {
  static const WaylandClient* client = []() -> const WaylandClient* {
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return nullptr;
    static WaylandClient calls;
    const bool found = Look(library, "wl_display_create_queue", calls.createQueue) &&
                       Look(library, "wl_proxy_create_wrapper", calls.createWrapper) &&
                       Look(library, "wl_proxy_wrapper_destroy", calls.wrapperDestroy) &&
                       Look(library, "wl_proxy_set_queue", calls.setQueue) &&
                       Look(library, "wl_proxy_add_listener", calls.addListener) &&
                       Look(library, "wl_proxy_destroy", calls.destroy) &&
                       Look(library, "wl_proxy_get_version", calls.version) &&
                       Look(library, "wl_proxy_marshal_flags", calls.marshalFlags) &&
                       Look(library, "wl_display_roundtrip_queue", calls.roundtripQueue) &&
                       Look(library, "wl_display_dispatch_queue_pending", calls.dispatchQueuePending) &&
                       Look(library, "wl_registry_interface", calls.registryInterface) &&
                       Look(library, "wl_surface_interface", calls.surfaceInterface);
    return found ? &calls : nullptr;
  }();
  return client;
}

// The part of the GTK shell protocol the layer speaks: gtk_shell1 makes a
// gtk_surface1 for a surface, which can be marked modal and released.  The
// messages are listed in the protocol's order, up to the last one used, and
// with every event of the version bound (an event the client cannot name
// ends its connection).
extern const wl_interface gtkSurfaceInterface;

// The second type, wl_surface, is filled in from the library.
const wl_interface* getGtkSurfaceTypes[] = {&gtkSurfaceInterface, nullptr};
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
// wl_display.get_registry and wl_registry.bind, of the core protocol.
constexpr std::uint32_t kGetRegistry = 1;
constexpr std::uint32_t kBind = 0;

// The compositor's gtk_shell1 on Qt's connection, looked for once; its
// events go to a queue of the layer's own, emptied whenever the layer uses
// the protocol, since the layer has no use for them.
struct GtkShell {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_proxy* shell = nullptr;
  // Whether the compositor offers to draw windows' title bars
  // (zxdg_decoration_manager_v1), which Qt asks of it for every window it
  // does not take for a frameless one.
  bool decorates = false;
};

void AnnounceGlobal(void* data, wl_proxy* registry, std::uint32_t name, const char* interface,
                    std::uint32_t version) {
  auto* found = static_cast<GtkShell*>(data);
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) found->decorates = true;
  if (found->shell != nullptr || std::strcmp(interface, gtkShellInterface.name) != 0 ||
      version < kGtkShellVersion) {
    return;
  }
  const WaylandClient& wl = *TheWaylandClient();
  found->shell = wl.marshalFlags(registry, kBind, &gtkShellInterface, kGtkShellVersion, 0, name,
                                 gtkShellInterface.name, kGtkShellVersion, nullptr);
}

void ForgetGlobal(void*, wl_proxy*, std::uint32_t) {}

// A wl_registry listener: its two events, in the protocol's order.
struct RegistryListener {
  void (*global)(void*, wl_proxy*, std::uint32_t, const char*, std::uint32_t);
  void (*globalRemove)(void*, wl_proxy*, std::uint32_t);
};
const RegistryListener registryListener = {AnnounceGlobal, ForgetGlobal};

GtkShell FindGtkShell() {
  GtkShell found;
  const WaylandClient* client = TheWaylandClient();
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  found.display =
      client && native
          ? static_cast<wl_display*>(native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))
          : nullptr;
  if (found.display == nullptr) return found;
  const WaylandClient& wl = *client;
  getGtkSurfaceTypes[1] = wl.surfaceInterface;
  found.queue = wl.createQueue(found.display);
  auto* display = static_cast<wl_proxy*>(wl.createWrapper(found.display));
  wl.setQueue(display, found.queue);
  wl_proxy* registry =
      wl.marshalFlags(display, kGetRegistry, wl.registryInterface, wl.version(display), 0, nullptr);
  wl.wrapperDestroy(display);
  wl.addListener(registry,
                 reinterpret_cast<void (**)(void)>(const_cast<RegistryListener*>(&registryListener)), &found);
  wl.roundtripQueue(found.display, found.queue);
  wl.destroy(registry);
  return found;
}

const GtkShell& TheGtkShell() {
  static const GtkShell shell = FindGtkShell();
  return shell;
}

// The Wayland surface of `window`, from Qt's platform interface (a part of
// Qt's internals, checked on Qt 6.4.2); null with any other Qt.
wl_proxy* SurfaceOf(QWindow* window) {
#if LEXMORA_QT_INTERNALS_CHECKED
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr || window == nullptr) return nullptr;
  return static_cast<wl_proxy*>(native->nativeResourceForWindow(QByteArrayLiteral("surface"), window));
#else
  (void)window;
  return nullptr;
#endif
}

}  // namespace

// Workaround (mutter 43, Qt 6.4.2; docs/desktops.md, "Workarounds").
void MarkModalDialog(QWidget& dialog) {
  if (!OnWayland()) return;
  const GtkShell& gtk = TheGtkShell();
  if (gtk.shell == nullptr) return;
  QWindow* window = dialog.windowHandle();
  wl_proxy* surface = SurfaceOf(window);
  if (surface == nullptr) return;
  const WaylandClient& wl = *TheWaylandClient();
  wl.dispatchQueuePending(gtk.display, gtk.queue);
  wl_proxy* gtkSurface = wl.marshalFlags(gtk.shell, kGetGtkSurface, &gtkSurfaceInterface,
                                         wl.version(gtk.shell), 0, nullptr, surface);
  if (gtkSurface == nullptr) return;
  wl.marshalFlags(gtkSurface, kSetModal, nullptr, wl.version(gtkSurface), 0);
  // Its surface goes when the dialog is hidden; the mark goes with it.
  auto* hidden = new QObject(window);
  QObject::connect(window, &QWindow::visibleChanged, hidden, [&wl, gtkSurface, hidden](bool visible) {
    if (visible) return;
    wl.marshalFlags(gtkSurface, kRelease, nullptr, wl.version(gtkSurface), WL_MARSHAL_FLAG_DESTROY);
    hidden->deleteLater();
  });
}

bool CompositorDrawsTitleBars() { return OnWayland() && TheGtkShell().decorates; }

// Workaround (Qt 6.4.2, kwin 5.27; docs/desktops.md, "Workarounds"): it
// takes off a handler inside Qt.
void KeepActivationToTheProgram() {
#if LEXMORA_QT_INTERNALS_CHECKED
  // Qt's Wayland platform asks for the activation in a handler of the
  // application's own focusObjectChanged, connected with the application as
  // its context: the one such connection in the program.
  if (OnWayland() && qApp) QObject::disconnect(qApp, &QGuiApplication::focusObjectChanged, qApp, nullptr);
#endif
}

// Workaround (Qt 6.4.2, mutter 43; docs/desktops.md, "Workarounds").
void ActivateWindow(QWidget& window) {
  if (OnWayland()) {
    const QWindow* focused = QGuiApplication::focusWindow();
    if (focused != nullptr && focused->handle() == nullptr) return;
  }
  window.activateWindow();
}
