// The host a benchmark gives its display units: a window to paint into, the market session and default
// user settings; no codec (the units paint what the session holds).
#pragma once

#include <windows.h>

#include "core/market_session.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/request_id.h"
#include "settings/user_settings.h"
#include "units/unit_host.h"

class BenchUnitHost : public units::IUnitHost {
public:
    BenchUnitHost(HWND window, CMarketSession& session) : m_window(window), m_session(session) {}
    HWND HostWindow() const override { return m_window; }
    CMarketSession& Session() const override { return m_session; }
    UserIniSettings& User() const override { return m_user; }
    OptionalRef<CHostCodec> Codec() const override { return {}; }
    OptionalRef<units::IUnitShell> Shell() const override { return {}; }
    CAnswerSinks& AnswerSinks() const override { return m_answers; }
    IRequestIds& RequestIds() override { return m_ids; }

private:
    HWND m_window;
    CMarketSession& m_session;
    mutable UserIniSettings m_user;
    mutable CAnswerSinks m_answers;
    CRequestIdSource m_ids{0};
};
