// Inside the layer: the font database read ahead, on a thread of its own.
//
// Reading it (fontconfig's configuration files and an entry for every font
// installed) is the longest single step between the process's start and
// its first paint, and the window needs it only when it first measures a
// font, once its bitmaps are loaded and its menus built.  Read on a thread
// meanwhile, it is ready, or nearly, by then: the first use of a font waits
// for the rest in Qt's own lock and finds the database as a reading on the
// GUI thread would have left it.
#pragma once

#include <thread>

class FontsReadAhead {
 public:
  // Starts the reading; the GUI application is made.  Where no thread can
  // be had, reads nothing: the database is then read as Qt reads it, when
  // a font is first used.
  FontsReadAhead();
  // Waits for the reading to end.
  ~FontsReadAhead();
  FontsReadAhead(const FontsReadAhead&) = delete;
  FontsReadAhead& operator=(const FontsReadAhead&) = delete;

 private:
  std::thread reader_;
};
