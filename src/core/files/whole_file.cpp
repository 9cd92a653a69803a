#include "core/files/whole_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <thread>

#include "core/files/file_events.h"

namespace files {
namespace {

using file_events::Call;
using file_events::Change;
using file_events::Fault;

// Bytes go into a file in runs of this many, each one system call: the
// file layer's run, so that a watcher sees the whole-file steps as it sees
// the layer.
constexpr std::size_t kRun = 64 * 1024;

Fault Ask(Call call) {
  file_events::Watcher* watcher = file_events::Installed();
  return watcher == nullptr ? Fault{} : watcher->Before(call);
}

int ErrorOf(const Fault& fault) { return fault.error != 0 ? fault.error : EIO; }

void Tell(Change::Kind kind, const std::string& path, std::uint64_t file = 0, std::int64_t offset = 0,
          std::int64_t length = 0, std::string bytes = {}, std::string target = {}) {
  file_events::Watcher* watcher = file_events::Installed();
  if (watcher == nullptr) return;
  watcher->Changed({kind, path, std::move(target), file, offset, length, std::move(bytes)});
}

std::uint64_t InodeOf(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_ino) : 0;
}

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// The failure of a plain-file step from the kind of what the name holds.
FileFailure Kind(Failure kind) {
  FileFailure failure;
  failure.kind = kind;
  return failure;
}

// 0666 less the process's umask, which only changing it reveals.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A name beside `target`, hidden, that no file has yet at the moment it is
// made: six random letters, never a fixed name two writers would share.
std::string HiddenNameBeside(const std::string& folder, const std::string& base) {
  static std::mt19937 random(std::random_device{}());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = folder + "/." + base + ".";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

// Whether a nameless file can later be given a name (through /proc).
bool CanNameNamelessFiles() { return ::access("/proc/self/fd", X_OK) == 0; }

// A file being written beside its final name: nameless while the system
// allows, otherwise under a hidden name of its own.  Closing it before it
// was put in place leaves nothing.  While it has a hidden name, an
// interrupt, a hang-up or a termination waits until the name is gone (put
// in place or removed), so that none of them leaves it behind.
class Beside {
 public:
  ~Beside() { Discard(); }

  // Opens the file in `folder` for `base`, with permission bits `mode`.
  FileFailure Open(const std::string& folder, const std::string& base, mode_t mode) {
    folder_ = folder;
    base_ = base;
    fd_ = -1;
    int refused = EOPNOTSUPP;  // why there is no nameless file
    if (CanNameNamelessFiles()) {
      fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
      refused = errno;
    }
    if (fd_ < 0 && refused != EOPNOTSUPP && refused != EISDIR && refused != EINVAL) {
      return FailureOf(refused, true, folder);
    }
    if (fd_ < 0) {
      // Folders whose file system makes no nameless files: a hidden name.
      HoldEndingSignals();
      for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        name_ = HiddenNameBeside(folder, base);
        fd_ = ::open(name_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST) break;
      }
      if (fd_ < 0) {
        const int error = errno;
        name_.clear();
        ReleaseEndingSignals();
        return FailureOf(error, true, folder);
      }
      Tell(Change::Create, name_, InodeOf(fd_));
    }
    inode_ = InodeOf(fd_);
    return {};
  }

  int Descriptor() const { return fd_; }
  std::uint64_t Inode() const { return inode_; }
  const std::string& Named() const { return name_; }

  // Writes `bytes` in runs, each a WriteOut a watcher may cut short.
  FileFailure Write(std::string_view bytes) {
    const std::string shown = name_.empty() ? folder_ + "/" + base_ : name_;
    for (std::size_t done = 0; done < bytes.size();) {
      const std::size_t count = std::min(kRun, bytes.size() - done);
      const Fault fault = Ask(Call::WriteOut);
      const std::size_t wanted = fault.fail ? std::min(count, fault.keep) : count;
      std::size_t put = 0;
      while (put < wanted) {
        const ssize_t wrote =
            ::pwrite(fd_, bytes.data() + done + put, wanted - put, static_cast<off_t>(done + put));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
          const int error = wrote == 0 ? ENOSPC : errno;
          if (put > 0)
            Tell(Change::Write, shown, inode_, static_cast<std::int64_t>(done), 0,
                 std::string(bytes.substr(done, put)));
          return FailureOf(error, true, folder_);
        }
        put += static_cast<std::size_t>(wrote);
      }
      if (put > 0 && file_events::Installed() != nullptr) {
        Tell(Change::Write, shown, inode_, static_cast<std::int64_t>(done), 0,
             std::string(bytes.substr(done, put)));
      }
      if (fault.fail) return FailureOf(ErrorOf(fault), true, folder_);
      done += count;
    }
    return {};
  }

  // Makes the content durable.
  FileFailure Sync() {
    if (::fsync(fd_) != 0) return FailureOf(errno, true, folder_);
    Tell(Change::Sync, name_.empty() ? folder_ + "/" + base_ : name_, inode_);
    return {};
  }

