// One vocabulary for what can go wrong with a file: the kind, and the
// sentence a user reads.  Every whole-file step (whole_file.h) reports
// through it, and the command says its sentences as they are.  Plain C++.
#pragma once

#include <cstddef>
#include <string>

namespace files {

enum class Failure {
  None,
  Missing,       // no file of that name
  NoFolder,      // the folder that is to hold it does not exist
  Exists,        // a plain file has the name already
  Folder,        // the name holds a folder
  Pipe,          // the name holds a pipe (FIFO)
  Device,        // the name holds a device
  Socket,        // the name holds a socket
  DanglingLink,  // the name holds a symbolic link to nothing
  ForeignLink,   // a symbolic link of another user's in a folder everyone may write
  Linked,        // it has other names (hard links), which a new file in its place would part from it
  Busy,          // a window or another command kept its lock past the wait
  InUse,         // the system keeps it busy (a mount point, a running program)
  Denied,        // the file itself may not be read or written
  FolderDenied,  // its folder may not be written
  ReadOnlyDisk,  // the disk that holds it is mounted read-only
  DiskFull,      // the disk (or the user's quota) filled
  TooLarge,      // more bytes than the reader said it can use
  SameFile,      // the output is the very file the input is
  OutOfMemory,   // memory ran out holding it
  Other,         // any other failure of the system: `error` says which
};

struct FileFailure {
  Failure kind = Failure::None;
  int error = 0;          // the system's error number, where one was given
  std::string folder;     // the folder at fault (NoFolder, FolderDenied, ReadOnlyDisk)
  std::size_t limit = 0;  // TooLarge: the most bytes that could be used

  explicit operator bool() const { return kind != Failure::None; }
};

// The failure a system error number means for a file (writing: while
// something was being written in `folder`, which then is at fault for the
// errors of a folder).
FileFailure FailureOf(int error, bool writing = false, const std::string& folder = {});

// The kind of what `path` holds that is not a plain file (Folder, Pipe,
// Device, Socket, DanglingLink), Missing when it holds nothing, None for a
// plain file or a link to one.  The name itself is looked at, not opened.
Failure KindAt(const std::string& path);

// What a user reads: "no such file", "it is a folder", "the folder /x
// cannot be written (permission denied)", "the disk is full", ...
std::string Sentence(const FileFailure& failure);

}  // namespace files
