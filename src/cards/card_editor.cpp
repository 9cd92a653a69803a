/*
 * Gives the input dialogs their one shared text buffer, empty at start.
 */
#include "cards/card_editor.h"

#include "app/tarnwick_window.h"

char FileInputText[100];

// placeholders
void TTarnwickWindow::ClearInputText() {}
void TTarnwickWindow::Add() {}
void TTarnwickWindow::EditCard() {}
