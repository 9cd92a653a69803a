// Adding cards and editing the current one, through the input dialog.
#pragma once

// The input buffer every input dialog works on.
extern char FileInputText[100];
