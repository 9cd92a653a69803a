// The window's 125 bitmaps, one table per group.  Each entry is
// X(member, "resource name"): a numbered frame is its group, its number and
// "_BMP" ("Exit1_BMP"), a down frame its group and "Down_BMP".
//
// LEXMORA_BITMAPS lists them in declaration order (the order they are
// released in); LEXMORA_BITMAPS_IN_LOAD_ORDER in the order the window loads
// them, which has the Add group before the Search group.
#pragma once

#define LEXMORA_FRAME(X, group, n) X(group##n, #group #n "_BMP")
#define LEXMORA_FRAMES_1(X, g) LEXMORA_FRAME(X, g, 1)
#define LEXMORA_FRAMES_2(X, g) LEXMORA_FRAMES_1(X, g) LEXMORA_FRAME(X, g, 2)
#define LEXMORA_FRAMES_3(X, g) LEXMORA_FRAMES_2(X, g) LEXMORA_FRAME(X, g, 3)
#define LEXMORA_FRAMES_4(X, g) LEXMORA_FRAMES_3(X, g) LEXMORA_FRAME(X, g, 4)
#define LEXMORA_FRAMES_5(X, g) LEXMORA_FRAMES_4(X, g) LEXMORA_FRAME(X, g, 5)
#define LEXMORA_FRAMES_6(X, g) LEXMORA_FRAMES_5(X, g) LEXMORA_FRAME(X, g, 6)
#define LEXMORA_FRAMES_7(X, g) LEXMORA_FRAMES_6(X, g) LEXMORA_FRAME(X, g, 7)
#define LEXMORA_FRAMES_8(X, g) LEXMORA_FRAMES_7(X, g) LEXMORA_FRAME(X, g, 8)
#define LEXMORA_FRAMES_9(X, g) LEXMORA_FRAMES_8(X, g) LEXMORA_FRAME(X, g, 9)
#define LEXMORA_FRAMES_10(X, g) LEXMORA_FRAMES_9(X, g) LEXMORA_FRAME(X, g, 10)
#define LEXMORA_FRAMES_11(X, g) LEXMORA_FRAMES_10(X, g) LEXMORA_FRAME(X, g, 11)
#define LEXMORA_FRAMES_12(X, g) LEXMORA_FRAMES_11(X, g) LEXMORA_FRAME(X, g, 12)
#define LEXMORA_FRAMES_13(X, g) LEXMORA_FRAMES_12(X, g) LEXMORA_FRAME(X, g, 13)
#define LEXMORA_FRAMES_14(X, g) LEXMORA_FRAMES_13(X, g) LEXMORA_FRAME(X, g, 14)
#define LEXMORA_FRAMES_15(X, g) LEXMORA_FRAMES_14(X, g) LEXMORA_FRAME(X, g, 15)
#define LEXMORA_FRAMES_16(X, g) LEXMORA_FRAMES_15(X, g) LEXMORA_FRAME(X, g, 16)
#define LEXMORA_FRAMES_17(X, g) LEXMORA_FRAMES_16(X, g) LEXMORA_FRAME(X, g, 17)
#define LEXMORA_FRAMES_18(X, g) LEXMORA_FRAMES_17(X, g) LEXMORA_FRAME(X, g, 18)
#define LEXMORA_FRAMES_19(X, g) LEXMORA_FRAMES_18(X, g) LEXMORA_FRAME(X, g, 19)
#define LEXMORA_FRAMES_20(X, g) LEXMORA_FRAMES_19(X, g) LEXMORA_FRAME(X, g, 20)
#define LEXMORA_FRAMES_21(X, g) LEXMORA_FRAMES_20(X, g) LEXMORA_FRAME(X, g, 21)
#define LEXMORA_FRAMES_22(X, g) LEXMORA_FRAMES_21(X, g) LEXMORA_FRAME(X, g, 22)
#define LEXMORA_FRAMES_23(X, g) LEXMORA_FRAMES_22(X, g) LEXMORA_FRAME(X, g, 23)
#define LEXMORA_FRAMES_24(X, g) LEXMORA_FRAMES_23(X, g) LEXMORA_FRAME(X, g, 24)
#define LEXMORA_FRAMES_25(X, g) LEXMORA_FRAMES_24(X, g) LEXMORA_FRAME(X, g, 25)
#define LEXMORA_FRAMES_26(X, g) LEXMORA_FRAMES_25(X, g) LEXMORA_FRAME(X, g, 26)
#define LEXMORA_FRAMES_27(X, g) LEXMORA_FRAMES_26(X, g) LEXMORA_FRAME(X, g, 27)
#define LEXMORA_FRAMES_28(X, g) LEXMORA_FRAMES_27(X, g) LEXMORA_FRAME(X, g, 28)
#define LEXMORA_FRAMES_29(X, g) LEXMORA_FRAMES_28(X, g) LEXMORA_FRAME(X, g, 29)
#define LEXMORA_FRAMES_30(X, g) LEXMORA_FRAMES_29(X, g) LEXMORA_FRAME(X, g, 30)
#define LEXMORA_FRAMES_31(X, g) LEXMORA_FRAMES_30(X, g) LEXMORA_FRAME(X, g, 31)

// A button group: its numbered frames 1 to count, then its down frame.
#define LEXMORA_GROUP(X, group, count) LEXMORA_FRAMES_##count(X, group) X(group##Down, #group "Down_BMP")

// The seven button groups, each with the number of its numbered frames.
#define LEXMORA_EXIT_BITMAPS(X) LEXMORA_GROUP(X, Exit, 31)
#define LEXMORA_SHUFFLE_BITMAPS(X) LEXMORA_GROUP(X, Shuffle, 11)
#define LEXMORA_SEARCH_BITMAPS(X) LEXMORA_GROUP(X, Search, 6)
#define LEXMORA_TEST_BITMAPS(X) LEXMORA_GROUP(X, Test, 4)
#define LEXMORA_FLIP_BITMAPS(X) LEXMORA_GROUP(X, Flip, 13)
#define LEXMORA_EDIT_BITMAPS(X) LEXMORA_GROUP(X, Edit, 27)
#define LEXMORA_DELETE_BITMAPS(X) LEXMORA_GROUP(X, Delete, 24)

#define LEXMORA_BITMAPS(X)        \
  X(Background, "Background_BMP") \
  LEXMORA_EXIT_BITMAPS(X)         \
  LEXMORA_SHUFFLE_BITMAPS(X)      \
  LEXMORA_SEARCH_BITMAPS(X)       \
  LEXMORA_TEST_BITMAPS(X)         \
  LEXMORA_FLIP_BITMAPS(X)         \
  LEXMORA_EDIT_BITMAPS(X)         \
  LEXMORA_DELETE_BITMAPS(X)       \
  X(TitleBar, "Titlebar_BMP")

#define LEXMORA_BITMAPS_IN_LOAD_ORDER(X) \
  X(Background, "Background_BMP")        \
  LEXMORA_EXIT_BITMAPS(X)                \
  LEXMORA_SHUFFLE_BITMAPS(X)             \
  LEXMORA_TEST_BITMAPS(X)                \
  LEXMORA_SEARCH_BITMAPS(X)              \
  LEXMORA_FLIP_BITMAPS(X)                \
  LEXMORA_EDIT_BITMAPS(X)                \
  LEXMORA_DELETE_BITMAPS(X)              \
  X(TitleBar, "Titlebar_BMP")
