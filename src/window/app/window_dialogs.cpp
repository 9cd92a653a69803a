// The window's dialogs and the input buffer they work on.
#include "window/app/window_dialogs.h"

#include <array>
#include <cstring>

#include "platform/dialogs.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"

namespace {

// 99 spaces and a NUL.
constexpr std::array<char, 100> SpacesText = [] {
  std::array<char, 100> text{};
  text.fill(' ');
  text.back() = '\0';
  return text;
}();

}  // namespace

// An empty text, then 98 spaces and a second NUL.
void TTarnwickWindow::ClearInputText() {
  std::strcpy(FileInputText, SpacesText.data());
  std::strcpy(FileInputText, "");
}

int ExecWindowDialog(TTarnwickWindow& window, TWindowsObject* dialog) {
  TModule* module = window.GetModule();
  if (module == nullptr) {
    delete dialog;
    return IDCANCEL;
  }
  return module->ExecDialog(dialog);
}

int AskForText(TTarnwickWindow& window, const char* caption, const char* prompt) {
  return ExecWindowDialog(window, new TInputDialog(&window, caption, prompt, FileInputText, InputTextSize));
}
