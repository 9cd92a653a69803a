// The program's shared state: every global that the window's handlers and
// commands share, listed here once and grouped by the subsystem that owns
// it.  Integers are 16-bit signed, texts fixed-size character arrays.  Each
// is GLOBAL(type, name, extent), `extent` an array's brackets or nothing:
// the list declares them here, globals.cpp defines them from it, and the
// tests' support sets every one back to zero from it.
#pragma once

#include <cstdint>

#include "platform/types.h"

#define LEXMORA_GLOBALS(GLOBAL)                                                       \
  /* ---- The card file ---- */                                                       \
  /* The card file's handle while a command has it open. */                           \
  GLOBAL(HFILE, hfSrcFile, )                                                          \
  /* The scratch file's handle during a deck rewrite. */                              \
  GLOBAL(HFILE, Temp, )                                                               \
  /* The period test's operands and result. */                                        \
  GLOBAL(char, Searchstring1, [10])                                                   \
  GLOBAL(char, Searchstring2, [80])                                                   \
  GLOBAL(std::int16_t, yesnofindstring, )                                             \
  /* ---- The deck rewrites: Delete, Flip, Shuffle ---- */                            \
  GLOBAL(std::int16_t, lengthoffiletodelete, )                                        \
  GLOBAL(std::int16_t, testplace, )                                                   \
  GLOBAL(std::int16_t, endlength, )                                                   \
  /* ---- The card search ---- */                                                     \
  /* The query of the last search that found a card, offered again by the next. */    \
  GLOBAL(char, LastSearch, [100])                                                     \
  GLOBAL(std::int16_t, previousplaceseek, )                                           \
  GLOBAL(std::int16_t, loopforsearch, )                                               \
  GLOBAL(std::int16_t, numtimessearched, )                                            \
  /* ---- The cards: what is shown ---- */                                            \
  /* The texts of the shown side and of the other side. */                            \
  GLOBAL(char, Word, [200])                                                           \
  GLOBAL(char, Meaning, [200])                                                        \
  GLOBAL(char, temp, [100])                                                           \
  /* 0 while side 1 is shown, 1 while side 2 is. */                                   \
  GLOBAL(std::int16_t, side, )                                                        \
  /* The current card. */                                                             \
  GLOBAL(std::int16_t, placeseek, )                                                   \
  /* 1 while a card file is current. */                                               \
  GLOBAL(std::int16_t, loaded, )                                                      \
  /* The path of the current card file. */                                            \
  GLOBAL(char, ProtectedFileName, [80])                                               \
  /* The input buffer every input dialog works on. */                                 \
  GLOBAL(char, FileInputText, [100])                                                  \
  /* ---- The button bar ---- */                                                      \
  /* Frame counters of Add, Shuffle, Search, Flip, Edit, Delete and Exit. */          \
  GLOBAL(std::int16_t, test, )                                                        \
  GLOBAL(std::int16_t, shuffle, )                                                     \
  GLOBAL(std::int16_t, search, )                                                      \
  GLOBAL(std::int16_t, flip, )                                                        \
  GLOBAL(std::int16_t, edit, )                                                        \
  GLOBAL(std::int16_t, deletecard, )                                                  \
  GLOBAL(std::int16_t, myexit, )                                                      \
  /* Edit's half-rate toggle: its counter moves on every second tick. */              \
  GLOBAL(std::int16_t, editplus, )                                                    \
  /* 1 from a left-button press until the press is used up (pointer tracking */       \
  /* keeps the presses no tick has followed yet). */                                  \
  GLOBAL(std::int16_t, buttondown, )                                                  \
  /* 1 from the opening of a menu popup until the next pointer movement. */           \
  GLOBAL(std::int16_t, movingmouse, )                                                 \
  /* The pointer in client coordinates, as the last tick that followed it read it. */ \
  GLOBAL(POINT, Point, )                                                              \
  /* The rectangle being tested (all bounds exclusive) and the test's result. */      \
  GLOBAL(std::int16_t, lowerx, )                                                      \
  GLOBAL(std::int16_t, upperx, )                                                      \
  GLOBAL(std::int16_t, lowery, )                                                      \
  GLOBAL(std::int16_t, uppery, )                                                      \
  GLOBAL(std::int16_t, question, )                                                    \
  /* ---- Painting ---- */                                                            \
  /* The redraw flag: 0 or -1 makes the next paint draw the whole window, 1 */        \
  /* only the seven buttons. */                                                       \
  GLOBAL(std::int16_t, start, )                                                       \
  /* ---- The application ---- */                                                     \
  /* The free-memory figure read at start-up, in bytes. */                            \
  GLOBAL(DWORD, FreeMemory, )

#define LEXMORA_DECLARE_GLOBAL(type, name, extent) extern type name extent;
LEXMORA_GLOBALS(LEXMORA_DECLARE_GLOBAL)
#undef LEXMORA_DECLARE_GLOBAL
