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
// Paths are Windows-1252 text; the layer converts them to the file system's
// encoding.  A write through any handle is seen by every later read, through
// any handle of the same file.  Each handle keeps a read buffer, so that many
// small seeks and reads within a stretch of the file cost no system call
// each; results are exactly those of reading the file directly.
#pragma once

#include "platform/types.h"

HFILE _lopen(const char* path, int mode);
HFILE _lcreat(const char* path, int attribute);
int _lread(HFILE file, void* buffer, UINT count);
int _lwrite(HFILE file, const void* buffer, UINT count);
LONG _llseek(HFILE file, LONG offset, int origin);
HFILE _lclose(HFILE file);
int _lflush(HFILE file);
int _ltruncate(HFILE file, LONG length);

// Appends `source` to the text in `target`; returns `target`.
char* lstrcat(char* target, const char* source);

// GetFreeSpace(0): the memory the system reports available, in bytes,
// clamped to 32 bits.
DWORD GetFreeSpace(UINT flags);
