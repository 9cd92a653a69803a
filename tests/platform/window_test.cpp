// Windows made from their attributes, the application's run of its main
// window, and timers.
#include <gtest/gtest.h>

#include <chrono>

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/entry.h"
#include "platform/framework.h"
#include "platform/user.h"
#include "qt/window_frame.h"
#include "qt/window_handle.h"
#include "support/scripted_user.h"
#include "support/window_driver.h"

namespace {

// Each expected size starts from 409 x 426 outer and takes off what the style draws: 2 from each
// dimension for a border, 20 from the height for a caption and 18 for a menu bar. A caption with a
// menu therefore leaves 407 x 386, and a plain WS_POPUP keeps the whole size. WS_OVERLAPPEDWINDOW
// has to come out the same as WS_CAPTION, so its wider set of style bits must cost nothing more.
TEST(WindowFrame, TheClientAreaIsTheOuterSizeLessTheFrameCaptionAndMenuBar) {
  struct Case {
    DWORD style;
    bool hasMenu;
    int width;
    int height;
  };
  const Case cases[] = {
      {WS_CAPTION, true, 409 - 2, 426 - 2 - 20 - 18},          {WS_CAPTION, false, 409 - 2, 426 - 2 - 20},
      {WS_OVERLAPPEDWINDOW, true, 409 - 2, 426 - 2 - 20 - 18}, {WS_POPUP, false, 409, 426},
      {WS_POPUP | WS_BORDER, false, 409 - 2, 426 - 2},
  };
  for (const Case& c : cases) {
    const ClientSize size = ClientSizeFor(c.style, 409, 426, c.hasMenu);
    EXPECT_EQ(size.Width, c.width) << std::hex << c.style << " menu " << c.hasMenu;
    EXPECT_EQ(size.Height, c.height) << std::hex << c.style << " menu " << c.hasMenu;
  }
}

// Creates `window` as the program's main window is made: 409 x 426 pixels
// overall, a caption and nothing else.
void CreateCaptionOnly(TWindow& window) {
  window.Attr.W = 409;
  window.Attr.H = 426;
  window.Attr.Style = WS_CAPTION;
  support::CreateWindowFor(window);
}

TEST(WindowFrame, ACaptionOnlyWindowIsMadeAtItsClientSizeAndCannotBeResized) {
  TWindow window(nullptr, "Frame");
  CreateCaptionOnly(window);
  ASSERT_NE(window.HWindow, nullptr);
  // 407 is 409 - 2 and 404 is 426 - 2 - 20: the caption counts, and there is no menu bar to take
  // off.
  EXPECT_EQ(support::ReadSurface(window).width, 407);
  EXPECT_EQ(support::ReadSurface(window).height, 404);

  QWidget* top = TopLevelWidgetOf(window.HWindow);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->size(), QSize(407, 404));
  // Equal minimum and maximum sizes are how Qt pins a widget to one size.
  EXPECT_EQ(top->minimumSize(), top->maximumSize());
  EXPECT_EQ(top->windowTitle(), QString("Frame"));
  const Qt::WindowFlags flags = top->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  // The mask is non-zero if even one of these hints is set, so a single stray button fails the
  // check.
  EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
}

// A window manager's menu, a tool or a compositor may put a window into
// full screen or maximise it; a window of one size leaves that state again
// at once, at its size, and keeps any other state.
TEST(WindowFrame, AFixedSizeWindowLeavesAFullScreenOrMaximisedStatePutOnIt) {
  TWindow window(nullptr, "Frame");
  CreateCaptionOnly(window);
  QWidget* top = TopLevelWidgetOf(window.HWindow);
  ASSERT_NE(top, nullptr);
  top->show();
  const QSize size = top->size();
  // Serves as a case to put on the window and as the mask that tells whether either state is still
  // there.
  const Qt::WindowStates larger = Qt::WindowMaximized | Qt::WindowFullScreen;
  struct Case {
    Qt::WindowStates put;
    Qt::WindowStates left;
  };
  const Case cases[] = {
      {Qt::WindowFullScreen, Qt::WindowNoState},
      {Qt::WindowMaximized, Qt::WindowNoState},
      {larger, Qt::WindowNoState},
      {Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMinimized},
  };
  for (const Case& c : cases) {
    top->setWindowState(c.put);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The window may leave the state only while events are handled, so the loop pumps them until
    // both bits are gone. After five seconds it gives up, and the expectations below report the
    // state that stayed.
    while ((top->windowState() & larger) && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The whole state is compared, not just the two larger bits: minimised and maximised together
    // must come back as minimised.
    EXPECT_EQ(top->windowState(), c.left) << c.put;
    EXPECT_EQ(top->size(), size) << c.put;
  }
}

TEST(WindowFrame, AWindowThatWouldNotFitOnTheScreenIsMovedOntoItTitleBarFirst) {
  // The usable area runs from 0 to 800 across and from 30 to 600 down. A 400 x 300 frame at (600,
  // 400) is pulled back to 800 - 400 = 400 and 600 - 300 = 300. A frame 640 high would need y =
  // -40 to end at the bottom edge, so the top limit of 30 has to win over the bottom one.
  const QRect screen(0, 30, 800, 570);  // a panel along the top
  struct Case {
    QRect frame;
    QPoint placed;
  };
  const Case cases[] = {
      {QRect(100, 100, 400, 300), QPoint(100, 100)},  // fits: stays
      {QRect(0, 30, 800, 570), QPoint(0, 30)},        // fits exactly
      {QRect(600, 400, 400, 300), QPoint(400, 300)},  // beyond the right and bottom edges
      {QRect(-50, 0, 400, 300), QPoint(0, 30)},       // beyond the left edge, under the panel
      {QRect(80, 56, 668, 640), QPoint(80, 30)},      // taller than the screen: at its top
      {QRect(300, 200, 828, 850), QPoint(0, 30)},     // larger both ways: at the top-left corner
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceOnScreen(c.frame, screen), c.placed)
        << c.frame.x() << "," << c.frame.y() << " " << c.frame.width() << "x" << c.frame.height();
  }
}

