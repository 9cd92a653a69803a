// The file primitives over POSIX file descriptors.
//
// A handle is the descriptor's number.  The layer keeps the position of each
// handle itself and reads and writes at that position (pread, pwrite), so a
// seek from the start or from the current position is no system call.  Each
// readable handle keeps a read buffer of two stretches of the file as they
// were last read, so that a pass that reads forward from the start while
// another reads backward from the end (reversing a deck) keeps both.  A
// read that lies wholly inside a stretch is served from memory; anything
// else reads a fresh stretch into the stretch used least recently: forward
// from the requested position, or, when the request lies just before a
// stretch, backward so that it ends with the request.  Every write or
// creation drops the buffers of every handle open on the same file (same
// device and inode), so no read ever returns bytes older than the last
// write, and keeps their idea of the file's length, which a seek from the
// end uses.
#include "platform/kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "platform/text.h"

namespace {

using platform_testing::FileCall;

constexpr std::size_t kCallKinds = 8;
std::array<long, kCallKinds> callCounts{};
std::array<long, kCallKinds> failAt{};  // count value at which a call fails, 0 for none
long partialWriteAt = 0;                 // write count value that stops partway, 0 for none
UINT partialWriteBytes = 0;
bool freeSpaceSet = false;
DWORD freeSpaceFigure = 0;

// Counts the call and says whether the seam wants it to fail.
bool CountAndCheckFailure(FileCall call) {
  std::size_t kind = static_cast<std::size_t>(call);
  ++callCounts[kind];
  if (failAt[kind] != 0 && callCounts[kind] == failAt[kind]) {
    failAt[kind] = 0;
    return true;
  }
  return false;
}

std::string FileSystemPath(const char* path) { return platform_text::Cp1252ToUtf8(path); }

constexpr std::size_t kStretchSize = 64 * 1024;

// Bytes start .. start + length - 1 of the file; empty when length is 0.
struct Stretch {
  std::vector<char> bytes;
  std::int64_t start = 0;
  std::size_t length = 0;
  unsigned long lastUse = 0;

  bool Holds(std::int64_t position, std::size_t count) const {
    return length > 0 && position >= start &&
           position + static_cast<std::int64_t>(count) <= start + static_cast<std::int64_t>(length);
  }
};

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
  std::array<Stretch, 2> stretches;
  unsigned long uses = 0;
};

// Open handles, indexed by descriptor.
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

// Registers a freshly opened descriptor; -1 (and the descriptor closed) when
// it names something other than a regular file.
HFILE Register(int fd, bool readable, bool writable) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return HFILE_ERROR;
  }
  int status = ::fcntl(fd, F_GETFL);
  if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    ::close(fd);
    return HFILE_ERROR;
  }
  auto handle = std::make_unique<Handle>();
  handle->fd = fd;
  handle->readable = readable;
  handle->writable = writable;
  handle->device = info.st_dev;
  handle->inode = info.st_ino;
  handle->length = info.st_size;
  if (static_cast<std::size_t>(fd) >= handles.size()) handles.resize(static_cast<std::size_t>(fd) + 1);
  handles[static_cast<std::size_t>(fd)] = std::move(handle);
  return fd;
}

// What happened to a file through one of its handles.
enum class Change { Written, Emptied, Resized, LengthUnknown };

// Tells every handle open on the same file as `changed` of a change: their
// read buffers are dropped, and their idea of the file's length follows
// (a write reaching up to byte `end` - 1 extends it).
void FileChanged(const Handle& changed, Change change, std::int64_t end = 0) {
  for (auto& handle : handles) {
    if (!handle || handle->device != changed.device || handle->inode != changed.inode) continue;
    for (Stretch& stretch : handle->stretches) stretch.length = 0;
    switch (change) {
      case Change::Written:
        if (handle->length >= 0) handle->length = std::max(handle->length, end);
        break;
      case Change::Emptied: handle->length = 0; break;
      case Change::Resized: handle->length = end; break;
      case Change::LengthUnknown: handle->length = -1; break;
    }
  }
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

}  // namespace

namespace platform_testing {

long FileCallCount(FileCall call) { return callCounts[static_cast<std::size_t>(call)]; }

void ResetFileCallCounts() {
  callCounts.fill(0);
  failAt.fill(0);
  partialWriteAt = 0;
}

void FailFileCall(FileCall call, long nth) {
  std::size_t kind = static_cast<std::size_t>(call);
  failAt[kind] = nth == 0 ? 0 : callCounts[kind] + nth;
}

void FailWritePartway(long nth, UINT written) {
  partialWriteAt = nth == 0 ? 0 : callCounts[static_cast<std::size_t>(FileCall::Write)] + nth;
  partialWriteBytes = written;
}

void SetFreeSpace(DWORD figure) {
  freeSpaceSet = true;
  freeSpaceFigure = figure;
}

}  // namespace platform_testing

HFILE _lopen(const char* path, int mode) {
  if (CountAndCheckFailure(FileCall::Open)) return HFILE_ERROR;
  int flags = 0;
  switch (mode & 3) {
    case 0: flags = O_RDONLY; break;
    case 1: flags = O_WRONLY; break;
    case 2: flags = O_RDWR; break;
    default: return HFILE_ERROR;
  }
  int fd = OpenWithoutWaiting(path, flags);
  if (fd < 0) return HFILE_ERROR;
  return Register(fd, flags != O_WRONLY, flags != O_RDONLY);
}

