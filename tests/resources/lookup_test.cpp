// The program asks for its resources by their mixed-case names; they are
// stored under upper-case names and found without regard to case.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "artwork/bitmap_list.h"
#include "platform/entry.h"
#include "platform/gdi.h"
#include "platform/resource.h"
#include "platform/user.h"

namespace {

// Returns a copy of the name with each character passed through toupper or tolower. The tests feed
// such variants to the resource lookups: bitmaps must load with the right size and depth in each
// spelling, and icons, the menu and the dialog templates must be found.
std::string Cased(std::string name, int (*change)(int)) {
  // The cast matters because the C case functions are undefined for negative values, which a plain
  // char can hold.
  for (char& c : name) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return name;
}

TEST(ResourceNames, EveryBitmapIsFoundInUpperLowerAndMixedCase) {
  for (const artwork::BitmapEntry& entry : artwork::AllBitmaps()) {
    // Two bitmaps have sizes of their own; the rest must all be 19 by 17.
    const int width = entry.Name == "Background_BMP" ? 409 : entry.Name == "Titlebar_BMP" ? 420 : 19;
    const int height = entry.Name == "Background_BMP" ? 409 : entry.Name == "Titlebar_BMP" ? 21 : 17;
    for (const std::string& name : {entry.Name, Cased(entry.Name, ::toupper), Cased(entry.Name, ::tolower)}) {
      SCOPED_TRACE(name);
      HBITMAP bitmap = LoadBitmap(nullptr, name.c_str());
      ASSERT_NE(bitmap, nullptr);
      BITMAP info{};
      EXPECT_GT(GetObject(bitmap, sizeof info, &info), 0);
      EXPECT_EQ(info.bmWidth, width);
      EXPECT_EQ(info.bmHeight, height);
      EXPECT_EQ(info.bmBitsPixel, entry.Name == "Background_BMP" ? 4 : 8);
      DeleteObject(bitmap);
    }
  }
  // A name that is not in the list must give null, not some other bitmap.
  EXPECT_EQ(LoadBitmap(nullptr, "Test5_BMP"), nullptr);
}

TEST(ResourceNames, IconsMenuAndTemplatesAreFoundWhateverTheCase) {
  for (const char* name : {"Lexmoras", "LEXMORAS", "lexmoras", "LoneCard", "SmallScreen"})
    EXPECT_NE(LoadIcon(nullptr, name), nullptr) << name;
  for (const char* name : {"Main", "MAIN", "main"})
    EXPECT_NE(FindMenuTemplate(ProgramInstance(), name), nullptr) << name;
  for (const char* name : {"ABOUT", "About", "about"})
    EXPECT_NE(FindDialogTemplate(ProgramInstance(), name), nullptr) << name;
  // These templates are looked up by number, so letter case plays no part.
  for (int number : {32512, 32513, 32514})
    EXPECT_NE(FindDialogTemplate(ProgramInstance(), MakeIntResource(number)), nullptr) << number;
}

}  // namespace
