#include "qt/fonts_read_ahead.h"

#include <QFontDatabase>
#include <QStringList>
#include <system_error>

FontsReadAhead::FontsReadAhead() {
  try {
    // Asking for the families reads the whole database.
    reader_ = std::thread([] { QFontDatabase::families(); });
  } catch (const std::system_error&) {
    // No thread to be had: Qt reads the database when a font is first used.
  }
}

FontsReadAhead::~FontsReadAhead() {
  if (reader_.joinable()) reader_.join();
}
