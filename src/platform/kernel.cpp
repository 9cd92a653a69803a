// The file primitives over POSIX file descriptors.
//
// A handle is the descriptor's number.  The layer keeps the position of each
// handle itself and reads and writes at that position (pread, pwrite), so a
// seek from the start or from the current position is no system call.  Each
// readable handle keeps a read buffer of two stretches of the file as they
// were last read, so that reads that alternate between two places (one
// pass forward, another backward) keep both.  A read that lies wholly
// inside a stretch is served from memory; anything else reads a fresh
// stretch into the stretch used least recently: forward from the requested
// position, or, when the request lies just before a stretch, backward so
// that it ends with the request; either way from a page boundary where the
// stretch still holds the whole request, since the system copies whole
// pages for less.  Every write or creation drops the buffers
// of every handle open on the same file (same device and inode), so no
// read ever returns bytes older than the last write, and keeps their idea
// of the file's length, which a seek from the end uses.
//
// Writes are coalesced: each handle keeps up to two runs of bytes written
// through it and not yet in the file, each a contiguous stretch of at most
// 64 KiB that a write joins when it overlaps or adjoins it (a forward pass,
// and writes that keep going back to an earlier place).  A write that goes
// on from a run across the last page boundary the run can reach fills it
// up to that boundary, so that a forward pass reaches the file in whole
// pages.  A run reaches the
// file with one system call when it is full or a write lies elsewhere, and
// always before anything needs it: a read of the file through any handle
// that is not served from a buffer, a seek from the end whose length is
// unknown, a write through another handle on the same file, a flush, a
// truncation, a replacement, a change of mode and the close.  When putting
// a run into the file fails, the handle's pending bytes are lost and the
// call that made it happen fails with the reason; when that call was on
// another handle, the failure is kept and the next write, flush,
// truncation, replacement or close of the handle that wrote them reports
// it.
//
// A flush of a handle through which nothing has changed the file since its
// last flush has nothing to make durable and makes no system call.
//
// Each handle knows the absolute path it was opened by, so that a
// replacement can be renamed over its file and a watcher can be told where
// every change happened.
#include "platform/kernel.h"

#include <stdio.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/files/failure.h"
#include "core/files/whole_file.h"
#include "core/files/windows1252.h"
#include "platform/file_events.h"
#include "platform/testing.h"

namespace {

using platform_file_events::Call;
using platform_file_events::Change;
using platform_file_events::Fault;

int lastError = 0;
std::optional<DWORD> freeSpaceFigure;  // what GetFreeSpace reports instead, for tests

// The system error a failure the watcher asks for reports.
int ErrorOf(const Fault& fault) { return fault.error != 0 ? fault.error : EIO; }

// Starts a primitive: what the watcher wants of this call.  A failure it
// asks for is reported by _llasterror like a real one; _llasterror tells of
// the latest primitive only.
Fault AskWatcher(Call call) {
  Fault fault = file_events::Installed()->Before(call);
  if (fault.fail) lastError = ErrorOf(fault);
  return fault;
}
// Without a watcher, as the program runs, a primitive pays for no call.
inline Fault Before(Call call) {
  lastError = 0;
  if (file_events::Installed() == nullptr) [[likely]]
    return {};
  return AskWatcher(call);
}

// Records why a system call failed; returns -1 for the caller to pass on.
int Failed() {
  lastError = errno;
  return -1;
}

// A primitive called with a handle that is not open, or not open for it.
int BadHandle() {
  lastError = EBADF;
  return -1;
}

// Why a file that must be the program's own was refused: its name holds a
// link, a directory, a pipe, a device or a file with a second name.  No
// system error means that, so the layer keeps a value of its own.
constexpr int kNotPlain = -1000;

int NotPlain() {
  lastError = kNotPlain;
  return -1;
}

// What an open that does not follow a link fails with when the name holds
// something other than a plain file.
bool RefusedAsNotPlain(int error) {
  return error == ELOOP || error == EISDIR || error == ENXIO || error == ENODEV;
}

// Whether `path` (in the file system's encoding) names nothing or a plain
// file with no other name, judged before anything opens it: opening a
// device can set it going.
bool PlainOrMissing(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return true;
  return S_ISREG(info.st_mode) && info.st_nlink == 1;
}

// Tells the watcher of a change that reached the file system.
void Tell(Change::Kind kind, const std::string& path, std::uint64_t file = 0, std::int64_t offset = 0,
          std::int64_t length = 0, std::string bytes = {}, std::string target = {}) {
  if (file_events::Installed() == nullptr) return;
  file_events::Installed()->Changed({kind, path, std::move(target), file, offset, length, std::move(bytes)});
}

std::string FileSystemPath(const char* path) { return windows1252::ToUtf8(path); }

// `path` made absolute against the current directory, without resolving
// links; what a watcher is told.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

// Makes the names in the directory of `path` durable.
bool SyncDirectory(const std::string& path) { return files::SyncFolderOf(path) || (Failed(), false); }

// The most a stretch of the read buffer holds, and the most a run of
// pending writes does, from its start.
constexpr std::size_t kStretchSize = FileReadStretch;
constexpr std::size_t kRunSize = 64 * 1024;
// Reads and writes of whole pages cost the system least; the buffers keep
// to page boundaries where they can.
constexpr std::int64_t kPageSize = 4096;

// Memory for the buffers that starts on a page: the system copies a read
// into such a buffer, and a write out of one, faster than into a heap
// block that starts anywhere.
template <typename T>
struct PageAligned {
  using value_type = T;
  PageAligned() = default;
  template <typename U>
  PageAligned(const PageAligned<U>&) {}
  T* allocate(std::size_t n) {
    return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{kPageSize}));
  }
  void deallocate(T* p, std::size_t) { ::operator delete (p, std::align_val_t{kPageSize}); }
  bool operator==(const PageAligned&) const { return true; }
};

