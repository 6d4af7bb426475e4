// The two file operations of WriteFileAtomically that differ between
// platforms. One implementation per platform, chosen by CMake.
#ifndef LEXORA_WRITER_FILE_IO_H_
#define LEXORA_WRITER_FILE_IO_H_

#include <cstdio>
#include <filesystem>

namespace lexora {

// Creates (or truncates) the file for binary writing; null on failure.
// The name reaches the system unchanged: UTF-8 bytes on Linux, UTF-16 on
// Windows.
std::FILE* OpenFileForWriting(const std::filesystem::path& path);

// Flushes f's buffers and asks the system to put them on the disk, so that
// a crash of the machine cannot leave a renamed file whose bytes never
// arrived. False when either fails.
bool SyncFile(std::FILE* f);

}  // namespace lexora

#endif  // LEXORA_WRITER_FILE_IO_H_
