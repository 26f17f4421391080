// SPDX-License-Identifier: Apache-2.0
// The platform's file services: text files read or written line by line through a handle, and
// deleting files by path.
//
// A handle is an unsigned 32-bit number naming an open file in a process-wide table of at most
// 65536 open files. Each file has its own lock, so several threads may use different handles at
// once (and the same one, each call being whole). Handle 0 never names a file. Files open in
// binary: every byte, "\r\n" included, passes unchanged on every system. Paths are narrow texts
// handed to the system as they are; on Windows they are UTF-8, reach past 260 characters, and a
// file open for reading may still be deleted or replaced by others. Failures answer an errno
// value, the one Linux answers for the same situation on every system (ENOENT, EISDIR,
// ENAMETOOLONG for a name part over the system's 255 bytes or 255 UTF-16 units, ...), or -1 for
// a bad argument.
#ifndef VELMORA_PLATFORM_SYSTEM_FILES_H_
#define VELMORA_PLATFORM_SYSTEM_FILES_H_

#include "velmora/platform/system/platform_export.h"

// Opens path for reading (mode "r") or writing (mode "w", which creates the file or empties
// it); "rb" and "wb" mean the same. Only a regular file is opened: a folder is refused with
// EISDIR and, on POSIX systems, a FIFO, socket or device with EINVAL, at once and without
// blocking (nor emptying it). Returns 0 and sets handle to a new non-zero handle; on failure
// returns non-zero (an errno value, or -1 for a bad argument) and leaves handle
// untouched.
ORV_PLATFORM_API int ORVFOpen(const char* path, const char* mode, unsigned int& handle);

// Non-zero while the file opened for reading under handle has bytes left to read; 0 at its end,
// for a file opened for writing and for a handle that names no open file. Note the sense: the
// opposite of feof.
ORV_PLATFORM_API int ORVFEof(unsigned int handle);

// Reads one line into buffer, like fgets: bytes up to and including the next "\n", at most
// size - 1 of them, then a NUL. A line longer than that is read in pieces by the following
// calls; the last line may have no "\n". Returns the number of bytes read (which tells apart a
// NUL byte read from the file); 0 at the end of the file or on error (bad handle, file opened
// for writing, null buffer, size below 2), buffer then holding "" when size allows.
ORV_PLATFORM_API int ORVFGets(char* buffer, int size, unsigned int handle);

// Non-zero when a read from the file under handle failed (the system's error number, EIO when
// it gave none), so that a caller can tell a read error from the end of the file, where
// ORVFEof and ORVFGets both answer 0; -1 for a handle that names no open file; else 0.
ORV_PLATFORM_API int ORVFError(unsigned int handle);

// Writes text (without adding a line end) to the file opened for writing under handle. Returns
// 0 on success, non-zero otherwise.
ORV_PLATFORM_API int ORVFPuts(const char* text, unsigned int handle);

// Closes the file under handle, writing out what is pending; the handle names nothing from then
// on. Returns 0 on success, non-zero when the handle names no open file or the last write
// failed.
ORV_PLATFORM_API int ORVFClose(unsigned int handle);

// Deletes the file at path (never a folder). Returns 0 on success, non-zero (an errno value, or
// -1 for a bad argument) otherwise.
ORV_PLATFORM_API int ORVDeleteFile(const char* path);

#endif  // VELMORA_PLATFORM_SYSTEM_FILES_H_