// Bytes start .. start + length - 1 of a file, kept by a handle: a stretch
// of its read buffer, or a run written through it and not yet in the file.
// Empty when length is 0.
struct Span {
  std::vector<char, PageAligned<char>> bytes;
  std::int64_t start = 0;
  std::size_t length = 0;
  unsigned long lastUse = 0;

  std::int64_t End() const { return start + static_cast<std::int64_t>(length); }
  bool Holds(std::int64_t position, std::size_t count) const {
    return length > 0 && position >= start && position + static_cast<std::int64_t>(count) <= End();
  }
};

Span& LeastRecent(std::array<Span, 2>& spans) {
  return spans[0].lastUse <= spans[1].lastUse ? spans[0] : spans[1];
}

struct Handle {
  int fd = -1;
  bool readable = false;
  bool writable = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t position = 0;
  // The file's length as this process has made it, -1 when unknown; a
  // seek from the end needs no system call while it is known.
  std::int64_t length = -1;
  std::array<Span, 2> stretches;
  // The absolute path the file was opened by, in the file system's encoding.
  std::string path;
  // Created by this handle: its name is made durable with its contents.
  bool created = false;
  // A replacement not yet put in place: the real path of the file it
  // replaces; closing it unput removes it.
  std::string replaces;
  // Written and not yet in the file.
  std::array<Span, 2> runs;
  // Reads and writes through the handle so far, which date each span's
  // last use.
  unsigned long uses = 0;
  // Why putting this handle's pending bytes into the file failed when
  // another handle's call made it happen; 0 when it did not.
  int deferredError = 0;
  // The other open handles on the same file, whose buffers its changes
  // reach and whose pending writes go into the file before its own calls
  // need them there.
  std::vector<Handle*> sharing;
  // Nothing reached the file through the layer, nor was its mode changed,
  // since this handle last made it durable: another flush has nothing to do.
  bool synced = false;

  bool HasPending() const { return runs[0].length > 0 || runs[1].length > 0; }
  bool SameFile(const Handle& other) const { return device == other.device && inode == other.inode; }
};

// Open handles, indexed by descriptor.  Of the handles on one file at most
// one holds pending writes: a write through any of them first puts the
// others' into the file.
std::vector<std::unique_ptr<Handle>> handles;

