// The file primitives over POSIX file descriptors.
#include "platform/kernel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "platform/testing.h"
#include "platform/text.h"

namespace {

using platform_testing::FileCall;

constexpr std::size_t kCallKinds = 6;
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
  return fd < 0 ? HFILE_ERROR : fd;
}

HFILE _lcreat(const char* path, int /*attribute*/) {
  if (CountAndCheckFailure(FileCall::Create)) return HFILE_ERROR;
  int fd = ::open(FileSystemPath(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd < 0 ? HFILE_ERROR : fd;
}

int _lread(HFILE file, void* buffer, UINT count) {
  if (CountAndCheckFailure(FileCall::Read)) return -1;
  if (file < 0) return -1;
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = ::read(file, static_cast<char*>(buffer) + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<int>(done) : -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<int>(done);
}

int _lwrite(HFILE file, const void* buffer, UINT count) {
  if (CountAndCheckFailure(FileCall::Write)) return -1;
  if (file < 0) return -1;
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = ::write(file, static_cast<const char*>(buffer) + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<std::size_t>(put);
  }
  return static_cast<int>(done);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  if (CountAndCheckFailure(FileCall::Seek)) return -1;
  if (file < 0) return -1;
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return -1;
  off_t position = ::lseek(file, offset, whence);
  if (position < 0 || position > std::numeric_limits<LONG>::max()) return -1;
  return static_cast<LONG>(position);
}

HFILE _lclose(HFILE file) {
  if (CountAndCheckFailure(FileCall::Close)) return HFILE_ERROR;
  if (file < 0) return HFILE_ERROR;
  return ::close(file) == 0 ? 0 : HFILE_ERROR;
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
