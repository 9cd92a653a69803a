// Modal dialogs built from the program's dialog templates.  Each is made
// for one showing and run with TModule::ExecDialog, which disposes of it.
#pragma once

#include "platform/framework.h"

// A dialog on a named (or numbered, with MakeIntResource) template.  OK
// (id 1) ends it with IDOK, cancelling (id 2, Escape, closing) with IDCANCEL.
class TDialog : public TWindowsObject {
 public:
  TDialog(TWindowsObject* AParent, const char* AName, TModule* AModule = nullptr);
  ~TDialog() override;

  // Shows the dialog modally and returns its result.
  virtual int Execute();

  const char* TemplateName;
};

// The file dialog on template 32512 or 32513 and a char[80] buffer.  The
// file-name field starts with the buffer's text as a pattern; "Files:"
// lists the matching files (case ignored), "Directories:" lists ".." and the
// subdirectories.  OK stores the chosen file's full path (at most 79
// characters) in the buffer and returns IDOK; Cancel returns IDCANCEL and
// leaves the buffer as it was.
class TFileDialog : public TDialog {
 public:
  TFileDialog(TWindowsObject* AParent, int ResourceId, char* AFilePath);

  int Execute() override;

  char* FilePath;
};

// The input dialog on template 32514: a caption, a prompt and a text buffer
// of BufferSize bytes.  The entry starts with the buffer's text; typing is
// limited to BufferSize - 1 characters.  OK stores the text (cut to
// BufferSize - 1) and one NUL at the start of the buffer, touching nothing
// behind it, and returns IDOK; Cancel returns IDCANCEL and leaves the buffer
// as it was.
class TInputDialog : public TDialog {
 public:
  TInputDialog(TWindowsObject* AParent, const char* ATitle, const char* APrompt, char* ABuffer, WORD ABufferSize);

  int Execute() override;

  const char* Caption;
  const char* Prompt;
  char* Buffer;
  WORD BufferSize;
};