Handle* Find(HFILE file) {
  if (file < 0 || static_cast<std::size_t>(file) >= handles.size()) return nullptr;
  return handles[static_cast<std::size_t>(file)].get();
}

// Opens `path` without waiting: a pipe or a device would otherwise hold
// the open until another program comes to its other end.  Register refuses
// anything but a regular file and turns the waiting back on.
int OpenWithoutWaiting(const char* path, int flags) {
  return ::open(FileSystemPath(path).c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
}

// Registers a freshly opened descriptor; null (and the descriptor closed)
// when it names something other than a regular file, or, with `plain`, a
// file with other names.
Handle* Register(int fd, bool readable, bool writable, const std::string& path, bool plain = false) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (plain && info.st_nlink != 1)) {
    lastError = plain ? kNotPlain : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return nullptr;
  }
  int status = ::fcntl(fd, F_GETFL);
  if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    ::close(fd);
    return nullptr;
  }
  auto handle = std::make_unique<Handle>();
  handle->fd = fd;
  handle->readable = readable;
  handle->writable = writable;
  handle->device = info.st_dev;
  handle->inode = info.st_ino;
  handle->length = info.st_size;
  handle->path = AbsolutePath(path);
  if (static_cast<std::size_t>(fd) >= handles.size()) handles.resize(static_cast<std::size_t>(fd) + 1);
  for (auto& other : handles) {
    if (other && other->SameFile(*handle)) {
      other->sharing.push_back(handle.get());
      handle->sharing.push_back(other.get());
    }
  }
  handles[static_cast<std::size_t>(fd)] = std::move(handle);
  return handles[static_cast<std::size_t>(fd)].get();
}

// What happened to a file through one of its handles.
enum class Effect { Written, Emptied, Resized, LengthUnknown };

// Tells every handle open on the same file as `changed` of a change: their
// read buffers are dropped, and their idea of the file's length follows
// (a write reaching up to byte `end` - 1 extends it).
void FileChanged(Handle& changed, Effect change, std::int64_t end = 0) {
  auto follow = [&](Handle& handle) {
    for (Span& stretch : handle.stretches) stretch.length = 0;
    handle.synced = false;
    switch (change) {
      case Effect::Written:
        if (handle.length >= 0) handle.length = std::max(handle.length, end);
        break;
      case Effect::Emptied: handle.length = 0; break;
      case Effect::Resized: handle.length = end; break;
      case Effect::LengthUnknown: handle.length = -1; break;
    }
  };
  follow(changed);
  for (Handle* other : changed.sharing) follow(*other);
}

