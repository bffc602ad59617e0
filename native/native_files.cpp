// The file calls of the native build that the Windows build makes through the system (core/
// file_replace_move.cpp, core/capital_file_io.cpp), done with the C library: rename(2) replaces the
// target in one step as MoveFileEx does, and the gbbq file is read whole and decoded by the same
// image decoder.
#include <cstdio>
#include <vector>

#include "base/file_reader.h"
#include "core/capital_file.h"
#include "core/file_replace.h"

bool ReplaceFileWith(const char* from, const char* to)
{
    return std::rename(from, to) == 0;
}

GbbqRead ReadGbbqFile(const char* path, std::vector<CAPITALEVENT>* events)
{
    events->clear();
    CFileReader file;
    switch (file.Open(path ? path : "", 0x7FFFFFFF)) {
    case FileReadResult::Missing:
        return GbbqRead::Missing;
    case FileReadResult::Failed:
        return GbbqRead::BadLength;
    case FileReadResult::Ok:
        break;
    }
    if (file.Size() < static_cast<size_t>(kGbbqHeaderSize))
        return GbbqRead::BadLength;
    return DecodeGbbqImage(file.Bytes().data(), file.Size(), events);
}
