/*
 * Reads, changes and creates card files by handing each step to the base's file functions and
 * turning their failures into a DeckResult. A path comes in as Windows-1252 and passes through
 * SystemPath before the system sees it. Result does the translating: it copies the failure to
 * `why` and maps its kind, with the caller's `otherwise` for kinds that have no meaning of their
 * own.
 */
#include "core/deck_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/windows1252.h"

namespace cardcore {
namespace {

using files::Failure;
using files::FileFailure;

// What a failure of the base means for a deck; `why` gets the failure.
DeckResult Result(const FileFailure& failure, FileFailure* why, DeckResult otherwise) {
  // Written on success too, so `why` does not keep an older failure.
  if (why != nullptr) *why = failure;
  switch (failure.kind) {
    case Failure::None: return DeckResult::Done;
    case Failure::Missing:
    case Failure::NoFolder: return DeckResult::Missing;
    case Failure::Exists: return DeckResult::Exists;
    case Failure::Busy: return DeckResult::Busy;
    case Failure::Linked: return DeckResult::Linked;
    case Failure::DiskFull: return DeckResult::DiskFull;
    case Failure::Denied:
    case Failure::FolderDenied:
    case Failure::ReadOnlyDisk:
      // The same denial means different things: Unreadable to a caller that was reading,
      // NotWritable to one that was writing.
      return otherwise == DeckResult::Unreadable ? otherwise : DeckResult::NotWritable;
    case Failure::Folder:
    case Failure::Pipe:
    case Failure::Device:
    case Failure::Socket:
    case Failure::DanglingLink:
    case Failure::ForeignLink:
    case Failure::TooLarge: return DeckResult::Unreadable;
    default: return otherwise;
  }
}

std::string SystemPath(const char* path) { return windows1252::ToUtf8(path); }

}  // namespace

const char* Describe(DeckResult result) {
  switch (result) {
    case DeckResult::Done: return "done";
    case DeckResult::Missing: return "no such file";
    case DeckResult::Exists: return "a file of that name exists";
    case DeckResult::Busy: return "a Lexmora window is changing it; try again when it has finished";
    case DeckResult::Unreadable: return "cannot be read";
    case DeckResult::NotWritable: return "cannot be written (permission denied)";
    case DeckResult::Linked:
      return "it has other names (hard links), which a new file in its place would part from it; "
             "a copy of it can be changed";
    case DeckResult::DiskFull: return "the disk is full";
    case DeckResult::Refused: return "not changed";
    case DeckResult::Failed: return "the system failed to write it";
  }
  return "failed";
}

bool DeckPathFromSystem(std::string_view systemPath, std::string& path) {
  path = windows1252::FromUtf8(systemPath);
  // A character lost in the conversion shows as a difference on the way back. A NUL is refused
  // because the path travels on as a C string, which would end there.
  return windows1252::ToUtf8(path) == systemPath && path.find('\0') == std::string::npos;
}

DeckResult ReadDeck(const char* path, std::string& bytes, FileFailure* why, unsigned wait) {
  return Result(files::ReadLockedFile(SystemPath(path), bytes, MaxDeckBytes, wait), why, DeckResult::Unreadable);
}

DeckResult ChangeDeck(const char* path, const std::function<bool(std::string& bytes)>& change, unsigned wait,
                      FileFailure* why) {
  const std::string name = SystemPath(path);
  // Held until the function returns, so the read, the change and the replacement happen under one
  // lock.
  files::PathLock lock;
  if (FileFailure failure = lock.Take(name, files::PathLock::Mode::Exclusive, wait)) {
    return Result(failure, why, DeckResult::Unreadable);
  }
  // A deck its owner made read-only stays as it is, as in the window,
  // although its folder would let a replacement take its place.
  if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) {
    return Result(files::FailureOf(errno), why, DeckResult::NotWritable);
  }
  std::string bytes;
  // Read through the lock's own descriptor, so the bytes come from the file that was locked even
  // if the name has since been given to another.
  if (FileFailure failure = files::ReadOpenFile(lock.Descriptor(), bytes, MaxDeckBytes)) {
    return Result(failure, why, DeckResult::Unreadable);
  }
  // Returns before anything is written, and leaves `why` untouched.
  if (!change(bytes)) return DeckResult::Refused;
  return Result(files::ReplaceFile(name, bytes, {.refuseLinked = true}), why, DeckResult::Failed);
}

DeckResult CreateDeck(const char* path, std::string_view bytes, FileFailure* why) {
  const FileFailure failure = files::CreateNewFile(SystemPath(path), bytes);
  // Whatever holds the name, the name is taken; `why` says by what.
  if (failure.kind == Failure::Folder || failure.kind == Failure::Pipe || failure.kind == Failure::Device ||
      failure.kind == Failure::Socket || failure.kind == Failure::DanglingLink) {
    if (why != nullptr) *why = failure;
    return DeckResult::Exists;
  }
  return Result(failure, why, DeckResult::Failed);
}

}  // namespace cardcore
