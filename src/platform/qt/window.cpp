// Window objects and their windows: creation from the attributes, routing,
// default handling, closing and destruction.
#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/framework.h"
#include "platform/resource.h"
#include "platform/text.h"
#include "qt/accessible_parts.h"
#include "qt/gdi_objects.h"
#include "qt/menu_bar.h"
#include "qt/qt_window.h"
#include "qt/window_frame.h"
#include "qt/window_handle.h"
#include "qt/window_widget.h"

namespace {

std::vector<HWND> liveWindows;
// Deliveries in progress: a window destroyed inside one of its own event
// handlers must keep its widgets until the handler has returned.
int deliveryDepth = 0;

QString TitleText(const char* title) {
  return title ? QString::fromStdString(platform_text::Cp1252ToUtf8(title)) : QString();
}

Qt::WindowFlags WindowFlagsFor(DWORD style) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
  if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

FrameOffer FrameOfferFor(DWORD style) {
  FrameOffer offer;
  offer.caption = (style & WS_CAPTION) == WS_CAPTION;
  offer.systemMenu = (style & WS_SYSMENU) != 0;
  offer.minimize = (style & WS_MINIMIZEBOX) != 0;
  offer.maximize = (style & WS_MAXIMIZEBOX) != 0;
  return offer;
}

}  // namespace

ClientSize ClientSizeFor(DWORD style, int outerWidth, int outerHeight, bool hasMenu) {
  int width = outerWidth;
  int height = outerHeight;
  if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) {
    width -= 2 * FrameBorderWidth;
    height -= 2 * FrameBorderWidth;
  }
  if ((style & WS_CAPTION) == WS_CAPTION) height -= FrameCaptionHeight;
  if (hasMenu) height -= FrameMenuBarHeight;
  return ClientSize{std::max(width, 1), std::max(height, 1)};
}

namespace platform_window {

HWND CreateWindowHandle(TWindowsObject* object, const WindowSpec& spec) {
  auto* window = new HWND__;
  window->object = object;
  window->surface = QImage(spec.clientWidth, spec.clientHeight, QImage::Format_RGB32);
  window->surface.fill(Qt::white);

  platform_accessible::InstallClientInterfaces();
  auto* top = new TopLevelWidget(window);
  window->top = top;
  top->setWindowFlags(WindowFlagsFor(spec.style));
  top->setWindowTitle(TitleText(spec.title));
  if (spec.icon) top->setWindowIcon(spec.icon->icon);

  auto* layout = new QVBoxLayout(top);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (spec.menu) {
    // At the height its style wants: a bar too low for its items folds
    // them away.  The client area is what the fixed metrics make it.
    window->menuBar = BuildMenuBar(*spec.menu, window, top);
    layout->setMenuBar(window->menuBar);
  }
  window->client = new ClientWidget(window, top);
  layout->addWidget(window->client);
  if (spec.cursor) window->client->setCursor(spec.cursor->shape);

  // Every window keeps its size: the program's window clears the sizing
  // border from its style.
  window->client->setFixedSize(spec.clientWidth, spec.clientHeight);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->activate();
  OfferFrame(*top, FrameOfferFor(spec.style));
  if (spec.x != CW_USEDEFAULT) top->move(spec.x, spec.y);

  liveWindows.push_back(window);
  // A new window is painted whole.
  InvalidateRect(window, nullptr, TRUE);
  return window;
}

bool IsLiveWindow(HWND window) {
  return window && std::find(liveWindows.begin(), liveWindows.end(), window) != liveWindows.end();
}

void DestroyWindowHandle(HWND window, bool notify) {
  if (!IsLiveWindow(window)) return;
  if (notify) Deliver(window, WM_DESTROY, 0, 0);
  if (!IsLiveWindow(window)) return;  // destroyed by its own WM_DESTROY handler
  for (const WindowTimer& timer : window->timers) window->client->killTimer(timer.qtTimerId);
  window->timers.clear();
  liveWindows.erase(std::find(liveWindows.begin(), liveWindows.end(), window));
  platform_accessible::Withdraw(window);

  TWindowsObject* object = window->object;
  object->HWindow = 0;
  window->client->window = nullptr;
  static_cast<TopLevelWidget*>(window->top)->window = nullptr;
  window->top->hide();
  if (deliveryDepth > 0) {
    window->top->deleteLater();
  } else {
    delete window->top;
  }
  delete window;

  TApplication* application = GetApplicationObject();
  if (application && application->MainWindow == object) platform_app::MainWindowDestroyed();
}

void Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsLiveWindow(window)) return;
  TMessage msg{window, message, wParam, lParam, 0};
  ++deliveryDepth;
  window->object->Dispatch(msg);
  --deliveryDepth;
}

