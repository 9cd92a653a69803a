// The file primitives over POSIX file descriptors.
//
// A handle is the descriptor's number.  The layer keeps the position of each
// handle itself and reads and writes at that position (pread, pwrite), so a
// seek from the start or from the current position is no system call.  Each
// readable handle keeps one read buffer: a stretch of the file as it was
// last read.  A read that lies wholly inside it is served from memory;
// anything else reads a fresh stretch from the requested position.  Every
// write or creation drops the buffers of every handle open on the same file
// (same device and inode), so no read ever returns bytes older than the
// last write.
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

constexpr std::size_t kCallKinds = 7;
std::array<long, kCallKinds> callCounts{};
std::array<long, kCallKinds> failAt{};  // count value at which a call fails, 0 for none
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

constexpr std::size_t kReadBufferSize = 64 * 1024;

struct Handle {
  int fd = -1;
  bool readable = false;
  bool writable = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t position = 0;
  // The read buffer: bytes bufferStart .. bufferStart + bufferLength - 1 of
  // the file; empty when bufferLength is 0.
  std::vector<char> buffer;
  std::int64_t bufferStart = 0;
  std::size_t bufferLength = 0;
};

// Open handles, indexed by descriptor.
std::vector<std::unique_ptr<Handle>> handles;

Handle* Find(HFILE file) {
  if (file < 0 || static_cast<std::size_t>(file) >= handles.size()) return nullptr;
  return handles[static_cast<std::size_t>(file)].get();
}

// Registers a freshly opened descriptor; -1 (and the descriptor closed) when
// it names something other than a regular file.
HFILE Register(int fd, bool readable, bool writable) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return HFILE_ERROR;
  }
  auto handle = std::make_unique<Handle>();
  handle->fd = fd;
  handle->readable = readable;
  handle->writable = writable;
  handle->device = info.st_dev;
  handle->inode = info.st_ino;
  if (static_cast<std::size_t>(fd) >= handles.size()) handles.resize(static_cast<std::size_t>(fd) + 1);
  handles[static_cast<std::size_t>(fd)] = std::move(handle);
  return fd;
}

// Drops the read buffer of every handle open on the same file as `changed`.
void DropBuffersOfFile(const Handle& changed) {
  for (auto& handle : handles) {
    if (handle && handle->device == changed.device && handle->inode == changed.inode) {
      handle->bufferLength = 0;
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
}

void FailFileCall(FileCall call, long nth) {
  std::size_t kind = static_cast<std::size_t>(call);
  failAt[kind] = nth == 0 ? 0 : callCounts[kind] + nth;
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
  int fd = ::open(FileSystemPath(path).c_str(), flags | O_CLOEXEC);
  if (fd < 0) return HFILE_ERROR;
  return Register(fd, flags != O_WRONLY, flags != O_RDONLY);
}

HFILE _lcreat(const char* path, int /*attribute*/) {
  if (CountAndCheckFailure(FileCall::Create)) return HFILE_ERROR;
  int fd = ::open(FileSystemPath(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return HFILE_ERROR;
  HFILE file = Register(fd, true, true);
  if (file != HFILE_ERROR) DropBuffersOfFile(*Find(file));  // other handles saw the old bytes
  return file;
}

int _lread(HFILE file, void* buffer, UINT count) {
  if (CountAndCheckFailure(FileCall::Read)) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr || !handle->readable || count > static_cast<UINT>(INT_MAX)) return -1;
  char* target = static_cast<char*>(buffer);
  std::int64_t position = handle->position;

  if (handle->bufferLength > 0 && position >= handle->bufferStart &&
      position + count <= handle->bufferStart + static_cast<std::int64_t>(handle->bufferLength)) {
    std::memcpy(target, handle->buffer.data() + (position - handle->bufferStart), count);
    handle->position += count;
    return static_cast<int>(count);
  }
  if (count > kReadBufferSize) {
    long got = ReadAt(handle->fd, target, count, position);
    if (got > 0) handle->position += got;
    return static_cast<int>(got);
  }
  handle->buffer.resize(kReadBufferSize);
  long got = ReadAt(handle->fd, handle->buffer.data(), kReadBufferSize, position);
  if (got < 0) {
    handle->bufferLength = 0;
    return -1;
  }
  handle->bufferStart = position;
  handle->bufferLength = static_cast<std::size_t>(got);
  std::size_t served = std::min<std::size_t>(count, static_cast<std::size_t>(got));
  std::memcpy(target, handle->buffer.data(), served);
  handle->position += static_cast<std::int64_t>(served);
  return static_cast<int>(served);
}

int _lwrite(HFILE file, const void* buffer, UINT count) {
  if (CountAndCheckFailure(FileCall::Write)) return -1;
  Handle* handle = Find(file);
  if (handle == nullptr || !handle->writable || count > static_cast<UINT>(INT_MAX)) return -1;
  DropBuffersOfFile(*handle);
  const char* source = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = ::pwrite(handle->fd, source + done, count - done,
                           static_cast<off_t>(handle->position + static_cast<std::int64_t>(done)));
    if (put < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<std::size_t>(put);
  }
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
      struct stat info {};
      if (::fstat(handle->fd, &info) != 0) return -1;
      base = info.st_size;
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
