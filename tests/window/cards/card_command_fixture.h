// A main window object (never created on screen) with a scripted user and
// a scratch directory, for driving the card commands.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/entry.h"
#include "platform/framework.h"
#include "platform/testing.h"
#include "support/card_fixtures.h"
#include "support/scripted_user.h"
#include "window/app/globals.h"
#include "window/app/tarnwick_window.h"
#include "window/buttonbar/button_bar.h"
#include "window/cardfile/card_access.h"
#include "window/cardfile/card_file.h"

namespace support {

class CardCommandTest : public ::testing::Test {
 protected:
  // Writes `bytes` as the card file `name` and makes it current, as Load
  // File leaves it: side 1 of card `card`.
  std::string LoadDeck(const std::string& name, const std::string& bytes, int card = 0, int shownSide = 0) {
    std::string path = dir_ / name;
    WriteFileBytes(path, bytes);
    std::strcpy(ProtectedFileName, path.c_str());
    loaded = 1;
    placeseek = static_cast<std::int16_t>(card);
    side = 0;
    std::size_t at = static_cast<std::size_t>(card) * 190;
    if (bytes.size() >= at + 190) {
      std::memcpy(Word, bytes.data() + at, 95);
      std::memcpy(Meaning, bytes.data() + at + 95, 95);
    } else {
      Word[0] = '\0';
      Meaning[0] = '\0';
    }
    if (shownSide == 1) {
      side = 1;
      TurnTextsOver();
    }
    return path;
  }

  // The view's texts and place, for comparing before and after a command.
  struct View {
    std::string word, meaning, file;
    int card, shownSide, isLoaded;
    bool operator==(const View&) const = default;
  };
  static View Snapshot() {
    return {std::string(Word, sizeof Word),
            std::string(Meaning, sizeof Meaning),
            ProtectedFileName,
            placeseek,
            side,
            loaded};
  }

  // The window warns at start-up when memory is short; these tests do not
  // want that message.
  struct PlentyOfMemory {
    PlentyOfMemory() { platform_testing::SetFreeSpace(1u << 30); }
  };

  ScratchDirectory dir_;
  PlentyOfMemory memory_;
  TApplication app_{"Lexmora", ProgramInstance(), nullptr, "", 1};
  ScriptedUser user_;
  TTarnwickWindow window_{nullptr, "Lexmora"};
};

// The message box the window shows with an exclamation icon and OK.
inline void ExpectMessage(const ModalRecord& record, const std::string& text, const std::string& caption) {
  EXPECT_EQ(record.kind, ModalKind::MessageBox);
  EXPECT_EQ(record.text, text);
  EXPECT_EQ(record.caption, caption);
  EXPECT_TRUE(record.exclamation);
}

inline void ExpectPrompt(const ModalRecord& record, const std::string& caption, const std::string& prompt,
                         const std::string& initial) {
  EXPECT_EQ(record.kind, ModalKind::InputDialog);
  EXPECT_EQ(record.caption, caption);
  EXPECT_EQ(record.text, prompt);
  EXPECT_EQ(record.initial, initial);
}

}  // namespace support
