// A codec link and shell for tests: the link records every request body and serves an answer the
// test puts in place; the shell records what the parsers asked of the application.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/logic/app_state.h"
#include "core/host_clock.h"
#include "core/sessions.h"
#include "net/logic/host_codec.h"
#include "tools/fixture/market_fixture.h"

struct SentRequest {
    int kind;
    RequestTag tag;
    std::vector<uint8_t> body;
};

// The tag of requests whose answer no test waits for.
constexpr RequestTag kNoTag{0, 0, 1};

class FakeHostLink : public IHostLink {
public:
    FakeHostLink() { answers[0] = {}, answers[1] = {}; }

    bool HasConnection(int kind) override { return connected[kind == 1 ? 1 : 0]; }
    CSendQueue* Queue(int) override { return nullptr; }
    bool ExtMarketOnline() override { return extOnline; }
    int SendRequest(int kind, const RequestTag& tag, const void* body, size_t length) override
    {
        if (refuse) return -1;
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        sent.push_back({kind, tag, std::vector<uint8_t>(bytes, bytes + length)});
        return 0;
    }
    // The kind's answer as the receiving side delivers it.
    HostAnswer Answer(int kind = kQuoteHost) const { return AnswerOf(kind == 1 ? 1 : 0, answers[kind == 1 ? 1 : 0]); }

    // Puts a body into the kind's answer buffer, as the receiving side would, with the request code
    // the host echoes.
    void SetAnswer(const std::vector<uint8_t>& body, int kind = 0, uint16_t requestCode = 0)
    {
        AnswerBuffer& answer = answers[kind];
        answer = {};
        answer.header.requestCode = requestCode;
        const size_t n = body.size() < kAnswerBodyRoom ? body.size() : kAnswerBodyRoom;
        if (n) std::memcpy(answer.body, body.data(), n);
        answer.bodyLength = static_cast<uint32_t>(n);
        answer.header.unpackedLength = static_cast<uint16_t>(n);
    }
    std::vector<uint8_t> LastBody() const { return sent.empty() ? std::vector<uint8_t>() : sent.back().body; }

    bool connected[2] = {true, true};
    bool extOnline = false;
    bool refuse = false;
    std::vector<SentRequest> sent;
    AnswerBuffer answers[2];
};

class FakeCodecShell : public IHostCodecShell {
public:
    bool WritePendingUpgrade(const PendingUpgradeRecord& record) override
    {
        ++upgradeWrites;
        upgrade = record;
        return upgradeWriteWorks;
    }
    void ShowHostPage(const char* text) override { pages.push_back(text); }
    bool InfoLengthSettingOn() override { return infoLengthSetting; }
    void SetReportPeriod(int seconds) override { reportPeriod = seconds; }

    std::vector<std::string> pages;
    PendingUpgradeRecord upgrade = {};
    int upgradeWrites = 0;
    bool upgradeWriteWorks = true;
    bool infoLengthSetting = false;
    int reportPeriod = 0;
};

// A fresh temporary home and user folder for the parsers' files, and the process-wide state the
// parsers set; everything is restored (and the folder removed) on destruction.
class CodecStateGuard {
public:
    explicit CodecStateGuard(const char* tag) : folder(fixture::MakeTempFolder(tag))
    {
        std::memcpy(m_home, LiveState().homeFolder, sizeof m_home);
        std::memcpy(m_user, LiveState().userFolder, sizeof m_user);
        std::snprintf(LiveState().homeFolder, sizeof LiveState().homeFolder, "%s", folder.c_str());
        std::snprintf(LiveState().userFolder, sizeof LiveState().userFolder, "%s", folder.c_str());
        m_today = LiveState().todayDate;
        m_closed = LiveState().closedDayFlag;
        m_caps = LiveState().hostCapabilities;
        m_grant = LiveState().extQuoteGrant;
        m_rights[0] = LiveState().marketRightFlags[0];
        m_rights[1] = LiveState().marketRightFlags[1];
        GetSessionTable(0, &m_sessions[0]);
        GetSessionTable(1, &m_sessions[1]);
    }
    ~CodecStateGuard()
    {
        std::memcpy(LiveState().homeFolder, m_home, sizeof m_home);
        std::memcpy(LiveState().userFolder, m_user, sizeof m_user);
        LiveState().todayDate = m_today;
        LiveState().closedDayFlag = m_closed;
        LiveState().hostCapabilities = m_caps;
        LiveState().extQuoteGrant = m_grant;
        LiveState().marketRightFlags[0] = m_rights[0];
        LiveState().marketRightFlags[1] = m_rights[1];
        SetSessionTable(0, m_sessions[0]);
        SetSessionTable(1, m_sessions[1]);
        ClearHostTimeOfDay();
        if (!folder.empty()) fixture::RemoveFolder(folder);
    }
    CodecStateGuard(const CodecStateGuard&) = delete;
    CodecStateGuard& operator=(const CodecStateGuard&) = delete;

    const std::string folder;  // ends with a backslash; empty when it could not be made

private:
    char m_home[260];
    char m_user[260];
    int m_today;
    bool m_closed;
    uint32_t m_caps;
    bool m_grant;
    bool m_rights[2];
    SessionTable m_sessions[2];
};