// A dialog is placed from its owner; one that would come up across the
// screen's edge comes up on the screen instead, as the window system shows
// it.
TEST(WindowFrame, ADialogPlacedAcrossTheScreensEdgeIsShownOnTheScreen) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QDialog dialog;
  dialog.setFixedSize(300, 200);
  OfferFrame(dialog, FrameOffer{true, true, false, false});
  // Only about 100 pixels of the 300 width and 50 of the 200 height would fit here, so the dialog
  // passes only if showing it moves it.
  dialog.move(available.right() - 100, available.bottom() - 50);
  dialog.show();
  EXPECT_TRUE(available.contains(dialog.frameGeometry())) << dialog.x() << "," << dialog.y();
  EXPECT_EQ(dialog.size(), QSize(300, 200));
}

TEST(WindowFrame, ClosingAWindowDestroysItAndStopsItsTimers) {
  class Closing : public TWindow {
   public:
    Closing() : TWindow(nullptr, "Closing") {}
    int destroyed = 0;
    void DefWndProc(TMessage& Msg) override {
      if (Msg.Message == WM_DESTROY) ++destroyed;
      TWindow::DefWndProc(Msg);
    }
  } window;
  support::CreateWindowFor(window);
  // CloseWindow sets HWindow to null, so the old handle is kept for the lookups after it.
  HWND handle = window.HWindow;
  ASSERT_NE(SetTimer(handle, 1, 10, nullptr), 0u);
  window.CloseWindow();
  EXPECT_EQ(window.HWindow, nullptr);
  EXPECT_EQ(window.destroyed, 1);
  EXPECT_EQ(TopLevelWidgetOf(handle), nullptr);
  // The timer was set successfully above, so a false result means that closing the window already
  // removed it.
  EXPECT_FALSE(KillTimer(handle, 1));
}

// Counts what the framework does with the main window; closes it on the
// third tick.
struct Lifecycle {
  // The record lives outside the window because the window is deleted before Run returns, while
  // the test reads the counts afterwards.
  int setUp = 0;
  int ticks = 0;
  // Starts as true so that the test passes only if SetupWindow really ran and stored false.
  bool shownAtSetUp = true;
  bool destroyedBeforeRunReturned = false;
  // The test sets this just before Run and clears it just after, which lets the window's
  // destructor tell whether it runs inside Run.
  bool running = false;
};

class MainWindow : public TWindow {
 public:
  explicit MainWindow(Lifecycle& log) : TWindow(nullptr, "Main"), log(log) {
    Attr.W = 300;
    Attr.H = 200;
  }
  ~MainWindow() override { log.destroyedBeforeRunReturned = log.running; }
  void SetupWindow() override {
    ++log.setUp;
    log.shownAtSetUp = TopLevelWidgetOf(HWindow)->isVisible();
    SetTimer(HWindow, 1, 5, nullptr);
  }
  void DefWndProc(TMessage& Msg) override {
    // The counter moves only on WM_TIMER, as && stops at the first false part, and == 3 closes the
    // window once. The base call below still uses this object, so CloseWindow must leave the
    // deletion for later.
    if (Msg.Message == WM_TIMER && ++log.ticks == 3) CloseWindow();
    TWindow::DefWndProc(Msg);
  }
  Lifecycle& log;
};

class TestApp : public TApplication {
 public:
  explicit TestApp(Lifecycle& log)
      : TApplication("Test", ProgramInstance(), nullptr, "", SW_SHOWNORMAL), log(log) {}
  // The leading :: is needed because inside this class the plain name means the inherited member.
  // The test never deletes the window; it expects the application to do so and to reset the
  // pointer.
  void InitMainWindow() override { MainWindow = new ::MainWindow(log); }
  Lifecycle& log;
};

