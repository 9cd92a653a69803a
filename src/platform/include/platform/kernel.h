// File primitives, string append and free memory, as the program relies on
// them.
//
// _lopen(path, mode): mode 0 read only, 1 write only, 2 read and write.
//   Returns a handle positioned at byte 0, or -1.  Never creates a file.
// _lcreat(path, 0): creates the file or empties an existing one; returns a
//   handle open for reading and writing, or -1.
// _lread(h, buf, n): the number of bytes read: n, fewer near the end, 0 at or
//   past the end, -1 on failure.  Bytes of buf beyond those read keep their
//   contents; no terminator is added.
// _lwrite(h, buf, n): writes n bytes at the current position, extending the
//   file as needed; returns the count written, or -1.
// _llseek(h, offset, origin): origin 0 from the start, 1 from the current
//   position, 2 from the end; returns the new position, or -1.
// _lclose(h): closes the handle; returns 0, or -1.
// _lflush(h): makes everything written through the handle's file durable on
//   disk before it returns; returns 0, or -1.
// _ltruncate(h, length): cuts the handle's file to `length` bytes (or
//   extends it with zeros); the position stays.  Returns 0, or -1.
//
// Safe changes to card files, which a kill or a power cut at any moment
// must not leave half done:
// _lflush(h) also makes the file's name durable when this handle created it.
// _lopenalways(path): opens for reading and writing, creating an empty file
//   when there is none; never empties a file.  Returns a handle, or -1.
//   For the program's own files: a symbolic link is not followed, and only
//   a plain file with no other name is opened; anything else (a link, a
//   directory, a pipe, a device, a file with a second name) gives -1 with
//   FILE_ERROR_NOT_PLAIN and is left as it is.
// _lopenplain(path, mode): as _lopen, refusing what _lopenalways refuses.
// _llock(h, wait): an exclusive lock on the handle's file against other
//   processes, waiting at most `wait` milliseconds for one that holds it;
//   closing the handle releases it.  Returns 0, or -1 when still held
//   elsewhere (or on failure).  Locks are advisory: only other lockers wait.
//   Once locked, the handles of the file forget what they had read of it,
//   since another process may have changed it until then.
// _lsamefile(h, path): TRUE when `path` still names the handle's file
//   (it may have been replaced since the handle was opened).
// _lcreatreplacement(path): creates an empty file, open for reading and
//   writing, beside the real file that `path` names (a symbolic link is
//   followed), with its permissions, to be put in its place by _lreplace.
//   -1 when the directory cannot be written, when the file has other names
//   (hard links, which a replacement would part from it), or on failure.
//   A replacement left behind earlier is emptied and used again; where its
//   name holds anything but a plain file with no other name, that thing is
//   left as it is and the result is -1 with FILE_ERROR_NOT_PLAIN.
// _lreplacementname(path, name, size): the full name of the replacement
//   _lcreatreplacement makes for `path`, as Windows-1252 text in `name` (a
//   buffer of `size` bytes); FALSE when it cannot be told or does not fit.
//   Closing a replacement that was not put in place removes it.
// _lreplace(h): makes the replacement durable and renames it over the file
//   it was made for (for _lcreatnew's, to the name that had none: -1 with
//   FILE_ERROR_EXISTS when it has one now), then makes the directory
//   durable.  Afterwards the
//   handle is the file's.  Returns 0, or -1 with the old file untouched.
// _lgetmode(h) / _lsetmode(h, mode): the file's permission bits (0777 and
//   the special bits); _lgetmode gives -1 on failure, _lsetmode 0 or -1.
// _llasterror(): why the last primitive that failed did so.
//
// Paths are Windows-1252 text; the layer converts them to the file system's
// encoding.  A write through any handle is seen by every later read, through
// any handle of the same file.  Each handle keeps a read buffer, so that many
// small seeks and reads within a stretch of the file cost no system call
// each; results are exactly those of reading the file directly.  A stretch
// holds FileReadStretch bytes; a read of more goes straight from the file
// into the caller's buffer, with no copy through the stretch.
#pragma once

#include "platform/types.h"

constexpr UINT FileReadStretch = 64 * 1024;

HFILE _lopen(const char* path, int mode);
HFILE _lcreat(const char* path, int attribute);
int _lread(HFILE file, void* buffer, UINT count);
int _lwrite(HFILE file, const void* buffer, UINT count);
LONG _llseek(HFILE file, LONG offset, int origin);
HFILE _lclose(HFILE file);
int _lflush(HFILE file);
int _ltruncate(HFILE file, LONG length);
HFILE _lopenalways(const char* path);
HFILE _lopenplain(const char* path, int mode);
int _llock(HFILE file, UINT waitMilliseconds);
BOOL _lsamefile(HFILE file, const char* path);
HFILE _lcreatreplacement(const char* path);
BOOL _lreplacementname(const char* path, char* name, UINT size);
int _lreplace(HFILE file);
int _lgetmode(HFILE file);
int _lsetmode(HFILE file, int mode);

enum FileError {
  FILE_ERROR_NONE,
  FILE_ERROR_DISK_FULL,
  FILE_ERROR_DENIED,
  FILE_ERROR_NOT_PLAIN,
  FILE_ERROR_MISSING,  // no file of that name, or no folder on its way
  FILE_ERROR_EXISTS,   // a file of that name that was not to be there
  FILE_ERROR_LINKED,   // a file with other names, which a replacement would part from it
  FILE_ERROR_OTHER
};
FileError _llasterror();

// Appends `source` to the text in `target`; returns `target`.
char* lstrcat(char* target, const char* source);

// GetFreeSpace(0): the memory the system reports available, in bytes,
// clamped to 32 bits.
DWORD GetFreeSpace(UINT flags);
