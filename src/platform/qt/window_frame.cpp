#include "qt/window_frame.h"

#include <xcb/xcb.h>

#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "qt/wayland_shell.h"
#include "qt/window_system.h"

namespace {

// The Motif hints' fields and bits.
constexpr std::uint32_t kHintsFunctions = 1;
constexpr std::uint32_t kHintsDecorations = 2;
constexpr std::uint32_t kFunctionMove = 4;
constexpr std::uint32_t kFunctionMinimize = 8;
constexpr std::uint32_t kFunctionMaximize = 16;
constexpr std::uint32_t kFunctionClose = 32;
constexpr std::uint32_t kDecorationBorder = 2;
constexpr std::uint32_t kDecorationTitle = 8;
constexpr std::uint32_t kDecorationMenu = 16;
constexpr std::uint32_t kDecorationMinimize = 32;
constexpr std::uint32_t kDecorationMaximize = 64;

// The layer's own title bar on Wayland.
constexpr int kTitleBarHeight = 22;
constexpr int kTitleButtonSize = 16;

// Workaround (Qt 6.4.2, openbox 3.6, xfwm4 4.18, mutter 43, kwin 5.27;
// docs/desktops.md, "Workarounds").
// Replaces the window's Motif hints with exactly what `offer` offers: Qt's
// own always offer moving and resizing, and close or nothing at all by its
// flags.  Without a caption there is nothing to drag and nothing to press.
void WriteMotifHints(QWidget& window, const FrameOffer& offer) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  static const char name[] = "_MOTIF_WM_HINTS";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
  if (atom == nullptr) return;
  std::uint32_t functions = 0;
  std::uint32_t decorations = 0;
  if (offer.caption) {
    functions = kFunctionMove | (offer.systemMenu ? kFunctionClose : 0) |
                (offer.minimize ? kFunctionMinimize : 0) | (offer.maximize ? kFunctionMaximize : 0);
    decorations = kDecorationBorder | kDecorationTitle | (offer.systemMenu ? kDecorationMenu : 0) |
                  (offer.minimize ? kDecorationMinimize : 0) | (offer.maximize ? kDecorationMaximize : 0);
  }
  const std::uint32_t data[5] = {kHintsFunctions | kHintsDecorations, functions, decorations, 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      atom->atom, atom->atom, 32, 5, data);
  std::free(atom);
  xcb_flush(connection);
}

// Keeps a window's offer on X11, and writes the Motif hints whenever the
// window is about to be shown (its show event comes before it is mapped).
class FrameKeeper final : public QObject {
 public:
  FrameKeeper(QWidget& window, const FrameOffer& offer) : QObject(&window), offer_(offer) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      WriteMotifHints(*static_cast<QWidget*>(watched), offer_);
    }
    return false;
  }

 private:
  const FrameOffer offer_;
};

