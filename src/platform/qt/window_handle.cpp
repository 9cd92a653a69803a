// A window handle: the window's widgets made from its attributes, the
// delivery of its messages, its surface's paint bookkeeping, its timers and
// its exposed parts; and the calls of the program that are nothing but these.
#include "qt/window_handle.h"

#include <QRegion>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <utility>

#include "platform/user.h"
#include "qt/gdi_objects.h"
#include "qt/menu_bar.h"
#include "qt/qt_text.h"
#include "qt/wayland_shell.h"
#include "qt/window_frame.h"
#include "qt/window_system.h"
#include "qt/x11_flush.h"

namespace {

std::vector<HWND> liveWindows;
// How long after a drawing larger than one put it is put again (see
// HWND__::FlushDrawn): 300 ms was tried, in 40 loaded runs.
constexpr int PutAgainDelay = 300;  // ms
// Deliveries in progress: a window destroyed inside one of its own event
// handlers must keep its widgets until the handler has returned.
int deliveryDepth = 0;

FrameOffer FrameOfferFor(DWORD style) {
  return FrameOffer{(style & WS_CAPTION) == WS_CAPTION, (style & WS_SYSMENU) != 0,
                    (style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0};
}

Qt::WindowFlags WindowFlagsFor(const FrameOffer& offer) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if (offer.caption) flags |= Qt::WindowTitleHint;
  if (offer.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (offer.minimize) flags |= Qt::WindowMinimizeButtonHint;
  if (offer.maximize) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

}  // namespace

HWND__::HWND__(const WindowSpec& spec)
    : dispatch_(spec.dispatch),
      top_(new TopLevelWidget),
      surface_(spec.clientWidth, spec.clientHeight, QImage::Format_RGB32) {
  surface_.fill(Qt::white);
  const FrameOffer offer = FrameOfferFor(spec.style);
  top_->setWindowFlags(WindowFlagsFor(offer));
  if (spec.title) top_->setWindowTitle(platform_text::ToQString(spec.title));
  if (spec.icon) {
    top_->setWindowIcon(spec.icon->icon);
    otherIconSizes_ = spec.icon->otherSizes;
  }

  auto* layout = new QVBoxLayout(top_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (spec.menu) {
    // At the height its style wants: a bar too low for its items folds
    // them away.  The client area is what the fixed metrics make it.  Its
    // commands come queued: the window may have gone by then.
    layout->setMenuBar(BuildMenuBar(*spec.menu, top_, [window = this](UINT message, WPARAM wParam, LPARAM lParam) {
      Deliver(window, message, wParam, lParam);
    }));
  }
  client_ = new ClientWidget(top_);
  if (OnX11()) client_->onScreen = X11Flush::PaintOnScreen(*client_);
  layout->addWidget(client_);
  if (spec.cursor) client_->setCursor(spec.cursor->shape);
  // A screen of more pixels than points shows the surface in detail.
  if (const qreal ratio = client_->devicePixelRatioF(); ratio != 1.0 && client_->onScreen == nullptr) {
    detail_ = QImage(qCeil(spec.clientWidth * ratio), qCeil(spec.clientHeight * ratio), QImage::Format_RGB32);
    detail_.setDevicePixelRatio(ratio);
    detail_.fill(Qt::white);
  }

  // Every window keeps its size: the program's window clears the sizing
  // border from its style.
  client_->setFixedSize(spec.clientWidth, spec.clientHeight);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->activate();
  OfferFrame(*top_, offer);
  if (spec.x != CW_USEDEFAULT) top_->move(spec.x, spec.y);
  top_->client = client_;
  top_->events = client_->events = this;
  accessibility_ = std::make_unique<ClientAccessibility>(*client_);
  putAgainTimer_.setSingleShot(true);
  QObject::connect(&putAgainTimer_, &QTimer::timeout, [this] {
    const QRect again[] = {std::exchange(putAgain_, QRect())};
    if (client_->onScreen != nullptr && client_->isVisible()) client_->onScreen->Put(surface_, again);
  });
}

HWND HWND__::Create(const WindowSpec& spec) {
  auto* window = new HWND__(spec);
  liveWindows.push_back(window);
  // A new window is painted whole.
  window->Invalidate(window->surface_.rect());
  return window;
}

HWND__::~HWND__() {
  for (const WindowTimer& timer : timers_) client_->killTimer(timer.qtTimerId);
  // Not live any more, the tools find no part while the interfaces go.
  liveWindows.erase(std::find(liveWindows.begin(), liveWindows.end(), this));
  accessibility_.reset();
  top_->events = client_->events = nullptr;
  top_->hide();
  if (deliveryDepth > 0) {
    top_->deleteLater();
  } else {
    delete top_;
  }
}

void HWND__::Destroy(HWND window, bool notify) {
  if (notify) Deliver(window, WM_DESTROY, 0, 0);
  if (!IsLive(window)) return;  // not live, or destroyed by its own WM_DESTROY handler
  const std::function<void()> destroyed = std::move(window->whenDestroyed_);
  delete window;
  if (destroyed) destroyed();
}

bool HWND__::IsLive(HWND window) {
  return window && std::find(liveWindows.begin(), liveWindows.end(), window) != liveWindows.end();
}

HWND HWND__::OfClient(const QWidget* client) {
  auto found = std::find_if(liveWindows.begin(), liveWindows.end(),
                            [client](HWND window) { return window->client_ == client; });
  return found == liveWindows.end() ? nullptr : *found;
}

void HWND__::Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TMessage msg{message, wParam, lParam, 0};
  RunAsDelivery(window, [window, &msg] { window->dispatch_(msg); });
}

void HWND__::RunAsDelivery(HWND window, const std::function<void()>& action) {
  if (!IsLive(window)) return;
  ++deliveryDepth;
  action();
  --deliveryDepth;
}

void HWND__::Show() {
  top_->show();
  ActivateWindow(*top_);
}

void HWND__::Invalidate(const QRect& rect) {
  const QRect asked = rect & surface_.rect();
  if (asked.isEmpty()) return;
  invalid_ |= asked;
  if (paintPosted_) return;
  paintPosted_ = true;
  client_->PostPaintRequest();
}

void HWND__::RunPendingPaint() {
  if (!PaintPending()) return;
  HWND self = this;
  Deliver(self, WM_PAINT, 0, 0);
  if (!IsLive(self) || self->otherIconSizes_.isEmpty() || !self->top_->isVisible()) return;
  // Once the events of this paint are over: its picture has gone to the
  // screen by then.
  QTimer::singleShot(0, self->top_, [top = self->top_, sizes = std::exchange(self->otherIconSizes_, {})] {
    QIcon icon = top->windowIcon();
    for (const QString& picture : sizes) icon.addFile(picture);
    top->setWindowIcon(icon);
  });
}

QRect HWND__::TakeInvalid() { return std::exchange(invalid_, QRect()); }

void HWND__::NoteDrawn(const QRect& rect) {
  if (rect.isEmpty()) return;
  if (drawnCount_ == DrawnCapacity) {
    // Too many pieces: send their bounding rectangle instead.
    QRect all = rect;
    for (const QRect& piece : drawn_) all |= piece;
    drawn_[0] = all;
    drawnCount_ = 1;
    return;
  }
  drawn_[static_cast<std::size_t>(drawnCount_++)] = rect;
}

std::span<const QRect> HWND__::FlushDrawn() {
  const std::span<const QRect> sent(drawn_.data(), static_cast<std::size_t>(std::exchange(drawnCount_, 0)));
  if (!sent.empty() && client_->isVisible()) {
    if (client_->onScreen != nullptr) {
      client_->onScreen->Put(surface_, sent);
      // Workaround (mutter 43 on X11; docs/desktops.md, "Workarounds"): a
      // drawing larger than one put (a full redraw: a card loaded or
      // turned) now and then never reached mutter's screen, though it was
      // put into the exposed window; put again a moment later, it does.
      QRect bounds;
      for (const QRect& piece : sent) bounds |= piece;
      if (!X11Flush::FitsOneRequest(bounds)) {
        putAgain_ |= bounds;
        putAgainTimer_.start(PutAgainDelay);
      }
    } else {
      QRegion region;
      region.setRects(sent.data(), static_cast<int>(sent.size()));
      client_->update(region);
    }
  }
  return sent;
}

bool HWND__::StartTimer(UINT id, int period) {
  StopTimer(id);
  const int qtTimerId = client_->startTimer(period, Qt::PreciseTimer);
  if (qtTimerId != 0) timers_.push_back(WindowTimer{id, qtTimerId});
  return qtTimerId != 0;
}

bool HWND__::StopTimer(UINT id) {
  auto found =
      std::find_if(timers_.begin(), timers_.end(), [id](const WindowTimer& timer) { return timer.id == id; });
  if (found == timers_.end()) return false;
  client_->killTimer(found->qtTimerId);
  timers_.erase(found);
  return true;
}

void HWND__::Send(UINT message, WPARAM wParam, LPARAM lParam) { Deliver(this, message, wParam, lParam); }

void HWND__::PaintRequestArrived() {
  paintPosted_ = false;
  RunPendingPaint();
}

void HWND__::TimerExpired(int qtTimerId) {
  auto found = std::find_if(timers_.begin(), timers_.end(),
                            [qtTimerId](const WindowTimer& timer) { return timer.qtTimerId == qtTimerId; });
  if (found != timers_.end()) Deliver(this, WM_TIMER, static_cast<WPARAM>(found->id), 0);
}

QWidget* TopLevelWidgetOf(HWND window) { return HWND__::IsLive(window) ? window->Top() : nullptr; }

QRect RectOf(const RECT& rect) {
  return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

void InvalidateRect(HWND window, const RECT* rect, BOOL) {
  if (HWND__::IsLive(window)) window->Invalidate(rect ? RectOf(*rect) : window->Surface().rect());
}

// A window's timers are Qt timers of its client widget, so they keep firing
// inside the nested loops of modal dialogs and message boxes.
UINT SetTimer(HWND window, UINT id, UINT elapse, std::nullptr_t) {
  const int period = static_cast<int>(std::clamp<UINT>(elapse, 1, 0x7FFFFFFF));
  if (!HWND__::IsLive(window) || !window->StartTimer(id, period)) return 0;
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) { return HWND__::IsLive(window) && window->StopTimer(id); }