void RunAsDelivery(HWND window, const std::function<void()>& action) {
  if (!IsLiveWindow(window)) return;
  ++deliveryDepth;
  action();
  --deliveryDepth;
}

}  // namespace platform_window

QWidget* TopLevelWidgetOf(HWND window) {
  return platform_window::IsLiveWindow(window) ? window->top : nullptr;
}

TWindowsObject::TWindowsObject(TWindowsObject* AParent, TModule* AModule)
    : Parent(AParent), Module(AModule) {}

TWindowsObject::~TWindowsObject() {
  // The derived parts are gone: the window goes without hearing WM_DESTROY.
  platform_window::DestroyWindowHandle(HWindow, false);
}

TApplication* TWindowsObject::GetApplication() const { return GetApplicationObject(); }
TModule* TWindowsObject::GetModule() const { return Module ? Module : GetApplicationObject(); }
BOOL TWindowsObject::Create() { return FALSE; }
void TWindowsObject::SetupWindow() {}
void TWindowsObject::CloseWindow() { platform_window::DestroyWindowHandle(HWindow, true); }

void TWindowsObject::Dispatch(TMessage& Msg) {
  // Window messages route under their own values, which lie below the
  // command range; a message with a value inside it has no entry.
  if (Msg.Message == WM_COMMAND) {
    if (RouteMessage(CM_FIRST + Msg.WParam, Msg)) return;
  } else if (Msg.Message < CM_FIRST) {
    if (RouteMessage(Msg.Message, Msg)) return;
  }
  DefWndProc(Msg);
}

void TWindowsObject::DefWndProc(TMessage& Msg) { Msg.Result = 0; }
bool TWindowsObject::RouteMessage(UINT, TMessage&) { return false; }

TWindow::TWindow(TWindowsObject* AParent, const char* ATitle, TModule* AModule)
    : TWindowsObject(AParent, AModule),
      Attr{WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr} {
  Title = ATitle;
}

TWindow::~TWindow() = default;

BOOL TWindow::AssignMenu(const char* MenuName) {
  Attr.Menu = MenuName;
  return TRUE;
}

const char* TWindow::GetClassName() { return "TWindow"; }

void TWindow::GetWindowClass(WNDCLASS& AWndClass) {
  AWndClass = WNDCLASS{};
  AWndClass.style = CS_HREDRAW | CS_VREDRAW;
  TModule* module = GetModule();
  AWndClass.hInstance = module ? module->hInstance : nullptr;
  AWndClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  AWndClass.lpszClassName = GetClassName();
}

void TWindow::Paint(HDC, PAINTSTRUCT&) {}

BOOL TWindow::Create() {
  if (HWindow) return TRUE;
  WNDCLASS windowClass{};
  GetWindowClass(windowClass);
  // The menu is the class's module's; a menu name the module does not
  // have gives a window without a menu.
  const MenuTemplate* menu = Attr.Menu ? FindMenuTemplate(windowClass.hInstance, Attr.Menu) : nullptr;
  int outerWidth = Attr.W;
  int outerHeight = Attr.H;
  if (outerWidth == CW_USEDEFAULT) {
    outerWidth = DefaultWindowWidth;
    outerHeight = DefaultWindowHeight;
  }
  const ClientSize client = ClientSizeFor(Attr.Style, outerWidth, outerHeight, menu != nullptr);
  const platform_window::WindowSpec spec{
      Title,         Attr.Style, Attr.X,         Attr.Y, client.Width, client.Height, menu,
      windowClass.hIcon, windowClass.hCursor};
  HWindow = platform_window::CreateWindowHandle(this, spec);
  if (!HWindow) return FALSE;
  SetupWindow();
  return TRUE;
}

void TWindow::DefWndProc(TMessage& Msg) {
  Msg.Result = 0;
  switch (Msg.Message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      paint.hdc = platform_gdi::AcquireContext(HDC__::Kind::Paint, HWindow,
                                               platform_window::TakeInvalid(HWindow));
      paint.fErase = FALSE;
      const QRect& clip = paint.hdc->clip;
      paint.rcPaint = RECT{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1};
      Paint(paint.hdc, paint);
      platform_gdi::ReleaseContext(paint.hdc);
      platform_window::FlushDrawn(HWindow);
      break;
    }
    case WM_CLOSE:
      CloseWindow();
      break;
    default:
      break;
  }
}
