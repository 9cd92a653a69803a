// What the file steps do to the file system, for a watcher to record, and
// where a watcher may make a step fail: the file layer's primitives and the
// whole-file steps (whole_file.h) report through this one seam.
//
// The program never installs a watcher; the test library does, to count and
// fail calls and to record every change that reaches the file system (a
// power cut can leave any change that was not yet flushed undone).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace file_events {

// The file primitives, as a watcher sees them called, and WriteOut: the
// layer putting bytes written through a handle into the file, one system
// call for a run of coalesced writes, from within whichever primitive
// needs them there (a failure is that primitive's).
enum class Call { Open, Create, Read, Write, Seek, Close, Flush, Truncate, Lock, Replace, SetMode, WriteOut };

// How a primitive is to fail: not at all, at once (-1 and nothing done), or,
// for a write, after putting its first `keep` bytes into the file.  `error`
// is the system's error number the failure reports (_llasterror).
struct Fault {
  bool fail = false;
  int error = 0;
  std::size_t keep = 0;
};

// One change that reached the file system.  `path` is absolute; `file`
// names the file itself (its inode), which a rename moves to another path.
struct Change {
  enum Kind {
    Create,         // `path` created, or emptied when it existed
    Write,          // `bytes` written at `offset`
    Truncate,       // cut or extended to `length`
    Sync,           // everything written to the file is on disk
    SyncDirectory,  // the names in directory `path` are on disk
    Rename,         // the file named `path` is now named `target`
    Remove,         // the name `path` removed
    SetMode,        // permission bits set to `length`
    Link,           // a file that had no name (`file`) given the name `path`
  };
  Kind kind = Write;
  std::string path;    // Rename: the old name
  std::string target;  // Rename: the new name, which now names the renamed file
  std::uint64_t file = 0;
  std::int64_t offset = 0;
  std::int64_t length = 0;
  std::string bytes;
};

class Watcher {
 public:
  virtual ~Watcher() = default;
  // Called at the start of every primitive.
  virtual Fault Before(Call call) = 0;
  // Called after every change that reached the file system.
  virtual void Changed(const Change& change) = 0;
};

// Installs `watcher` (nullptr for none), which the caller keeps alive;
// returns the one it takes over from, for it to pass calls on to.
Watcher* SetWatcher(Watcher* watcher);

// The watcher installed, or nullptr: read by every step that reports, so
// read inline, at the cost of no call when none is installed.
namespace detail {
extern Watcher* installed;
}
inline Watcher* Installed() { return detail::installed; }

}  // namespace file_events