// Reads up to `count` bytes at `offset`, going on after short reads until
// the end of the file; the count read, or -1 when nothing could be read.
long ReadAt(int fd, char* target, std::size_t count, std::int64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = ::pread(fd, target + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<long>(done) : -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long>(done);
}

std::uint64_t FileId(const Handle& handle) { return static_cast<std::uint64_t>(handle.inode); }

// Writes `count` bytes at `offset` and tells the watcher what arrived; the
// count that arrived, with lastError set when it falls short.
std::size_t PutBytes(Handle& handle, const char* bytes, std::size_t count, std::int64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = ::pwrite(handle.fd, bytes + done, count - done,
                           static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      Failed();
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  // The bytes are copied for a watcher only.
  if (done > 0 && file_events::Installed() != nullptr) {
    Tell(Change::Write, handle.path, FileId(handle), offset, 0, std::string(bytes, done));
  }
  return done;
}

// One system-level write, which the watcher may fail or cut short; true
// when all of it arrived.
bool WriteThrough(Handle& handle, const char* bytes, std::size_t count, std::int64_t offset) {
  Fault fault = file_events::Installed() != nullptr ? file_events::Installed()->Before(Call::WriteOut) : Fault{};
  std::size_t wanted = fault.fail ? std::min(count, fault.keep) : count;
  std::size_t done = PutBytes(handle, bytes, wanted, offset);
  if (fault.fail) lastError = ErrorOf(fault);
  return !fault.fail && done == count;
}

void DropPending(Handle& handle) {
  for (Span& run : handle.runs) run.length = 0;
}

// After a failed write-out: the handle's other pending bytes are lost too,
// and nobody knows the file's length any more.
bool LosePending(Handle& handle) {
  int reason = lastError;
  DropPending(handle);
  FileChanged(handle, Effect::LengthUnknown);
  lastError = reason;
  return false;
}

bool WriteOutRun(Handle& handle, Span& run) {
  bool whole = WriteThrough(handle, run.bytes.data(), run.length, run.start);
  run.length = 0;
  return whole || LosePending(handle);
}

// Puts all of the handle's pending bytes into the file; false, with
// lastError set, when some did not arrive.
bool WriteOut(Handle& handle) {
  if (!handle.HasPending()) return true;
  for (Span& run : handle.runs) {
    if (run.length > 0 && !WriteOutRun(handle, run)) return false;
  }
  DropPending(handle);
  return true;
}

// Puts the pending bytes of every other handle on `handle`'s file into the
// file; a failure is kept for the handle that wrote them to report.
void WriteOutOthersNow(const Handle& handle) {
  int reason = lastError;
  for (Handle* other : handle.sharing) {
    if (other->HasPending() && !WriteOut(*other)) other->deferredError = lastError;
  }
  lastError = reason;
}
// Checked inline: in a pass of writes through one handle, no other handle
// on its file has anything pending.
inline void WriteOutOthers(const Handle& handle) {
  for (const Handle* other : handle.sharing) {
    if (other->HasPending()) return WriteOutOthersNow(handle);
  }
}

// Everything written to the handle's file, through any handle, put into the
// file; false when the handle's own bytes did not arrive.
bool WriteOutFile(Handle& handle) {
  WriteOutOthers(handle);
  return WriteOut(handle);
}

// Before a call that goes on from what the handle wrote (a write, flush,
// truncation, replacement, change of mode): a failure that another
// handle's call met with its bytes is reported now, once; then what other
// handles wrote to the file is put into it, and, unless `own` is false,
// the handle's own pending bytes too.
bool SettleWrites(Handle& handle, bool own = true) {
  if (handle.deferredError != 0) {
    lastError = handle.deferredError;
    handle.deferredError = 0;
    return false;
  }
  return own ? WriteOutFile(handle) : (WriteOutOthers(handle), true);
}

// Keeps `count` bytes written at `from` among the handle's pending bytes:
// in the run they overlap or adjoin when it can hold them, otherwise in a
// run of their own (putting the run used least recently, or one they
// overlap, into the file first).  A write as large as a run goes straight
// to the file.  False when a write-out this needs fails.
bool KeepWrite(Handle& handle, const char* source, std::size_t count, std::int64_t from) {
  if (count >= kRunSize) {
    return WriteOut(handle) && (WriteThrough(handle, source, count, from) || LosePending(handle));
  }
  // A write that goes on from a run across the last page boundary the run
  // can reach fills it up to there; the run goes into the file and the
  // rest of the write starts the next one, so that a forward pass reaches
  // the file in whole pages.
  for (Span& run : handle.runs) {
    if (run.length == 0 || from != run.End()) continue;
    const std::int64_t boundary = (run.start + static_cast<std::int64_t>(kRunSize)) / kPageSize * kPageSize;
    const std::int64_t end = from + static_cast<std::int64_t>(count);
    if (boundary <= from || boundary >= end) break;
    const auto head = static_cast<std::size_t>(boundary - from);
    std::memcpy(run.bytes.data() + run.length, source, head);
    run.length += head;
    if (!WriteOutRun(handle, run)) return false;
    source += head;
    count -= head;
    from = boundary;
    break;
  }
  std::int64_t to = from + static_cast<std::int64_t>(count);
  Span* target = nullptr;
  for (Span& run : handle.runs) {
    if (run.length == 0 || from > run.End() || to < run.start) continue;
    if (target == nullptr && from >= run.start && to - run.start <= static_cast<std::int64_t>(kRunSize)) {
      target = &run;
    } else if (!WriteOutRun(handle, run)) {
      return false;
    }
  }
  if (target == nullptr) {
    target = handle.runs[0].length == 0   ? &handle.runs[0]
             : handle.runs[1].length == 0 ? &handle.runs[1]
                                          : &LeastRecent(handle.runs);
    if (target->length > 0 && !WriteOutRun(handle, *target)) return false;
    target->bytes.resize(kRunSize);
    target->start = from;
  }
  std::size_t at = static_cast<std::size_t>(from - target->start);
  std::memcpy(target->bytes.data() + at, source, count);
  target->length = std::max(target->length, at + count);
  target->lastUse = ++handle.uses;
  return true;
}

// Opens `path` (Windows-1252) for reading and writing, creating it when
// there is none, and with `existing` the flags for a file that exists.  A
// file that did not exist is made with O_EXCL, so that the handle knows its
// name still has to be made durable.  With `plain`, a file that must be the
// program's own: refused as _lopenalways says.
Handle* OpenOrCreate(const char* path, int existing, bool plain = false) {
  const std::string name = FileSystemPath(path);
  if (plain && !PlainOrMissing(name)) return NotPlain(), nullptr;
  const int noFollow = plain ? O_NOFOLLOW : 0;
  int fd = OpenWithoutWaiting(path, O_RDWR | O_CREAT | O_EXCL | noFollow);
  bool created = fd >= 0;
  if (!created && errno == EEXIST) fd = OpenWithoutWaiting(path, existing | noFollow);
  if (fd < 0) return plain && RefusedAsNotPlain(errno) ? (NotPlain(), nullptr) : (Failed(), nullptr);
  Handle* handle = Register(fd, true, true, name, plain);
  if (handle != nullptr) handle->created = created;
  return handle;
}

// Opens `path` in `mode` (0, 1 or 2) without creating it; with `plain`, a
// file that must be the program's own.
HFILE OpenExisting(const char* path, int mode, bool plain) {
  if ((mode & 3) == 3) {
    lastError = EINVAL;
    return HFILE_ERROR;
  }
  const std::string name = FileSystemPath(path);
  if (plain && !PlainOrMissing(name)) return NotPlain();
  const int flags = std::array{O_RDONLY, O_WRONLY, O_RDWR}[mode & 3];
  int fd = OpenWithoutWaiting(path, flags | (plain ? O_NOFOLLOW : 0));
  if (fd < 0) return plain && RefusedAsNotPlain(errno) ? NotPlain() : Failed();
  Handle* handle = Register(fd, flags != O_WRONLY, flags != O_RDONLY, name, plain);
  return handle ? handle->fd : HFILE_ERROR;
}

// The real file `path` names (a symbolic link followed) and the name of
// its replacement beside it; false, with lastError set, when there is no
// such file.
bool ReplacementFor(const char* path, std::string& target, std::string& replacement) {
  char real[PATH_MAX];
  if (::realpath(FileSystemPath(path).c_str(), real) == nullptr) return Failed(), false;
  const std::filesystem::path file = real;
  target = file.string();
  replacement = file.parent_path() / ("." + file.filename().string() + ".lxmnew");
  return true;
}

// Makes everything written to the handle's file, through any handle,
// durable.
bool Sync(Handle& handle) {
  if (!SettleWrites(handle)) return false;
  if (handle.synced) return true;
  if (::fsync(handle.fd) != 0) return Failed(), false;
  Tell(Change::Sync, handle.path, FileId(handle));
  handle.synced = true;
  return true;
}

// Makes the freshly opened `handle` the empty replacement of `target`;
// false, with the handle closed and the reason kept, when it cannot be
// emptied.
bool EmptiedAsReplacement(Handle& handle, const std::string& target) {
  handle.replaces = target;
  if (::ftruncate(handle.fd, 0) != 0) {
    int reason = errno;
    _lclose(handle.fd);
    lastError = reason;
    return false;
  }
  handle.length = 0;
  Tell(Change::Create, handle.path, FileId(handle));
  return true;
}

}  // namespace

void platform_testing::SetFreeSpace(DWORD figure) { freeSpaceFigure = figure; }

HFILE _lopen(const char* path, int mode) {
  if (Before(Call::Open).fail) return HFILE_ERROR;
  return OpenExisting(path, mode, false);
}

HFILE _lopenplain(const char* path, int mode) {
  if (Before(Call::Open).fail) return HFILE_ERROR;
  return OpenExisting(path, mode, true);
}

HFILE _lcreat(const char* path, int /*attribute*/) {
  if (Before(Call::Create).fail) return HFILE_ERROR;
  Handle* handle = OpenOrCreate(path, O_RDWR | O_CREAT | O_TRUNC);
  if (handle == nullptr) return HFILE_ERROR;
  // What other handles had still to write was emptied with the file.
  for (Handle* other : handle->sharing) DropPending(*other);
  FileChanged(*handle, Effect::Emptied);  // for every handle
  Tell(Change::Create, handle->path, FileId(*handle));
  return handle->fd;
}

HFILE _lopenalways(const char* path) {
  if (Before(Call::Open).fail) return HFILE_ERROR;
  Handle* handle = OpenOrCreate(path, O_RDWR, true);
  if (handle == nullptr) return HFILE_ERROR;
  if (handle->created) Tell(Change::Create, handle->path, FileId(*handle));
  return handle->fd;
}

int _lread(HFILE file, void* buffer, UINT count) {
  if (Before(Call::Read).fail) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr || !handle->readable || count > static_cast<UINT>(INT_MAX)) return BadHandle();
  char* target = static_cast<char*>(buffer);
  std::int64_t position = handle->position;
  ++handle->uses;

  for (Span& stretch : handle->stretches) {
    if (stretch.Holds(position, count)) {
      std::memcpy(target, stretch.bytes.data() + (position - stretch.start), count);
      stretch.lastUse = handle->uses;
      handle->position += count;
      return static_cast<int>(count);
    }
  }
  // Whatever the file still has to receive, it receives before it is read.
  if (!WriteOutFile(*handle)) return -1;
  if (count > kStretchSize) {
    long got = ReadAt(handle->fd, target, count, position);
    if (got < 0) return Failed();
    handle->position += got;
    return static_cast<int>(got);
  }

  // A request just before a stretch belongs to a backward pass.  Either
  // way the stretch starts at a page boundary when it still holds the
  // whole request from there.
  const std::int64_t end = position + static_cast<std::int64_t>(count);
  const auto size = static_cast<std::int64_t>(kStretchSize);
  std::int64_t fillStart = position / kPageSize * kPageSize;
  if (end - fillStart > size) fillStart = position;
  for (const Span& stretch : handle->stretches) {
    if (stretch.length > 0 && end <= stretch.start && stretch.start - end < size) {
      const std::int64_t pageEnd = (end + kPageSize - 1) / kPageSize * kPageSize;
      fillStart = std::max<std::int64_t>(0, pageEnd - size > position ? end - size : pageEnd - size);
    }
  }
  Span& refill = LeastRecent(handle->stretches);
  refill.bytes.resize(kStretchSize);
  long got = ReadAt(handle->fd, refill.bytes.data(), kStretchSize, fillStart);
  if (got < 0) {
    refill.length = 0;
    return Failed();
  }
  refill.start = fillStart;
  refill.length = static_cast<std::size_t>(got);
  refill.lastUse = handle->uses;
  std::int64_t available = std::max<std::int64_t>(0, refill.start + got - position);
  std::size_t served = std::min<std::size_t>(count, static_cast<std::size_t>(available));
  if (served > 0) std::memcpy(target, refill.bytes.data() + (position - refill.start), served);
  handle->position += static_cast<std::int64_t>(served);
  return static_cast<int>(served);
}

