// Every step that takes a whole file at once, over a path, with one
// contract each: read it, put new content in its place, make a new file
// where no file has the name, refuse a target that is not a plain file,
// tell an output that is its input.  Plain C++ over POSIX, beside the file
// layer's primitives; paths are as the system takes them (UTF-8).
//
// The lock is the one the windows and the command take turns with (an
// advisory lock on the file itself): a change holds it exclusively, a read
// shares it, and both wait for the other at most `wait` milliseconds.
//
// Writes go through the watcher seam (file_events.h) as the file layer's
// do: Create and Replace may be failed, every run of bytes is a WriteOut
// that may be cut short, and every change is told.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/files/failure.h"

namespace files {

// How long a change waits for another's on the same file, and a read for
// a change, before it gives up and says so.
constexpr unsigned LockWait = 2000;

// The lock of one file, held for the life of the object.
class PathLock {
 public:
  enum class Mode { Shared, Exclusive };
  PathLock() = default;
  ~PathLock();
  PathLock(const PathLock&) = delete;
  PathLock& operator=(const PathLock&) = delete;

  // Locks the plain file `path` names (a symbolic link followed), waiting
  // at most `wait` ms for a holder of the other kind.  A file replaced
  // meanwhile is followed to the file now there.  Busy past the wait;
  // Missing, or the kind of what the name holds, when it names no plain
  // file.  Nothing is created.
  FileFailure Take(const std::string& path, Mode mode, unsigned wait = LockWait);
  // The open file locked, for reading or writing through.  -1 before Take.
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

// Reads all of the file open as `fd` from its start (or, when it is no
// plain file, from where it is to its end) into `bytes`: TooLarge as soon
// as it holds more than `limit` bytes, with nothing kept.
FileFailure ReadOpenFile(int fd, std::string& bytes, std::size_t limit);

// Reads the whole plain file at `path` into `bytes` under its shared lock,
// waited for as PathLock says; TooLarge past `limit` bytes.
FileFailure ReadLockedFile(const std::string& path, std::string& bytes, std::size_t limit,
                           unsigned wait = LockWait);

// Reads what `path` holds into `bytes`: a plain file, a pipe or a device,
// read to its end, but at most `limit` bytes (TooLarge past them, soon and
// with bounded memory, however endless the source).  A folder or a socket
// is refused by its kind.
FileFailure ReadInput(const std::string& path, std::string& bytes, std::size_t limit);

// The kind of failure that `path` as an output would meet before anything
// is written: None when it names a plain file (a link to one followed) or
// nothing in a folder that exists; otherwise Folder, Pipe, Device, Socket,
// DanglingLink or NoFolder, and ForeignLink for a symbolic link of another
// user's in a folder everyone may write (a sticky /tmp), which is never
// followed.
FileFailure CheckOutput(const std::string& path);

// Whether the two names are one file (same device and inode: hard links and
// any spelling of one path count).  False when either names nothing.
bool SameFile(const std::string& one, const std::string& other);
// Whether the open `fd` (standard input or output) is the file `path` names.
bool SameFile(int fd, const std::string& path);

struct ReplaceRules {
  bool refuseLinked = false;  // a file with other names is Linked, and left as it is
};

// Puts `bytes` in the place of the file `path` names (a link followed to
// the real file), or makes it where it names nothing: written beside it in
// the same folder, flushed, renamed into place, the folder flushed.  The
// old file's permissions (and owner, where the process may give it) are
// kept; a new file gets 0666 less the umask.  A target that is not a plain
// file is refused before anything is written.  Unless the result is None,
// the name is as it was and nothing is left beside it.
FileFailure ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceRules& rules = {});

// Makes a new file holding `bytes` at `path`, only while no file has the
// name: written nameless in the folder (O_TMPFILE), flushed, then linked at
// the name, which fails at once and atomically when the name is taken
// (Exists, or the kind of what holds it), and the folder flushed.  It gets
// 0666 less the umask.  Where the file system makes no nameless files, a
// hidden file of a name of its own is written and linked instead.  Unless
// the result is None, nothing is left.
FileFailure CreateNewFile(const std::string& path, std::string_view bytes);

// Writes all of `bytes` to the open `fd` (a pipe, a terminal, a file):
// the failure of the first write that does not go through.
FileFailure WriteAll(int fd, std::string_view bytes);

// Makes the names in the folder that holds `path` durable; told to the
// watcher.  False with errno set when it cannot.
bool SyncFolderOf(const std::string& path);

}  // namespace files
