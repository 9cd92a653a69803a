#include "qt/window_widget.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <cstring>
#include <span>

#include "qt/x11_flush.h"

namespace {

std::optional<QPoint> pointerSeen;
const QEvent::Type PaintRequestEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// The virtual key code of a Qt key: letters and digits are their upper-case
// characters, which Qt's key codes equal; 0 for every other key (the program
// reads no key).
WPARAM VirtualKeyOf(int key) {
  const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
  const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
  return letter || digit ? static_cast<WPARAM>(key) : 0;
}

// Workaround (Qt 6.4.2's QPainter; docs/desktops.md, "Workarounds").
// Copies the rectangles of `region` of `shown` (the surface, in client
// coordinates) into the window's backing store, row by row on this thread,
// when that is an image of 32-bit pixels at one pixel to the point; false
// when it is not, for a painter to draw them.  A painter hands a draw of
// more than about a hundred rows to a pool of six threads, which would stay
// in memory for one full paint.
bool CopyIntoBackingStore(QWidget& client, const QImage& shown, const QRegion& region) {
  QBackingStore* store = client.backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) return false;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  // An opaque 32-bit pixel means the same in each of these formats.
  const bool samePixels = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                          format == QImage::Format_ARGB32_Premultiplied;
  if (!samePixels || shown.format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1.0) return false;
  const QPoint offset = client.mapTo(client.window(), QPoint(0, 0));
  for (const QRect& rect : region) {
    const QRect to = (rect & shown.rect()).translated(offset) & image->rect();
    const QPoint from = to.topLeft() - offset;
    for (int y = 0; y < to.height(); ++y) {
      std::memcpy(image->scanLine(to.top() + y) + to.left() * 4,
                  shown.constScanLine(from.y() + y) + from.x() * 4, static_cast<std::size_t>(to.width()) * 4);
    }
  }
  return true;
}

}  // namespace

std::optional<QPoint> PointerLastSeen() { return pointerSeen; }

ClientWidget::ClientWidget(QWidget* parent) : QWidget(parent) {
  // Every pointer movement over the window is reported, button held or not.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // The surface covers the whole widget: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void ClientWidget::PostPaintRequest() {
  QCoreApplication::postEvent(this, new QEvent(PaintRequestEvent), Qt::LowEventPriority);
}

bool ClientWidget::event(QEvent* event) {
  if (event->type() == PaintRequestEvent) {
    if (events) events->PaintRequestArrived();
    return true;
  }
  return QWidget::event(event);
}

// A client area that paints on the screen has no painter: its pixels go to
// the screen as they are (see X11Flush::PaintOnScreen).
QPaintEngine* ClientWidget::paintEngine() const { return onScreen ? nullptr : QWidget::paintEngine(); }

void ClientWidget::paintEvent(QPaintEvent* event) {
  if (!events) return;
  if (onScreen) {
    const QRegion& region = event->region();
    onScreen->Put(events->Shown(), std::span<const QRect>(region.begin(), region.end()));
    return;
  }
  if (const QImage* detail = events->ShownInDetail()) {
    // One pixel of the detail to each of the screen's.
    QPainter painter(this);
    const qreal ratio = detail->devicePixelRatio();
    for (const QRect& rect : event->region()) {
      const QRectF from(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio);
      painter.drawImage(QRectF(rect), *detail, from);
    }
    return;
  }
  if (CopyIntoBackingStore(*this, events->Shown(), event->region())) return;
  QPainter painter(this);
  for (const QRect& rect : event->region()) painter.drawImage(rect.topLeft(), events->Shown(), rect);
}

void ClientWidget::DeliverPointer(UINT message, QMouseEvent* event) {
  pointerSeen = event->globalPosition().toPoint();
  if (!events) return;
  const QPoint at = event->position().toPoint();
  // Without a capture, the window hears of the pointer only while it is
  // over the client area (Qt would otherwise report a press's drag and
  // release outside it too).
  if (!rect().contains(at)) return;
  // Of the buttons and keys held, only the left button is reported.
  const WPARAM held = (event->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0;
  events->Send(message, held, MakeLParam(at.x(), at.y()));
}

void ClientWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DeliverPointer(WM_LBUTTONDOWN, event);
  if (event->button() == Qt::RightButton) DeliverPointer(WM_RBUTTONDOWN, event);
}

// The window class asks for no double clicks: a second click is a press.
void ClientWidget::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ClientWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) DeliverPointer(WM_LBUTTONUP, event);
}

void ClientWidget::mouseMoveEvent(QMouseEvent* event) { DeliverPointer(WM_MOUSEMOVE, event); }

void ClientWidget::keyPressEvent(QKeyEvent* event) {
  // Keys pressed with Alt belong to the menu, not to the window.
  if (!events || (event->modifiers() & Qt::AltModifier) || event->key() == Qt::Key_Alt) {
    QWidget::keyPressEvent(event);
    return;
  }
  const LPARAM repeat = event->isAutoRepeat() ? (1 | (1 << 30)) : 1;
  events->Send(WM_KEYDOWN, VirtualKeyOf(event->key()), repeat);
}

void ClientWidget::timerEvent(QTimerEvent* event) {
  if (events) events->TimerExpired(event->timerId());
}

void TopLevelWidget::moveEvent(QMoveEvent*) {
  if (!events) return;
  const QPoint origin = client->mapToGlobal(QPoint(0, 0));
  events->Send(WM_MOVE, 0, MakeLParam(origin.x(), origin.y()));
}

void TopLevelWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (!events || event->type() != QEvent::ActivationChange) return;
  events->Send(WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
}

void TopLevelWidget::closeEvent(QCloseEvent* event) {
  // The window manager's close goes to the window as WM_CLOSE; whether and
  // how it closes is the window's affair.
  event->ignore();
  if (events) events->Send(WM_CLOSE, 0, 0);
}