int _lwrite(HFILE file, const void* buffer, UINT count) {
  Fault fault = Before(Call::Write);
  if (fault.fail && fault.keep == 0) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr || !handle->writable || count > static_cast<UINT>(INT_MAX)) return BadHandle();
  if (!SettleWrites(*handle, false)) return -1;
  const char* source = static_cast<const char*>(buffer);
  std::int64_t from = handle->position;
  if (fault.fail) {
    // A write the watcher cuts short puts its first bytes into the file and
    // fails, as a write that runs out of disk space does.
    std::size_t done = PutBytes(*handle, source, std::min<std::size_t>(count, fault.keep), from);
    FileChanged(*handle, done > 0 ? Effect::Written : Effect::LengthUnknown,
                from + static_cast<std::int64_t>(done));
    lastError = ErrorOf(fault);
    return -1;
  }
  if (!KeepWrite(*handle, source, count, from)) return -1;
  FileChanged(*handle, Effect::Written, from + static_cast<std::int64_t>(count));
  handle->position += static_cast<std::int64_t>(count);
  return static_cast<int>(count);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  if (Before(Call::Seek).fail) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr) return BadHandle();
  std::int64_t base = 0;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = handle->position; break;
    case 2: {
      if (handle->length < 0) {
        struct stat info {};
        if (!WriteOutFile(*handle)) return -1;
        if (::fstat(handle->fd, &info) != 0) return Failed();
        handle->length = info.st_size;
      }
      base = handle->length;
      break;
    }
    default: lastError = EINVAL; return -1;
  }
  std::int64_t position = base + offset;
  if (position < 0 || position > std::numeric_limits<LONG>::max()) {
    lastError = EINVAL;
    return -1;
  }
  handle->position = position;
  return static_cast<LONG>(position);
}

