// The main window: the one window of the program.  Its members are defined
// where their behaviour belongs: the card commands in cardfile/ and cards/,
// the bar's handlers in buttonbar/, Paint in paint/, the rest in app/.
#pragma once

#include "platform/framework.h"
#include "window/app/bitmap_members.h"

class Bitmap;

// Below this figure start-up warns that memory is short.
constexpr DWORD LowMemoryLimit = 16u * 1024u * 1024u;

class TTarnwickWindow : public TWindow {
 public:
  TTarnwickWindow(TWindowsObject* AParent, const char* ATitle);
  ~TTarnwickWindow() override;

  // The file dialogs' transfer buffer.
  char FileName[80] = {};

#define LEXMORA_BITMAP_MEMBER(member, resource) Bitmap* member = nullptr;
  LEXMORA_BITMAPS(LEXMORA_BITMAP_MEMBER)
#undef LEXMORA_BITMAP_MEMBER

  // Operations the window adds, in the order of their slots.
  virtual void TestForTrueWindowCoordinates();
  virtual void Search();
  virtual void Add();
  virtual void Flip();
  virtual void ClearInputText();
  virtual int SearchString();
  virtual void EditCard();
  virtual void DeleteCard();
  virtual void ShuffleCards();

  // Framework operations it overrides.
  void SetupWindow() override;
  const char* GetClassName() override;
  void GetWindowClass(WNDCLASS& AWndClass) override;
  void Paint(HDC PaintDC, PAINTSTRUCT& PaintInfo) override;

  // Message handlers.
  void WMLButtonDown(TMessage& Msg);
  void WMLButtonUp(TMessage& Msg);
  void WMRButtonDown(TMessage& Msg);
  void WMMove(TMessage& Msg);
  void WMTimer(TMessage& Msg);
  void WMKeyDown(TMessage& Msg);
  void WMMouseMove(TMessage& Msg);
  void WMInitMenuPopup(TMessage& Msg);
  void WMActivate(TMessage& Msg);

  // Menu command handlers.
  void CMFileNew(TMessage& Msg);
  void CMFileOpen(TMessage& Msg);
  void CMMyExit(TMessage& Msg);
  void CMHelp(TMessage& Msg);
  void CMAbout(TMessage& Msg);
  void CMCardAdd(TMessage& Msg);
  void CMCardSearch(TMessage& Msg);
  void CMSwitch(TMessage& Msg);
  void CMEdit(TMessage& Msg);
  void CMDeleteCard(TMessage& Msg);
  void CMShuffleCard(TMessage& Msg);

  static const TResponseEntry<TTarnwickWindow> ResponseTable[20];

 protected:
  bool RouteMessage(UINT key, TMessage& Msg) override;
};

// The main window's handle, the owner of message boxes shown by code that
// has no window at hand; 0 while there is none.
HWND MainWindowHandle();
