// Reading and writing the "gbbq" file on disk; the image itself is decoded in core/capital_file.cpp.
#include "core/capital_file.h"

#include "base/file_reader.h"
#include "core/file_replace.h"

GbbqRead ReadGbbqFile(const char* path, std::vector<CAPITALEVENT>* events)
{
    events->clear();
    CFileReader file;
    switch (file.Open(path ? path : "", 0x7FFFFFFF)) {
    case FileReadResult::Ok: break;
    case FileReadResult::Missing: return GbbqRead::Missing;
    default: return GbbqRead::BadLength;
    }
    return DecodeGbbqImage(file.Bytes().data(), file.Size(), events);
}

bool WriteGbbqFile(const char* path, const std::vector<CAPITALEVENT>& events)
{
    std::vector<uint8_t> image;
    return EncodeGbbqImage(events, &image) && WriteFileReplacing(path, image.data(), image.size());
}
