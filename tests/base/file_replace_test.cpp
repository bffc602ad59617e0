// Replacing a file whole while another program has it open: a reader that lets go soon does not make the
// write fail; one that keeps it open makes it fail with the old content kept and no temporary file left.
#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "base/file_replace.h"
#include "tests/harness/test_files.h"

namespace {

HANDLE OpenForReading(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

TEST(FileReplace, AReaderThatLetsGoSoonDoesNotFailTheWriteOneThatKeepsItDoes)
{
    const std::string folder = ScratchFolder("base", "replace");
    const std::string path = folder + "TJG.blk";
    WriteText(path, "old");

    // Held while the write starts, let go a moment later (as a reader polling the file does).
    HANDLE reader = OpenForReading(path);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    std::thread letGo([reader] {
        Sleep(20);
        CloseHandle(reader);
    });
    const std::string text = "\r\n1000001";
    const bool written = WriteFileReplacing(path.c_str(), text.data(), text.size());
    letGo.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadText(path), text);

    // Held for good: the write fails and loses nothing.
    HANDLE keeper = OpenForReading(path);
    ASSERT_NE(keeper, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFileReplacing(path.c_str(), "new", 3));
    CloseHandle(keeper);
    EXPECT_EQ(ReadText(path), text);
    EXPECT_EQ(GetFileAttributesA((path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