TEST(Application, RunSetsUpAndShowsTheMainWindowAndReturnsOnceItIsClosedAndDeleted) {
  Lifecycle log;
  TestApp app(log);
  // A stuck loop fails the test instead of hanging it.
  QTimer::singleShot(5000, [] { std::abort(); });
  log.running = true;
  app.Run();
  log.running = false;
  EXPECT_EQ(log.setUp, 1);
  EXPECT_FALSE(log.shownAtSetUp) << "SetupWindow runs before the window is shown";
  EXPECT_EQ(log.ticks, 3);
  EXPECT_TRUE(log.destroyedBeforeRunReturned);
  EXPECT_EQ(app.MainWindow, nullptr);
  EXPECT_EQ(app.Status, 0);
}

TEST(Application, WithoutAMainWindowRunSaysSoUnderTheApplicationsNameAndFails) {
  support::ScriptedUser user;
  // The answer is lined up before Run because the message box is modal and opens inside it.
  user.PressOk();
  TApplication app("Lexmora", ProgramInstance(), nullptr, "", SW_SHOWNORMAL);
  app.Run();
  EXPECT_NE(app.Status, 0);
  // An assertion rather than an expectation, since the lines below read the first entry.
  ASSERT_EQ(user.Log().size(), 1u);
  EXPECT_EQ(user.Log()[0].kind, support::ModalKind::MessageBox);
  EXPECT_EQ(user.Log()[0].caption, "Lexmora");
  EXPECT_TRUE(user.Log()[0].exclamation);
}

TEST(Application, MovingAndActivatingTheMainWindowTellIt) {
  class Watched : public TWindow {
   public:
    Watched() : TWindow(nullptr, "Watched") {}
    std::vector<std::pair<UINT, WPARAM>> heard;
    void DefWndProc(TMessage& Msg) override {
      if (Msg.Message == WM_MOVE || Msg.Message == WM_ACTIVATE) {
        heard.emplace_back(Msg.Message, Msg.WParam);
      }
      TWindow::DefWndProc(Msg);
    }
  } window;
  support::CreateWindowFor(window);
  QWidget* top = TopLevelWidgetOf(window.HWindow);
  top->show();
  top->activateWindow();
  QCoreApplication::processEvents();
  // Creating, showing and activating the window may send the same messages, so these are handled
  // and dropped before the part under test.
  window.heard.clear();
  top->move(top->pos() + QPoint(30, 20));
  QCoreApplication::processEvents();
  QWidget other;
  other.show();
  // Activating a second window is what takes the activation away from the watched one.
  other.activateWindow();
  QCoreApplication::processEvents();
  const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_MOVE, 0}, {WM_ACTIVATE, WA_INACTIVE}};
  // Comparing the whole list also checks the order and that neither message arrives twice.
  EXPECT_EQ(window.heard, expected);
}

TEST(Cursors, TheWaitCursorOverridesEveryWindowUntilTheArrowIsSetAgain) {
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_NE(wait, nullptr);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, "Pointer"), nullptr);
  EXPECT_EQ(SetCursor(wait), arrow);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Qt keeps override cursors on a stack. Setting the wait cursor twice must not push a second
  // one, or the single arrow below would leave one behind and the last check would fail.
  EXPECT_EQ(SetCursor(wait), wait);
  EXPECT_EQ(SetCursor(arrow), wait);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Timers, TicksKeepArrivingInsideAModalDialog) {
  class Ticking : public TWindow {
   public:
    Ticking() : TWindow(nullptr, "Ticking") {}
    QDialog* dialog = nullptr;
    int ticksInDialog = 0;
    void DefWndProc(TMessage& Msg) override {
      // Ticks that come before the dialog pointer is set are not counted, because the increment is
      // the last condition.
      if (Msg.Message == WM_TIMER && Msg.WParam == 7 && dialog && ++ticksInDialog == 4) {
        dialog->accept();
      }
      TWindow::DefWndProc(Msg);
    }
  } window;
  support::CreateWindowFor(window);
  ASSERT_EQ(SetTimer(window.HWindow, 7, 10, nullptr), 7u);

  QDialog dialog;
  window.dialog = &dialog;
  QTimer::singleShot(5000, &dialog, &QDialog::reject);  // bounds the test
  // exec runs its own event loop, so Accepted can only come from the fourth tick arriving inside
  // it; without ticks the five-second timer rejects the dialog.
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(window.ticksInDialog, 4);
}

TEST(Timers, SettingATimerAgainRestartsItAndKillingItStopsIt) {
  TWindow window(nullptr, "Timers");
  support::CreateWindowFor(window);
  EXPECT_EQ(SetTimer(window.HWindow, 1, 1000, nullptr), 1u);
  EXPECT_EQ(SetTimer(window.HWindow, 1, 60, nullptr), 1u);
  // A second SetTimer with the same id on the same window replaces the first instead of adding
  // one, so a single entry remains.
  EXPECT_EQ(window.HWindow->Timers().size(), 1u);
  EXPECT_TRUE(KillTimer(window.HWindow, 1));
  EXPECT_FALSE(KillTimer(window.HWindow, 1));
  // Without a window the call returns 0, although an id is given.
  EXPECT_EQ(SetTimer(nullptr, 1, 60, nullptr), 0u);
}

}  // namespace