HFILE _lclose(HFILE file) {
  // A close that fails still gives the handle up, as the system's does.
  bool fail = Before(Call::Close).fail;
  Handle* handle = Find(file);
  if (handle == nullptr) return BadHandle();
  int fd = handle->fd;
  bool written = true;
  if (!handle->replaces.empty()) {
    // A replacement that was never put in place is thrown away.
    DropPending(*handle);
    if (::unlink(handle->path.c_str()) == 0) Tell(Change::Remove, handle->path, FileId(*handle));
  } else if (handle->deferredError != 0) {
    lastError = handle->deferredError;
    written = false;
  } else {
    written = WriteOut(*handle);
  }
  int reason = lastError;
  DropPending(*handle);
  for (Handle* other : handle->sharing) std::erase(other->sharing, handle);
  handles[static_cast<std::size_t>(file)].reset();
  // The descriptor is released even when close reports an error.
  if (::close(fd) != 0) return Failed();
  lastError = reason;
  return fail || !written ? HFILE_ERROR : 0;
}

int _lflush(HFILE file) {
  if (Before(Call::Flush).fail) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr) return BadHandle();
  if (!Sync(*handle)) return -1;
  if (handle->created) {
    if (!SyncDirectory(handle->path)) return -1;
    handle->created = false;
  }
  return 0;
}

