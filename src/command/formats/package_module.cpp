// The package formats' module: the one entry point the command looks up
// when it loads it.
#include "command/formats/packages.h"

extern "C" __attribute__((visibility("default"))) const cardformats::PackageFormats* LexmoraPackageFormats() {
  static const cardformats::PackageFormats formats = {
      cardformats::IdentifyPackage, cardformats::ReadAnkiPackage, cardformats::ReadMnemosyneCards,
      cardformats::WriteAnkiPackage, cardformats::WriteMnemosyneCards};
  return &formats;
}
