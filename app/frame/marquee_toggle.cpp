// The frame's marquee command (33334): the strip is made on first use with the host's last notice and
// its pass information as the information items, then shown and hidden.
#include <cstring>
#include <string>

#include "app/frame/main_frame.h"
#include "app/marquee_wnd.h"
#include "settings/win/shell_files.h"
#include "app/zexw_app.h"
#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "net/codec_records.h"
#include "net/connect_cfg.h"
#include "net/logic/host_codec.h"

namespace {

// The notice's short line: the first field of the record in "urgent.dat".
std::string NoticeShortLine(const AppState& run)
{
    std::string bytes;
    if (!ReadFileText(UserFile(run, "urgent.dat"), &bytes, kShellFileLimit) ||
        bytes.size() != sizeof(UrgentNoticeRecord))
        return std::string();
    const size_t room = sizeof(UrgentNoticeRecord::title);
    return std::string(bytes.data(), strnlen(bytes.data(), room - 1));
}

// The host's pass information as the login kept it (nothing before a login).
PassInfoText HostPassInfo()
{
    PassInfoText out;
    if (CHostCodec* codec = TheApp().Codec()) {
        const CHostCodec::PassInfo& pass = codec->GetPassInfo();
        out.endDate = pass.endDate;
        out.text.assign(pass.message, strnlen(pass.message, sizeof pass.message));
        out.link.assign(pass.secondText, strnlen(pass.secondText, sizeof pass.secondText));
    }
    return out;
}

}  // namespace

void CMainFrame::OnToggleMarquee()
{
    ShellState& state = TheApp().State();
    if (!m_marquee) {
        const AppState& run = TheApp().Session()->State();
        m_marquee = std::make_unique<CMovingInfoWnd>(run, state.userIni, state.user.hasMovingInfo);
        m_marquee->items = MarqueeInfoItems(NoticeShortLine(run), HostPassInfo(), run.todayDate);
        m_marquee->sysMark = ConnectCfg.sysMark;
        const SchemeColors& scheme = state.schemes.Current();
        static_assert(sizeof scheme.colors == sizeof m_marquee->colors.colors, "36 scheme colours");
        std::memcpy(m_marquee->colors.colors, scheme.colors, sizeof scheme.colors);
        if (!m_marquee->CreateStrip(this)) {
            m_marquee.reset();
            return;
        }
    }
    if (m_marquee->IsWindowVisible()) {
        m_marquee->HideStrip();
        return;
    }
    m_marquee->ShowWindow(SW_SHOWNOACTIVATE);
    state.user.hasMovingInfo = true;
    ::SetForegroundWindow(m_hWnd);
}

void CMainFrame::OnUpdateMarquee(CCmdUI* ui) { ui->SetCheck(m_marquee && m_marquee->IsWindowVisible() ? 1 : 0); }
