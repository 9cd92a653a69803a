#include "core/deck_file.h"

#include <algorithm>

#include "core/windows1252.h"
#include "platform/kernel.h"

namespace cardcore {
namespace {

// What the file layer's last failure means for a deck.
DeckResult LastFailure(DeckResult otherwise) {
  switch (_llasterror()) {
    case FILE_ERROR_DISK_FULL: return DeckResult::DiskFull;
    case FILE_ERROR_DENIED: return otherwise == DeckResult::Unreadable ? otherwise : DeckResult::NotWritable;
    case FILE_ERROR_EXISTS: return DeckResult::Exists;
    case FILE_ERROR_LINKED: return DeckResult::Linked;
    case FILE_ERROR_MISSING: return DeckResult::Missing;
    case FILE_ERROR_NOT_PLAIN: return DeckResult::Unreadable;
    default: return otherwise;
  }
}

// Reads the whole file open in `file` into `bytes`, a block at a time into
// room reserved for it: memory is touched once, by the copy, not first
// cleared.
DeckResult ReadOpen(HFILE file, std::string& bytes) {
  LONG length = _llseek(file, 0, 2);
  if (length < 0 || _llseek(file, 0, 0) != 0) return DeckResult::Unreadable;
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(length));
  static char block[256 * 1024];
  for (;;) {
    int got = _lread(file, block, sizeof block);
    if (got < 0) return DeckResult::Unreadable;
    if (got == 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  return DeckResult::Done;
}

// Writes `bytes` into the replacement `file` and puts it in place; the
// replacement is gone unless that succeeded.  Once it is in place the
// change is done, whatever the close says.
DeckResult PutInPlace(HFILE file, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const UINT count = static_cast<UINT>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (_lwrite(file, bytes.data() + done, count) != static_cast<int>(count)) {
      DeckResult why = LastFailure(DeckResult::Failed);
      _lclose(file);
      return why;
    }
    done += count;
  }
  if (_lreplace(file) != 0) {
    DeckResult why = LastFailure(DeckResult::Failed);
    _lclose(file);
    return why;
  }
  _lclose(file);
  return DeckResult::Done;
}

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
  return windows1252::ToUtf8(path) == systemPath && path.find('\0') == std::string::npos;
}

DeckResult ReadDeck(const char* path, std::string& bytes) {
  HFILE file = _lopen(path, 0);
  if (file == HFILE_ERROR) {
    return _llasterror() == FILE_ERROR_MISSING ? DeckResult::Missing : LastFailure(DeckResult::Unreadable);
  }
  DeckResult result = ReadOpen(file, bytes);
  _lclose(file);
  return result;
}

DeckResult ChangeDeck(const char* path, const std::function<bool(std::string& bytes)>& change, UINT wait) {
  FileLock lock;
  switch (lock.Lock(path, wait)) {
    case FileLock::Result::Locked: break;
    case FileLock::Result::Busy: return DeckResult::Busy;
    case FileLock::Result::Missing:
      return _llasterror() == FILE_ERROR_MISSING ? DeckResult::Missing : LastFailure(DeckResult::Unreadable);
  }
  // A deck its owner made read-only stays as it is, as in the window,
  // although its folder would let a replacement take its place.
  HFILE deck = _lopen(path, 2);
  if (deck == HFILE_ERROR) return LastFailure(DeckResult::NotWritable);
  std::string bytes;
  DeckResult read = ReadOpen(deck, bytes);
  _lclose(deck);
  if (read != DeckResult::Done) return read;
  if (!change(bytes)) return DeckResult::Refused;
  HFILE file = _lcreatreplacement(path);
  if (file == HFILE_ERROR) return LastFailure(DeckResult::NotWritable);
  return PutInPlace(file, bytes);
}

DeckResult CreateDeck(const char* path, std::string_view bytes) {
  HFILE file = _lcreatnew(path, LockWait);
  if (file == HFILE_ERROR) return LastFailure(DeckResult::NotWritable);
  return PutInPlace(file, bytes);
}

}  // namespace cardcore
