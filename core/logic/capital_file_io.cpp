// Reading the "gbbq" file from disk; the image itself is decoded and the file written in
// core/logic/capital_file.cpp.
#include "core/logic/capital_file.h"

#include "base/file_reader.h"

GbbqRead ReadGbbqFile(const char* path, std::vector<CAPITALEVENT>* events)
{
    events->clear();
    CFileReader file;
    switch (file.Open(path ? path : "", 0x7FFFFFFF)) {
    case FileReadResult::Missing: return GbbqRead::Missing;
    case FileReadResult::Failed: return GbbqRead::BadLength;
    case FileReadResult::Ok: break;
    }
    if (file.Size() < static_cast<size_t>(kGbbqHeaderSize)) return GbbqRead::BadLength;
    return DecodeGbbqImage(file.Bytes().data(), file.Size(), events);
}
