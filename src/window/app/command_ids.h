// The ids of the menu "Main"'s commands.
#pragma once

// The window's response table adds each id to CM_FIRST to form the key that leads to its handler.
constexpr int CM_FILENEW = 99;
constexpr int CM_FILEOPEN = 100;
constexpr int CM_MYEXIT = 102;
constexpr int CM_HELP = 200;
constexpr int CM_ABOUT = 201;
constexpr int CM_CARDADD = 300;
constexpr int CM_CARDSEARCH = 302;
constexpr int CM_SWITCH = 303;
constexpr int CM_EDIT = 304;
constexpr int CM_DELETECARD = 305;
constexpr int CM_SHUFFLECARD = 306;
