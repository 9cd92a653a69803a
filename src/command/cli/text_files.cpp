#include "command/cli/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace cardtool {
namespace {

bool Fail(std::string& why) {
  why = std::strerror(errno);
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

}  // namespace

std::string ShownName(const std::string& name, bool output) {
  if (name == "-") return output ? "standard output" : "standard input";
  return name;
}

bool ReadWhole(const std::string& name, std::string& bytes, std::string& why) {
  const bool standard = name == "-";
  int fd = standard ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail(why);
  struct stat info {};
  if (!standard && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    why = "it is a folder";
    return false;
  }
  bytes.clear();
  if (!standard && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
  }
  char block[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int reason = errno;
      if (!standard) ::close(fd);
      errno = reason;
      return Fail(why);
    }
    if (got == 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  if (!standard) ::close(fd);
  return true;
}

bool WriteWhole(const std::string& name, std::string_view bytes, std::string& why) {
  if (name == "-") {
    if (!WriteAll(STDOUT_FILENO, bytes)) return Fail(why);
    return true;
  }
  namespace fs = std::filesystem;
  const fs::path target = name;
  struct stat old {};
  const bool replacing = ::stat(name.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) {
    why = "it is not a plain file";
    return false;
  }
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string beside = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(beside.data(), O_CLOEXEC);
  if (fd < 0) return Fail(why);
  // mkostemp makes the file for its owner alone; it gets the permissions
  // the old file had, or those a new file gets.
  mode_t mode = 0;
  if (replacing) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes);
  const int reason = errno;
  if (::close(fd) != 0 || !written || ::rename(beside.c_str(), name.c_str()) != 0) {
    errno = written ? errno : reason;
    Fail(why);
    ::unlink(beside.c_str());
    return false;
  }
  return true;
}

}  // namespace cardtool
