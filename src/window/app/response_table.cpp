// Which handler each window message and menu command reaches.  Everything
// not listed goes to the framework's default handling, the paint request
// included.
#include "window/app/command_ids.h"
#include "window/app/tarnwick_window.h"

using W = TTarnwickWindow;

// Window messages are keyed from WM_FIRST and menu commands from CM_FIRST: CM_SWITCH, 303, is
// entered as CM_FIRST + 303 and reaches CMSwitch, which calls Flip. The nine messages and eleven
// commands fill the 20 places exactly, and the class declaration repeats that extent, so a new
// entry means changing both.
const TResponseEntry<W> TTarnwickWindow::ResponseTable[20] = {
    {WM_FIRST + WM_LBUTTONDOWN, &W::WMLButtonDown},
    {WM_FIRST + WM_LBUTTONUP, &W::WMLButtonUp},
    {WM_FIRST + WM_RBUTTONDOWN, &W::WMRButtonDown},
    {WM_FIRST + WM_MOVE, &W::WMMove},
    {WM_FIRST + WM_TIMER, &W::WMTimer},
    {WM_FIRST + WM_KEYDOWN, &W::WMKeyDown},
    {WM_FIRST + WM_MOUSEMOVE, &W::WMMouseMove},
    {WM_FIRST + WM_INITMENUPOPUP, &W::WMInitMenuPopup},
    {WM_FIRST + WM_ACTIVATE, &W::WMActivate},
    {CM_FIRST + CM_FILENEW, &W::CMFileNew},
    {CM_FIRST + CM_FILEOPEN, &W::CMFileOpen},
    {CM_FIRST + CM_MYEXIT, &W::CMMyExit},
    {CM_FIRST + CM_HELP, &W::CMHelp},
    {CM_FIRST + CM_ABOUT, &W::CMAbout},
    {CM_FIRST + CM_CARDADD, &W::CMCardAdd},
    {CM_FIRST + CM_CARDSEARCH, &W::CMCardSearch},
    {CM_FIRST + CM_SWITCH, &W::CMSwitch},
    {CM_FIRST + CM_EDIT, &W::CMEdit},
    {CM_FIRST + CM_DELETECARD, &W::CMDeleteCard},
    {CM_FIRST + CM_SHUFFLECARD, &W::CMShuffleCard},
};

// Looks the key up in this class's own table and hands the result back unchanged.
bool TTarnwickWindow::RouteMessage(UINT key, TMessage& Msg) {
  return RouteThrough(*this, ResponseTable, key, Msg);
}