HFILE _lcreat(const char* path, int /*attribute*/) {
  if (CountAndCheckFailure(FileCall::Create)) return HFILE_ERROR;
  int fd = OpenWithoutWaiting(path, O_RDWR | O_CREAT | O_TRUNC);
  if (fd < 0) return HFILE_ERROR;
  HFILE file = Register(fd, true, true);
  if (file != HFILE_ERROR) FileChanged(*Find(file), Change::Emptied);  // for every handle
  return file;
}

int _lread(HFILE file, void* buffer, UINT count) {
  if (CountAndCheckFailure(FileCall::Read)) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr || !handle->readable || count > static_cast<UINT>(INT_MAX)) return -1;
  char* target = static_cast<char*>(buffer);
  std::int64_t position = handle->position;
  ++handle->uses;

  for (Stretch& stretch : handle->stretches) {
    if (stretch.Holds(position, count)) {
      std::memcpy(target, stretch.bytes.data() + (position - stretch.start), count);
      stretch.lastUse = handle->uses;
      handle->position += count;
      return static_cast<int>(count);
    }
  }
  if (count > kStretchSize) {
    long got = ReadAt(handle->fd, target, count, position);
    if (got > 0) handle->position += got;
    return static_cast<int>(got);
  }

  // A request just before a stretch belongs to a backward pass.
  std::int64_t fillStart = position;
  for (const Stretch& stretch : handle->stretches) {
    std::int64_t end = position + static_cast<std::int64_t>(count);
    if (stretch.length > 0 && end <= stretch.start &&
        stretch.start - end < static_cast<std::int64_t>(kStretchSize)) {
      fillStart = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(kStretchSize));
    }
  }
  Stretch& refill = handle->stretches[0].lastUse <= handle->stretches[1].lastUse
                        ? handle->stretches[0]
                        : handle->stretches[1];
  refill.bytes.resize(kStretchSize);
  long got = ReadAt(handle->fd, refill.bytes.data(), kStretchSize, fillStart);
  if (got < 0) {
    refill.length = 0;
    return -1;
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
  if (CountAndCheckFailure(FileCall::Write)) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr || !handle->writable || count > static_cast<UINT>(INT_MAX)) return -1;
  const char* source = static_cast<const char*>(buffer);
  std::int64_t from = handle->position;
  std::size_t done = 0;
  bool stopPartway = partialWriteAt != 0 &&
                     callCounts[static_cast<std::size_t>(FileCall::Write)] == partialWriteAt;
  if (stopPartway) {
    partialWriteAt = 0;
    count = std::min(count, partialWriteBytes);
  }
  while (done < count) {
    ssize_t put = ::pwrite(handle->fd, source + done, count - done,
                           static_cast<off_t>(from + static_cast<std::int64_t>(done)));
    if (put < 0) {
      if (errno == EINTR) continue;
      FileChanged(*handle, Change::LengthUnknown);
      return -1;
    }
    done += static_cast<std::size_t>(put);
  }
  FileChanged(*handle, Change::Written, from + static_cast<std::int64_t>(count));
  if (stopPartway) return -1;
  handle->position += static_cast<std::int64_t>(count);
  return static_cast<int>(count);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  if (CountAndCheckFailure(FileCall::Seek)) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr) return -1;
  std::int64_t base = 0;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = handle->position; break;
    case 2: {
      if (handle->length < 0) {
        struct stat info {};
        if (::fstat(handle->fd, &info) != 0) return -1;
        handle->length = info.st_size;
      }
      base = handle->length;
      break;
    }
    default: return -1;
  }
  std::int64_t position = base + offset;
  if (position < 0 || position > std::numeric_limits<LONG>::max()) return -1;
  handle->position = position;
  return static_cast<LONG>(position);
}

HFILE _lclose(HFILE file) {
  if (CountAndCheckFailure(FileCall::Close)) return HFILE_ERROR;
  Handle* handle = Find(file);
  if (handle == nullptr) return HFILE_ERROR;
  int fd = handle->fd;
  handles[static_cast<std::size_t>(file)].reset();
  // The descriptor is released even when close reports an error.
  return ::close(fd) == 0 ? 0 : HFILE_ERROR;
}

int _lflush(HFILE file) {
  if (CountAndCheckFailure(FileCall::Flush)) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr) return -1;
  return ::fsync(handle->fd) == 0 ? 0 : -1;
}

int _ltruncate(HFILE file, LONG length) {
  if (CountAndCheckFailure(FileCall::Truncate)) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr || !handle->writable || length < 0) return -1;
  if (::ftruncate(handle->fd, static_cast<off_t>(length)) != 0) {
    FileChanged(*handle, Change::LengthUnknown);
    return -1;
  }
  FileChanged(*handle, Change::Resized, length);
  return 0;
}

char* lstrcat(char* target, const char* source) { return std::strcat(target, source); }

DWORD GetFreeSpace(UINT /*flags*/) {
  if (freeSpaceSet) return freeSpaceFigure;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  unsigned long long kilobytes = 0;
  std::string unit;
  while (meminfo >> key >> kilobytes >> unit) {
    if (key == "MemAvailable:") {
      unsigned long long bytes = kilobytes * 1024ULL;
      return bytes > std::numeric_limits<DWORD>::max() ? std::numeric_limits<DWORD>::max()
                                                       : static_cast<DWORD>(bytes);
    }
  }
  return 0;
}