  // Gives the nameless file the name `path`: EEXIST when it is taken.
  // A file with a hidden name is given a second name.
  bool LinkAt(const std::string& path) {
    bool linked = false;
    if (name_.empty()) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd_);
      linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
    } else {
      linked = ::link(name_.c_str(), path.c_str()) == 0;
    }
    if (linked) Tell(Change::Link, path, inode_);
    return linked;
  }

  // Gives the file a hidden name of its own beside its final name, for a
  // rename to put it in place.
  FileFailure Name() {
    if (!name_.empty()) return {};
    HoldEndingSignals();
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = HiddenNameBeside(folder_, base_);
      if (LinkAt(name)) {
        name_ = std::move(name);
        return {};
      }
      if (errno != EEXIST) break;
    }
    const int error = errno;
    ReleaseEndingSignals();
    return FailureOf(error, true, folder_);
  }

  // The file is in place: its hidden name, if any, goes (after a link) or
  // has gone (after a rename).
  void Placed(bool renamed) {
    if (!renamed && !name_.empty() && ::unlink(name_.c_str()) == 0) Tell(Change::Remove, name_, inode_);
    name_.clear();
    ReleaseEndingSignals();
  }

  void Discard() {
    if (!name_.empty() && ::unlink(name_.c_str()) == 0) Tell(Change::Remove, name_, inode_);
    name_.clear();
    ReleaseEndingSignals();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  void HoldEndingSignals() {
    if (held_) return;
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    held_ = ::pthread_sigmask(SIG_BLOCK, &ending, &saved_) == 0;
  }
  void ReleaseEndingSignals() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    held_ = false;
  }

  std::string folder_, base_, name_;
  int fd_ = -1;
  std::uint64_t inode_ = 0;
  sigset_t saved_{};
  bool held_ = false;
};

// Reads from `fd` at most `limit` bytes and one more, to tell a source
// that holds more.
FileFailure ReadBounded(int fd, std::string& bytes, std::size_t limit, bool fromStart) {
  bytes.clear();
  try {
    struct stat info {};
    const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (plain && static_cast<std::uint64_t>(info.st_size) > limit) {
      FileFailure failure = Kind(Failure::TooLarge);
      failure.limit = limit;
      return failure;
    }
    // Room for what a plain file holds now and a byte to tell it grew, read
    // in one pass; a stream's room doubles as it comes, up to the limit.
    bytes.resize(std::min(limit + 1, plain ? static_cast<std::size_t>(info.st_size) + 1 : kRun));
    std::size_t at = 0;
    for (;;) {
      if (at == bytes.size() && at <= limit) bytes.resize(std::min(limit + 1, bytes.size() * 2));
      if (at >= bytes.size()) break;
      const ssize_t got = fromStart ? ::pread(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at))
                                    : ::read(fd, bytes.data() + at, bytes.size() - at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        const int error = errno;
        bytes.clear();
        return FailureOf(error);
      }
      if (got == 0) break;
      at += static_cast<std::size_t>(got);
      if (at > limit) break;
    }
    bytes.resize(at);
    if (at > limit) {
      bytes.clear();
      bytes.shrink_to_fit();
      FileFailure failure = Kind(Failure::TooLarge);
      failure.limit = limit;
      return failure;
    }
    return {};
  } catch (const std::bad_alloc&) {
    bytes.clear();
    bytes.shrink_to_fit();
    return Kind(Failure::OutOfMemory);
  } catch (const std::length_error&) {
    bytes.clear();
    return Kind(Failure::OutOfMemory);
  }
}

}  // namespace

PathLock::~PathLock() {
  if (fd_ >= 0) ::close(fd_);
}

FileFailure PathLock::Take(const std::string& path, Mode mode, unsigned wait) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait);
  for (;;) {
    // Looked at before it is opened: opening a device or a pipe can set it
    // going or wait for a writer.
    if (const Failure kind = KindAt(path); kind != Failure::None) return Kind(kind);
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return FailureOf(errno);
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      // The name was given to something else between the look and the open.
      ::close(fd);
      return Kind(S_ISDIR(held.st_mode)    ? Failure::Folder
                  : S_ISFIFO(held.st_mode) ? Failure::Pipe
                                           : Failure::Device);
    }
    const int how = mode == Mode::Shared ? LOCK_SH : LOCK_EX;
    while (::flock(fd, how | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline) {
        const int error = errno == EINTR ? EWOULDBLOCK : errno;
        ::close(fd);
        return FailureOf(error);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The lock holds the file as it was opened; the name may meanwhile
    // have been given to a replacement, which is the file now.
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = fd;
      return {};
    }
    ::close(fd);
    if (Clock::now() >= deadline) return FailureOf(EWOULDBLOCK);
  }
}

FileFailure ReadOpenFile(int fd, std::string& bytes, std::size_t limit) {
  struct stat info {};
  const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  return ReadBounded(fd, bytes, limit, plain);
}

FileFailure ReadLockedFile(const std::string& path, std::string& bytes, std::size_t limit, unsigned wait) {
  PathLock lock;
  if (FileFailure failure = lock.Take(path, PathLock::Mode::Shared, wait)) return failure;
  return ReadOpenFile(lock.Descriptor(), bytes, limit);
}

