// The file-access library: random access to a dictionary body by logical
// offset. Four functions with C linkage, exported by name from their own
// shared library on Windows (xfile.dll); elsewhere a static library linked
// into the tool and liblexora, its functions hidden inside them.
//
// A handle is a nonzero 32-bit number from a table, not a pointer, so it
// is the same width on every platform. All functions may be called from
// several threads at once; reads take no lock.
#ifndef LEXORA_ENGINE_XFILE_XFILE_H_
#define LEXORA_ENGINE_XFILE_XFILE_H_

#include <stdint.h>

#if defined(_WIN32)
#if defined(XFILE_BUILDING)
#define XFILE_API __declspec(dllexport)
#else
#define XFILE_API __declspec(dllimport)
#endif
#define XFILE_CALL __cdecl
#else
#define XFILE_API __attribute__((visibility("hidden")))
#define XFILE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Opens path and keeps it open; logical offset x is file offset
// body_file_offset + x. header points at the caller's 176-byte header
// copy, body_offset is its BodyOffset field; neither is needed to read.
// Returns a nonzero handle, or 0 when the file cannot be opened or is not
// a regular file.
//
// Opening reads nothing. Bytes come in on first use, by positional reads
// (never a memory mapping), and stay in a cache that every handle on the
// same file shares (the same file: same device, inode, size and
// modification time), bounded for the whole process. A handle goes on
// reading the file it opened even when another file is renamed into its
// place; a file cut or rewritten while open gives short reads or other
// bytes, never a crash.
XFILE_API uint32_t XFILE_CALL CF_LoadFile(const char* path,
                                          uint32_t body_file_offset,
                                          const void* header,
                                          uint32_t body_offset);

// Copies up to count bytes from logical offset into dest. Returns the
// number of bytes delivered: fewer than count when the body ends sooner,
// 0 on failure (handle 0 or unknown, offset at or past the end, I/O error).
XFILE_API uint32_t XFILE_CALL CF_ReadFile(uint32_t handle, void* dest,
                                          uint32_t offset, uint32_t count);

// A library-wide setting; the engine calls it with 8 before every open,
// lookup and list build. It changes nothing and returns 1.
XFILE_API int32_t XFILE_CALL CF_SetSize(int32_t size);

// Releases a handle; later reads through it fail. Returns 1 when the
// handle was open, 0 otherwise.
XFILE_API int32_t XFILE_CALL CF_FreeFile(uint32_t handle);

// Beyond the four functions: a number for the file a handle reads, as it
// was when the handle opened it. Handles that share one cache (the same
// file, unchanged) give the same number; no other file gives it while the
// process lives. 0 for handle 0 and for a handle that is not open. Lets a
// caller share what it derives from a file's bytes between its handles.
XFILE_API uint64_t XFILE_CALL CF_FileId(uint32_t handle);

#ifdef __cplusplus
}
#endif

#endif  // LEXORA_ENGINE_XFILE_XFILE_H_