int _ltruncate(HFILE file, LONG length) {
  if (Before(Call::Truncate).fail) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr || !handle->writable || length < 0) return BadHandle();
  if (!SettleWrites(*handle)) return -1;
  if (::ftruncate(handle->fd, static_cast<off_t>(length)) != 0) {
    Failed();
    FileChanged(*handle, Effect::LengthUnknown);
    return -1;
  }
  Tell(Change::Truncate, handle->path, FileId(*handle), 0, length);
  FileChanged(*handle, Effect::Resized, length);
  return 0;
}

int _llock(HFILE file, UINT waitMilliseconds) {
  if (Before(Call::Lock).fail) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr) return BadHandle();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    if (::flock(handle->fd, LOCK_EX | LOCK_NB) == 0) {
      // Another process may have changed the file until now.
      FileChanged(*handle, Effect::LengthUnknown);
      return 0;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return Failed();
    if (std::chrono::steady_clock::now() >= deadline) return Failed();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

BOOL _lsamefile(HFILE file, const char* path) {
  Handle* handle = Find(file);
  struct stat info {};
  if (handle == nullptr || ::stat(FileSystemPath(path).c_str(), &info) != 0) return FALSE;
  return info.st_dev == handle->device && info.st_ino == handle->inode ? TRUE : FALSE;
}

HFILE _lcreatreplacement(const char* path) {
  if (Before(Call::Create).fail) return HFILE_ERROR;
  std::string target, replacement;
  if (!ReplacementFor(path, target, replacement)) return HFILE_ERROR;
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return Failed();
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1) {
    lastError = EMLINK;
    return HFILE_ERROR;
  }
  // A replacement left behind is used again, but only a plain file of its
  // own: it is emptied only once the open has shown it is one.
  if (!PlainOrMissing(replacement)) return NotPlain();
  int fd = ::open(replacement.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return RefusedAsNotPlain(errno) ? NotPlain() : Failed();
  Handle* handle = Register(fd, true, true, replacement, true);
  if (handle == nullptr) return HFILE_ERROR;
  if (!EmptiedAsReplacement(*handle, target)) return HFILE_ERROR;
  // The card file's owner and permissions: the owner only where the
  // process may give it (as root), or the file stays the user's own; the
  // permissions always.
  [[maybe_unused]] int owned = ::fchown(fd, info.st_uid, info.st_gid);
  mode_t mode = info.st_mode & 07777;
  if (::fchmod(fd, mode) != 0) {
    Failed();
    _lclose(fd);
    return HFILE_ERROR;
  }
  Tell(Change::SetMode, handle->path, FileId(*handle), 0, mode);
  return fd;
}

BOOL _lreplacementname(const char* path, char* name, UINT size) {
  std::string target, replacement;
  if (name == nullptr || !ReplacementFor(path, target, replacement)) return FALSE;
  std::string text = windows1252::FromUtf8(replacement);
  if (text.size() >= size) return FALSE;
  std::memcpy(name, text.c_str(), text.size() + 1);
  return TRUE;
}

int _lreplace(HFILE file) {
  if (Before(Call::Replace).fail) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr || handle->replaces.empty()) return BadHandle();
  if (!Sync(*handle)) return -1;
  if (::rename(handle->path.c_str(), handle->replaces.c_str()) != 0) return Failed();
  Tell(Change::Rename, handle->path, FileId(*handle), 0, 0, {}, handle->replaces);
  handle->path = handle->replaces;
  handle->replaces.clear();
  // The replacement is in place and whole; the rename that put it there
  // is made durable too, as far as the system lets it.
  SyncDirectory(handle->path);
  return 0;
}

