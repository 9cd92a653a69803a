/*
 * Turns errno values and file types into one Failure kind, and a kind into the text a user reads.
 * FailureOf works from the error number of a failed system call, KindAt from what lstat and stat
 * report about a path. The steps in whole_file.cpp use both and hand the outcome up as a
 * FileFailure, which Sentence renders from its kind, folder, limit and error. No state is kept
 * between calls.
 */
#include "core/files/failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace files {

FileFailure FailureOf(int error, bool writing, const std::string& folder) {
  FileFailure failure;
  failure.error = error;
  switch (error) {
    case 0: failure.kind = Failure::None; break;
    case ENOENT:
    // The direction decides the culprit: ENOENT on a read is Missing, but a write makes the file
    // itself, so what is absent must be its folder.
    case ENOTDIR: failure.kind = writing ? Failure::NoFolder : Failure::Missing; break;
    case EEXIST: failure.kind = Failure::Exists; break;
    case EISDIR: failure.kind = Failure::Folder; break;
    case ENXIO:
    case ENODEV: failure.kind = Failure::Device; break;
    case EMLINK: failure.kind = Failure::Linked; break;
    // PathLock::Take passes this number once its wait runs out, so a lock still held reads as
    // Busy.
    case EWOULDBLOCK: failure.kind = Failure::Busy; break;
    case EBUSY:
    case ETXTBSY: failure.kind = Failure::InUse; break;
    case EACCES:
    case EPERM: failure.kind = writing ? Failure::FolderDenied : Failure::Denied; break;
    case EROFS: failure.kind = Failure::ReadOnlyDisk; break;
    case ENOSPC:
    case EDQUOT: failure.kind = Failure::DiskFull; break;
    case ENOMEM: failure.kind = Failure::OutOfMemory; break;
    default: failure.kind = Failure::Other; break;
  }
  if (writing) failure.folder = folder;
  return failure;
}

Failure KindAt(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return Failure::Missing;
  // For a link, stat overwrites info with the target's details, so the tests below judge what the
  // link leads to: a link to a folder gives Folder.
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) return Failure::DanglingLink;
  if (S_ISREG(info.st_mode)) return Failure::None;
  if (S_ISDIR(info.st_mode)) return Failure::Folder;
  if (S_ISFIFO(info.st_mode)) return Failure::Pipe;
  if (S_ISSOCK(info.st_mode)) return Failure::Socket;
  return Failure::Device;
}

std::string Sentence(const FileFailure& failure) {
  const std::string folder = failure.folder.empty() ? std::string("its folder") : "the folder " + failure.folder;
  switch (failure.kind) {
    case Failure::None: return "done";
    case Failure::Missing: return "no such file";
    case Failure::NoFolder:
      return failure.folder.empty() ? "no such folder" : "no such folder: " + failure.folder;
    case Failure::Exists: return "a file of that name exists";
    case Failure::Folder: return "it is a folder, not a file";
    case Failure::Pipe: return "it is a pipe (FIFO), not a file";
    case Failure::Device: return "it is a device, not a file";
    case Failure::Socket: return "it is a socket, not a file";
    case Failure::DanglingLink: return "it is a symbolic link to nothing";
    case Failure::ForeignLink:
      return "it is a symbolic link of another user's in a folder everyone may write, which is not followed";
    case Failure::Linked:
      return "it has other names (hard links), which a new file in its place would part from it; "
             "a copy of it can be changed";
    case Failure::Busy: return "a Lexmora window is changing it; try again when it has finished";
    case Failure::InUse: return "the system keeps it busy; try again later";
    case Failure::Denied: return "permission denied";
    case Failure::FolderDenied: return folder + " cannot be written (permission denied)";
    case Failure::ReadOnlyDisk:
      return failure.folder.empty() ? "the disk is read-only"
                                    : "the disk is read-only (" + failure.folder + ")";
    case Failure::DiskFull: return "the disk is full";
    case Failure::TooLarge:
      // Whole MiB, rounded down: a limit of 67108864 bytes reads as 64.
      return "it is larger than the " + std::to_string(failure.limit / (1024 * 1024)) +
             " MiB any file of cards could be; nothing of it was used";
    case Failure::SameFile: return "it is the same file as the input";
    case Failure::OutOfMemory: return "there is not enough memory";
    case Failure::Other: return std::strerror(failure.error);
  }
  // The switch has no default, so a compiler can warn when a new kind lacks its sentence; only a
  // value outside the enumerators gets here.
  return "failed";
}

}  // namespace files
