/*
 * Drives a window from a test by three routes: straight into its Dispatch, through the delivery of
 * its HWND__ handle, or as Qt events to its client widget. Other helpers read back what came of
 * it: timers, pending paints, surface pixels, the cursor and flushed rectangles. Helpers that look
 * inside the handle first check that it is live, so on a window without one they do nothing or
 * return an empty or false result.
 */
#include "support/window_driver.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimerEvent>

#include "platform/entry.h"
#include "platform/user.h"
#include "qt/gdi_objects.h"
#include "qt/window_handle.h"

namespace support {

void CreateWindowFor(TWindow& window) { window.Create(); }

void IconicWindow::GetWindowClass(WNDCLASS& AWndClass) {
  TWindow::GetWindowClass(AWndClass);
  AWndClass.hIcon = LoadIcon(ProgramInstance(), icon_);
}

void Send(TWindowsObject& window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The message lives only for this call, so a result that a handler leaves in it is dropped.
  TMessage msg{message, wParam, lParam, 0};
  window.Dispatch(msg);
}

void Tick(TWindowsObject& window) { Send(window, WM_TIMER, 1); }

std::vector<TimerSetting> TimersOf(TWindow& window) {
  std::vector<TimerSetting> settings;
  if (!HWND__::IsLive(window.HWindow)) return settings;
  const auto registered = QAbstractEventDispatcher::instance()->registeredTimers(window.HWindow->Client());
  for (const WindowTimer& timer : window.HWindow->Timers()) {
    // Stays -1 when Qt runs no timer under the recorded id, so a stale record shows up in a
    // comparison.
    int period = -1;
    for (const auto& info : registered) {
      if (info.timerId == timer.qtTimerId) period = info.interval;
    }
    settings.push_back(TimerSetting{timer.id, period});
  }
  return settings;
}

bool FireTimer(TWindow& window, UINT id) {
  if (!HWND__::IsLive(window.HWindow)) return false;
  for (const WindowTimer& timer : window.HWindow->Timers()) {
    if (timer.id != id) continue;
    // Sent synchronously, so the handler has finished before true is returned. The loop ends right
    // after, because a handler may start or stop timers and so change the list being walked.
    QTimerEvent event(timer.qtTimerId);
    QCoreApplication::sendEvent(window.HWindow->Client(), &event);
    return true;
  }
  return false;
}

void Command(TWindowsObject& window, int id) { Send(window, WM_COMMAND, static_cast<WPARAM>(id)); }

std::function<void(UINT, WPARAM, LPARAM)> MessagesTo(TWindow& window) {
  // Captures the handle by value, not the window, so the callback may outlive the TWindow object
  // but does not follow it to a handle created later.
  return [handle = window.HWindow](UINT message, WPARAM wParam, LPARAM lParam) {
    HWND__::Deliver(handle, message, wParam, lParam);
  };
}

void PlacePointer(TWindow& window, int x, int y) {
  if (!HWND__::IsLive(window.HWindow)) return;
  QCursor::setPos(window.HWindow->Client()->mapToGlobal(QPoint(x, y)));
}

namespace {

void PostLeftButton(TWindow& window, QEvent::Type type, int x, int y) {
  if (!HWND__::IsLive(window.HWindow)) return;
  QWidget* client = window.HWindow->Client();
  const QPointF at(x, y);
  // Qt's held buttons describe the state after the event: left is down after a press and no longer
  // down after a release.
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  // postEvent takes ownership, hence the heap allocation. The next call delivers the event before
  // returning, along with anything else already queued for the client.
  QCoreApplication::postEvent(
      client, new QMouseEvent(type, at, client->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier));
  QCoreApplication::sendPostedEvents(client);
}

}  // namespace

void QtPress(TWindow& window, int x, int y) { PostLeftButton(window, QEvent::MouseButtonPress, x, y); }
void QtRelease(TWindow& window, int x, int y) { PostLeftButton(window, QEvent::MouseButtonRelease, x, y); }

bool WaitCursorOn() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

void FlushPaint(TWindow& window) {
  if (HWND__::IsLive(window.HWindow)) window.HWindow->RunPendingPaint();
}

bool PaintPending(TWindow& window) {
  return HWND__::IsLive(window.HWindow) && window.HWindow->PaintPending();
}

HBITMAP MakeSolidBitmap(int width, int height, std::uint32_t rgb) {
  QImage image(width, height, QImage::Format_RGB32);
  // fromRgb ignores the top byte, so a plain 0xRRGGBB value still gives an opaque colour.
  image.fill(QColor::fromRgb(static_cast<QRgb>(rgb)));
  return platform_gdi::NewBitmap(image, 24);
}

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  HDC memory = CreateCompatibleDC(dc);
  SelectObject(memory, bitmap);
  BITMAP record{};
  GetObject(bitmap, sizeof record, &record);
  StretchBlt(dc, x, y, record.bmWidth, record.bmHeight, memory, 0, 0, record.bmWidth, record.bmHeight, SRCCOPY);
  DeleteDC(memory);
}

Surface ReadSurface(TWindow& window) {
  Surface surface;
  if (!HWND__::IsLive(window.HWindow)) return surface;
  const QImage& image = window.HWindow->Surface();
  surface.width = image.width();
  surface.height = image.height();
  surface.pixels.reserve(static_cast<std::size_t>(surface.width) * surface.height);
  for (int y = 0; y < surface.height; ++y) {
    // Reads each row as 32-bit pixels and masks off the top byte: 0xFF336699 is stored as
    // 0x336699.
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < surface.width; ++x) surface.pixels.push_back(row[x] & 0xFFFFFF);
  }
  return surface;
}

// The earlier watcher hears nothing while this one is installed, since no event is passed on.
// Nested logs must be destroyed in reverse order for the right watcher to come back.
FlushLog::FlushLog() : previous_(platform_gdi_events::SetWatcher(this)) {}
FlushLog::~FlushLog() { platform_gdi_events::SetWatcher(previous_); }

std::vector<RECT> FlushLog::Last(const TWindow& window) const {
  const auto found = last_.find(window.HWindow);
  return found == last_.end() ? std::vector<RECT>{} : found->second;
}

}  // namespace support
