// A small file system of a test's own, to fill up: a tmpfs mounted under a
// folder (as root; elsewhere Mounted() is false and WhyNot() says why).
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace processes {

constexpr std::size_t kPage = 4096;

// A tmpfs of its own under `parent`, unmounted when the object goes.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& parent) : path_(parent / "disk") {
    std::filesystem::create_directory(path_);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0755") == 0) {
      mounted_ = true;
    } else {
      why_ = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted_ && ::umount2(path_.c_str(), 0) != 0) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return why_; }
  const std::filesystem::path& Path() const { return path_; }

  // Fills the disk with a file of zeros, then gives back `pages` free pages.
  void FillLeaving(std::size_t pages) {
    std::string filler = (path_ / "filler").string();
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    std::vector<char> zeros(64 * 1024, 0);
    off_t length = 0;
    for (;;) {
      ssize_t put = ::write(fd, zeros.data(), zeros.size());
      if (put <= 0) break;
      length += put;
    }
    length -= length % static_cast<off_t>(kPage);
    ASSERT_GE(length, static_cast<off_t>(pages * kPage)) << "the disk is too small";
    ASSERT_EQ(::ftruncate(fd, length - static_cast<off_t>(pages * kPage)), 0);
    ::close(fd);
  }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace processes
