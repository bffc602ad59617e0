// The request codec over a fuzz input: an answer buffer filled as the receiving side fills it, a
// shell that shows and writes nothing, and a user folder of the process for the parsers' files.
#pragma once

#include <sanitizer/asan_interface.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "fuzz/fuzz_util.h"
#include "net/logic/host_codec.h"

namespace fuzzing {

// The answer buffer of the quote connection. The bytes past the body's terminating NUL are poisoned,
// so a parser that reads beyond what the host sent is caught although the buffer goes on.
class AnswerLink : public IHostLink {
public:
    bool HasConnection(int) override { return true; }
    CSendQueue* Queue(int) override { return nullptr; }
    bool ExtMarketOnline() override { return false; }
    int SendRequest(int, const RequestTag&, const void*, size_t) override { return 0; }
    // The answer as the receiving side delivers it.
    HostAnswer Answer(int kind = kQuoteHost) const { return AnswerOf(kind, *m_answer); }

    void SetBody(const uint8_t* body, size_t length)
    {
        length = length < kAnswerBodyRoom ? length : kAnswerBodyRoom;
        ASAN_UNPOISON_MEMORY_REGION(m_answer, sizeof(AnswerBuffer));
        std::memset(&m_answer->header, 0, sizeof m_answer->header);
        m_answer->header.unpackedLength = static_cast<uint16_t>(length);
        m_answer->bodyLength = static_cast<uint32_t>(length);
        if (length) std::memcpy(m_answer->body, body, length);
        m_answer->body[length] = 0;
        ASAN_POISON_MEMORY_REGION(m_answer->body + length + 1, kAnswerBodyRoom - length);
    }

private:
    AnswerBuffer* m_answer = new AnswerBuffer;
};

class QuietShell : public IHostCodecShell {
public:
    bool WritePendingUpgrade(const PendingUpgradeRecord&) override { return true; }
    void ShowHostPage(const char*) override {}
    bool InfoLengthSettingOn() override { return true; }
    void SetReportPeriod(int) override {}
};

// The whole file, or nothing when it is missing.
inline std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    ReadFileBytes(path, &bytes);
    return bytes;
}

// Points the user folder at a folder of this process (once); the named files and the folder are removed
// when the process ends. The native build has no market session, so the parsers read a state of this
// process as the live one.
inline void PrepareUserFolder(const char* tag, std::initializer_list<const char*> files)
{
    static bool done = false;
    if (done) return;
    done = true;
    static AppState state;
    AttachLiveState(&state);
    static const std::string folder = TempFolder() + tag + std::to_string(getpid()) + "/";
    static std::vector<std::string> names(files.begin(), files.end());
    mkdir(folder.c_str(), 0700);
    std::snprintf(LiveState().userFolder, sizeof LiveState().userFolder, "%s", folder.c_str());
    LiveState().todayDate = 20261212;
    std::atexit([] {
        for (const std::string& name : names) std::remove((folder + name).c_str());
        rmdir(folder.c_str());
    });
}

}  // namespace fuzzing
