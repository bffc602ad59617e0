// The ZIP reader on a memory image: every entry's record, name and data, with the entry names
// through the safe-path check.
#include <memory>
#include <string>

#include "base/zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        CZipReader zip(std::make_unique<CZipMemorySource>(data, size), "image");
        for (int entry = 0; entry < 64; ++entry) {
            ZipEntryInfo info;
            char name[64], comment[16];
            uint8_t extra[16];
            zip.GetCurrentFileInfo(&info, name, sizeof name, extra, sizeof extra, comment, sizeof comment);
            std::string target;
            CZipReader::MakeSafeTargetPath("C:\\target", zip.GetCurrentFileName(), target);
            try {
                zip.OpenCurrentFile();
                char buffer[4096];
                size_t total = 0;
                while (size_t n = zip.ReadCurrentFile(buffer, sizeof buffer)) {
                    total += n;
                    if (total > info.uncompressedSize) __builtin_trap();  // never more than the entry says
                }
                zip.CloseCurrentFile();
            } catch (const CZipException&) {}
            if (!zip.GoToNextFile()) break;
        }
        zip.Close();
    } catch (const CZipException&) {}
    return 0;
}
