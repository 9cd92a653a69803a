// Window timers: WM_TIMER to the window every period until killed.  They
// are Qt timers of the client widget, so they keep firing inside the nested
// loops of modal dialogs and message boxes.
#include <algorithm>

#include "platform/user.h"
#include "qt/window_handle.h"
#include "qt/window_widget.h"

UINT SetTimer(HWND window, UINT id, UINT elapse, TIMERPROC callback) {
  if (!platform_window::IsLiveWindow(window)) return 0;
  KillTimer(window, id);  // setting a timer again restarts it with the new period
  const int period = static_cast<int>(std::clamp<UINT>(elapse, 1, 0x7FFFFFFF));
  const int qtTimerId = window->client->startTimer(period, Qt::PreciseTimer);
  if (qtTimerId == 0) return 0;
  window->timers.push_back(WindowTimer{id, qtTimerId, callback});
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND window, UINT id) {
  if (!platform_window::IsLiveWindow(window)) return FALSE;
  auto& timers = window->timers;
  auto found = std::find_if(timers.begin(), timers.end(),
                            [id](const WindowTimer& timer) { return timer.id == id; });
  if (found == timers.end()) return FALSE;
  window->client->killTimer(found->qtTimerId);
  timers.erase(found);
  return TRUE;
}