int _lgetmode(HFILE file) {
  Handle* handle = Find(file);
  struct stat info {};
  if (handle == nullptr) return BadHandle();
  if (::fstat(handle->fd, &info) != 0) return Failed();
  return static_cast<int>(info.st_mode & 07777);
}

int _lsetmode(HFILE file, int mode) {
  if (Before(Call::SetMode).fail) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr || mode < 0) return BadHandle();
  if (!SettleWrites(*handle)) return -1;
  if (::fchmod(handle->fd, static_cast<mode_t>(mode & 07777)) != 0) return Failed();
  handle->synced = false;
  Tell(Change::SetMode, handle->path, FileId(*handle), 0, mode & 07777);
  return 0;
}

FileError _llasterror() {
  if (lastError == kNotPlain) return FILE_ERROR_NOT_PLAIN;
  switch (files::FailureOf(lastError).kind) {
    case files::Failure::None: return FILE_ERROR_NONE;
    case files::Failure::DiskFull: return FILE_ERROR_DISK_FULL;
    case files::Failure::Denied:
    case files::Failure::ReadOnlyDisk: return FILE_ERROR_DENIED;
    case files::Failure::Missing: return FILE_ERROR_MISSING;
    case files::Failure::Exists: return FILE_ERROR_EXISTS;
    case files::Failure::Linked: return FILE_ERROR_LINKED;
    default: return FILE_ERROR_OTHER;
  }
}

char* lstrcat(char* target, const char* source) { return std::strcat(target, source); }

// Read with plain system calls: start-up asks, and the stream library would
// bring its locale machinery into memory for this one question.
DWORD GetFreeSpace(UINT /*flags*/) {
  if (freeSpaceFigure) return *freeSpaceFigure;
  int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[8192];
  long got = ReadAt(fd, text, sizeof text - 1, 0);
  ::close(fd);
  if (got <= 0) return 0;
  text[got] = '\0';
  const char* line = std::strstr(text, "MemAvailable:");
  if (line == nullptr) return 0;
  unsigned long long bytes = std::strtoull(line + std::strlen("MemAvailable:"), nullptr, 10) * 1024ULL;
  return static_cast<DWORD>(std::min<unsigned long long>(bytes, std::numeric_limits<DWORD>::max()));
}
