#include "command/print/pdf_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

namespace cardprint {
namespace {

constexpr std::size_t kWriteRun = 64 * 1024;

// The name of the file being written while it has one, for the signal
// handler to remove: a fixed buffer, since a handler may not allocate.
char gHiddenName[4096];
volatile std::sig_atomic_t gHiddenNamed = 0;

void RemoveHiddenAndDie(int signal) {
  if (gHiddenNamed) ::unlink(gHiddenName);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void NoteHiddenName(const std::string& name) {
  gHiddenNamed = 0;
  if (name.empty() || name.size() >= sizeof gHiddenName) return;
  std::memcpy(gHiddenName, name.c_str(), name.size() + 1);
  gHiddenNamed = 1;
}

void CatchEndingSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveHiddenAndDie;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal the caller ignores stays ignored.
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

// A name beside the final one, hidden, that no file has yet.
std::string HiddenNameFor(const std::string& folder, const std::string& base) {
  static std::mt19937 random(std::random_device{}());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = folder + "/." + base + ".";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

// Whether a nameless file can later be given a name (through /proc).
bool CanNameNamelessFiles() { return ::access("/proc/self/fd", X_OK) == 0; }

}  // namespace

PdfOutput::~PdfOutput() {
  Discard();
  if (isOpen()) QIODevice::close();
}

bool PdfOutput::Begin(const std::string& path) {
  path_ = path;
  const std::size_t slash = path.rfind('/');
  folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return Fail(EISDIR);

  // A file the name holds already keeps its permissions; a new one gets
  // those the user's mask allows.
  mode_t mode = 0666;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return Fail(EISDIR);
    if (S_ISREG(existing.st_mode)) mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }

  CatchEndingSignals();
  fd_ = -1;
  if (CanNameNamelessFiles()) fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // Folders whose file system makes no nameless files, and systems
    // without them: a hidden name instead.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT && errno != EINVAL && errno != 0) {
      return Fail(errno);
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      hiddenName_ = HiddenNameFor(folder_, base);
      NoteHiddenName(hiddenName_);
      fd_ = ::open(hiddenName_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
      const int why = errno;
      hiddenName_.clear();
      NoteHiddenName({});
      return Fail(why);
    }
  }
  if (::fchmod(fd_, mode) != 0) return Fail(errno);
  return QIODevice::open(QIODevice::WriteOnly);
}

qint64 PdfOutput::writeData(const char* data, qint64 length) {
  if (error_ != 0 || fd_ < 0) return -1;
  buffer_.append(data, static_cast<std::size_t>(length));
  if (buffer_.size() >= kWriteRun && !Flush()) return -1;
  return length;
}

bool PdfOutput::Flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    done += static_cast<std::size_t>(wrote);
  }
  buffer_.clear();
  return true;
}

bool PdfOutput::PutInPlace() {
  if (error_ != 0 || fd_ < 0) return false;
  if (!Flush()) return false;
  if (::fsync(fd_) != 0) return Fail(errno);
  if (hiddenName_.empty()) {
    // A nameless file is named beside the final name first: a file cannot
    // be linked over one that exists.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = HiddenNameFor(folder_, path_.substr(path_.rfind('/') + 1));
      NoteHiddenName(name);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        hiddenName_ = name;
        break;
      }
      if (errno != EEXIST) {
        NoteHiddenName({});
        return Fail(errno);
      }
    }
    if (hiddenName_.empty()) return Fail(EEXIST);
  }
  if (::rename(hiddenName_.c_str(), path_.c_str()) != 0) return Fail(errno);
  hiddenName_.clear();
  NoteHiddenName({});
  const int closed = ::close(fd_);
  fd_ = -1;
  QIODevice::close();
  if (closed != 0) error_ = errno;
  const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool PdfOutput::Fail(int error) {
  if (error_ == 0) error_ = error;
  Discard();
  return false;
}

void PdfOutput::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!hiddenName_.empty()) ::unlink(hiddenName_.c_str());
  hiddenName_.clear();
  NoteHiddenName({});
  buffer_.clear();
}

}  // namespace cardprint