// Keeps a window at its one size: a full-screen or maximised state that a
// window manager, a compositor or a tool puts on it is left again at once.
// Once the event that reported the state is over, so that Qt has taken the
// state as the window's before it is asked to leave it.
class SizeKeeper final : public QObject {
 public:
  explicit SizeKeeper(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange && (window_.windowState() & kLarger)) {
      QMetaObject::invokeMethod(
          this, [this] { window_.setWindowState(window_.windowState() & ~kLarger); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  static constexpr Qt::WindowStates kLarger = Qt::WindowMaximized | Qt::WindowFullScreen;
  QWidget& window_;
};

// The frame's margins round a window: its own once the window system has
// told them, else those of the window it belongs to, else none.
QMargins FrameMarginsOf(const QWidget& window) {
  for (const QWidget* widget = &window; widget != nullptr;
       widget = widget->parentWidget() ? widget->parentWidget()->window() : nullptr) {
    const QMargins margins = widget->windowHandle() ? widget->windowHandle()->frameMargins() : QMargins();
    if (!margins.isNull()) return margins;
  }
  return QMargins();
}

// Puts a window where it fits on its screen's available area, as it is
// about to be shown (see PlaceOnScreen).
class ScreenKeeper final : public QObject {
 public:
  explicit ScreenKeeper(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    // A top-level widget's position is its frame's.
    const QMargins margins = FrameMarginsOf(window_);
    const QRect frame(window_.pos(), window_.size().grownBy(margins));
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr) screen = window_.screen();
    if (screen == nullptr) return false;
    const QPoint place = PlaceOnScreen(frame, screen->availableGeometry());
    if (place != frame.topLeft()) window_.move(place);
    return false;
  }

 private:
  QWidget& window_;
};

// Workaround (Qt 6.4.2's Wayland decoration, weston 10; docs/desktops.md,
// "Workarounds").
// A title bar drawn by the layer: the window's title, and Close and
// Minimise where the window offers them.  Dragging it moves the window.
class TitleBar final : public QWidget {
 public:
  TitleBar(QWidget& window, const FrameOffer& offer) : QWidget(&window), offer_(offer) {
    window.installEventFilter(this);
    Place();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Resize: Place(); break;
      case QEvent::WindowTitleChange:
      case QEvent::ActivationChange: update(); break;
      default: break;
    }
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QPalette::ColorGroup group = window()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(rect(), palette().color(group, QPalette::Highlight));
    const QColor ink = palette().color(group, QPalette::HighlightedText);
    painter.setPen(ink);
    QRect title = rect().adjusted(6, 0, -6 - ButtonCount() * (kTitleButtonSize + 4), 0);
    painter.drawText(title, Qt::AlignCenter,
                     fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, title.width()));
    QPen pen(ink, 2);
    painter.setPen(pen);
    if (offer_.systemMenu) {
      const QRect box = ButtonRect(Button::Close).adjusted(4, 4, -4, -4);
      painter.drawLine(box.topLeft(), box.bottomRight());
      painter.drawLine(box.bottomLeft(), box.topRight());
    }
    if (offer_.minimize) {
      const QRect box = ButtonRect(Button::Minimize).adjusted(4, 4, -4, -4);
      painter.drawLine(box.bottomLeft(), box.bottomRight());
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = ButtonAt(event->position().toPoint());
    if (pressed_ == Button::None && window()->windowHandle()) window()->windowHandle()->startSystemMove();
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const Button released = ButtonAt(event->position().toPoint());
    const Button pressed = pressed_;
    pressed_ = Button::None;
    if (released != pressed) return;
    if (released == Button::Close) window()->close();
    if (released == Button::Minimize) window()->showMinimized();
  }

 private:
  enum class Button { None, Close, Minimize };

  int ButtonCount() const { return int(offer_.systemMenu) + int(offer_.minimize); }

  // Buttons from the right: Close, then Minimise.
  QRect ButtonRect(Button button) const {
    int slot = 0;
    if (button == Button::Minimize && offer_.systemMenu) slot = 1;
    const int right = width() - 4 - slot * (kTitleButtonSize + 4);
    return QRect(right - kTitleButtonSize, (kTitleBarHeight - kTitleButtonSize) / 2, kTitleButtonSize,
                 kTitleButtonSize);
  }

  Button ButtonAt(QPoint at) const {
    if (offer_.systemMenu && ButtonRect(Button::Close).contains(at)) return Button::Close;
    if (offer_.minimize && ButtonRect(Button::Minimize).contains(at)) return Button::Minimize;
    return Button::None;
  }

  void Place() {
    setGeometry(0, 0, parentWidget()->width(), kTitleBarHeight);
    raise();
  }

  const FrameOffer offer_;
  Button pressed_ = Button::None;
};

// Moves the window's contents down by the title bar's height and makes the
// window that much taller.
void MakeRoomForTitleBar(QWidget& window) {
  if (QLayout* layout = window.layout()) {
    // A layout's menu bar sits at the window's very top: it goes into the
    // layout's first place instead, under the title bar.
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (QWidget* menuBar = layout->menuBar(); menuBar && box) {
      layout->setMenuBar(nullptr);
      box->insertWidget(0, menuBar);
    }
    QMargins margins = layout->contentsMargins();
    margins.setTop(margins.top() + kTitleBarHeight);
    layout->setContentsMargins(margins);
    return;
  }
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isWindow()) child->move(child->pos() + QPoint(0, kTitleBarHeight));
  }
  window.setFixedSize(window.width(), window.height() + kTitleBarHeight);
}

}  // namespace

QPoint PlaceOnScreen(const QRect& frame, const QRect& available) {
  auto along = [](int start, int length, int areaStart, int areaLength) {
    if (start + length > areaStart + areaLength) start = areaStart + areaLength - length;
    return std::max(start, areaStart);
  };
  return QPoint(along(frame.x(), frame.width(), available.x(), available.width()),
                along(frame.y(), frame.height(), available.y(), available.height()));
}

void OfferFrame(QWidget& window, const FrameOffer& offer) {
  new SizeKeeper(window);
  if (!OnWayland()) new ScreenKeeper(window);
  if (OnX11()) new FrameKeeper(window, offer);
  // Where the compositor draws title bars, it draws this one too, as it
  // draws every other window's on the desktop.
  if (OnWayland() && offer.caption && !CompositorDrawsTitleBars()) {
    // Not created yet: the flags are taken as they are when it is.  Not
    // setWindowFlags, which Qt 6.4.2 ignores on a dialog not yet shown
    // (docs/desktops.md, "Workarounds").
    window.overrideWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
    MakeRoomForTitleBar(window);
    new TitleBar(window, offer);
  }
}