FileFailure ReadInput(const std::string& path, std::string& bytes, std::size_t limit) {
  const Failure kind = KindAt(path);
  if (kind == Failure::Folder || kind == Failure::Socket || kind == Failure::DanglingLink) return Kind(kind);
  // A pipe's writer may come later; the read waits for it, as a reader of a
  // pipe does.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FailureOf(errno);
  FileFailure failure = ReadOpenFile(fd, bytes, limit);
  ::close(fd);
  return failure;
}

FileFailure CheckOutput(const std::string& path) {
  const Failure kind = KindAt(path);
  if (kind != Failure::None && kind != Failure::Missing) return Kind(kind);
  const std::string folder = FolderOf(path);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    FileFailure failure = Kind(Failure::NoFolder);
    failure.folder = folder;
    return failure;
  }
  // A link that someone else put in a shared folder (/tmp) is not
  // followed: it could lead a write, root's above all, to any file.
  struct stat link {};
  const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
  if (shared && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid != ::geteuid() &&
      link.st_uid != info.st_uid) {
    return Kind(Failure::ForeignLink);
  }
  return {};
}

bool SameFile(const std::string& one, const std::string& other) {
  struct stat a {
  }, b{};
  return ::stat(one.c_str(), &a) == 0 && ::stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool SameFile(int fd, const std::string& path) {
  struct stat a {
  }, b{};
  return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileFailure ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceRules& rules) {
  if (FileFailure failure = CheckOutput(path)) return failure;
  if (const Fault fault = Ask(Call::Create); fault.fail)
    return FailureOf(ErrorOf(fault), true, FolderOf(path));
  // The real file a link names is the one replaced, in its own folder.
  std::string target = path;
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0;
  if (replacing) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr) return FailureOf(errno);
    target = real;
    if (rules.refuseLinked && old.st_nlink != 1) return Kind(Failure::Linked);
  }
  const std::string folder = FolderOf(target);
  Beside file;
  if (FileFailure failure = file.Open(folder, std::filesystem::path(target).filename().string(), 0600)) {
    return failure;
  }
  // The old file's owner where the process may give it (as root), its
  // permissions always; a new file's those the umask leaves.
  if (replacing) [[maybe_unused]]
    int owned = ::fchown(file.Descriptor(), old.st_uid, old.st_gid);
  const mode_t mode = replacing ? old.st_mode & 07777 : NewFileMode();
  if (::fchmod(file.Descriptor(), mode) != 0) return FailureOf(errno, true, folder);
  Tell(Change::SetMode, file.Named().empty() ? target : file.Named(), file.Inode(), 0, mode);
  if (FileFailure failure = file.Write(bytes)) return failure;
  if (const Fault fault = Ask(Call::Replace); fault.fail) return FailureOf(ErrorOf(fault), true, folder);
  if (FileFailure failure = file.Sync()) return failure;
  if (FileFailure failure = file.Name()) return failure;
  if (::rename(file.Named().c_str(), target.c_str()) != 0) return FailureOf(errno, true, folder);
  Tell(Change::Rename, file.Named(), file.Inode(), 0, 0, {}, target);
  file.Placed(true);
  SyncFolderOf(target);
  return {};
}

FileFailure CreateNewFile(const std::string& path, std::string_view bytes) {
  const auto taken = [&]() {
    const Failure kind = KindAt(path);
    return Kind(kind == Failure::None ? Failure::Exists : kind);
  };
  if (KindAt(path) != Failure::Missing) return taken();
  if (const Fault fault = Ask(Call::Create); fault.fail)
    return FailureOf(ErrorOf(fault), true, FolderOf(path));
  // The folder is followed to where it really is; the name itself must
  // hold nothing, not even a dangling link.
  char real[PATH_MAX];
  const std::filesystem::path wanted = path;
  if (::realpath(FolderOf(path).c_str(), real) == nullptr) return FailureOf(errno, true, FolderOf(path));
  const std::string folder = real;
  const std::string target = (std::filesystem::path(folder) / wanted.filename()).string();
  Beside file;
  if (FileFailure failure = file.Open(folder, wanted.filename().string(), NewFileMode())) return failure;
  if (FileFailure failure = file.Write(bytes)) return failure;
  if (const Fault fault = Ask(Call::Replace); fault.fail) return FailureOf(ErrorOf(fault), true, folder);
  if (FileFailure failure = file.Sync()) return failure;
  if (!file.LinkAt(target)) return errno == EEXIST ? taken() : FailureOf(errno, true, folder);
  file.Placed(false);
  SyncFolderOf(target);
  return {};
}

FileFailure WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return FailureOf(done == 0 ? ENOSPC : errno, true);
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return {};
}

bool SyncFolderOf(const std::string& path) {
  std::string directory = std::filesystem::path(path).parent_path().string();
  if (directory.empty()) directory = ".";
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (synced) Tell(Change::SyncDirectory, directory);
  errno = error;
  return synced;
}

}  // namespace files
