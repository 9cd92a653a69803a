// The main window with its card commands and its closing replaced by
// recorders.  Each recorder ends as the real command does, by setting its
// button's counter back to 1.
#pragma once

#include <string>
#include <vector>

#include "platform/testing.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/buttonbar/button_bar.h"

namespace support {

struct QuietStart {
  // Enough memory that start-up shows no warning.
  QuietStart() { platform_testing::SetFreeSpace(64u * 1024u * 1024u); }
};

class RecordingWindow : private QuietStart, public TTarnwickWindow {
 public:
  RecordingWindow() : TTarnwickWindow(nullptr, "Lexmora") {}

  void Add() override { Ran("Add", test); }
  void ShuffleCards() override { Ran("ShuffleCards", shuffle); }
  void Search() override { Ran("Search", search); }
  void Flip() override { Ran("Flip", flip); }
  void EditCard() override { Ran("EditCard", edit); }
  void DeleteCard() override { Ran("DeleteCard", deletecard); }
  void CloseWindow() override { Ran("CloseWindow", myexit); }

  std::vector<std::string> ran;

 private:
  void Ran(const char* what, std::int16_t& counter) {
    ran.emplace_back(what);
    counter = 1;
  }
};

}  // namespace support
