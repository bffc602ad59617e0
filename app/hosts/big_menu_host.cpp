// The big-font menu as the shell runs it: CShellBigMenuView with the host that reaches the frame, the
// formula engine, the blocks and the information sources.
#include "app/hosts/big_menu_host.h"

#include <algorithm>
#include <cstring>

#include "analysis/formula_bridge.h"
#include "app/hosts/listed_view_host.h"
#include "app/shell_state.h"
#include "core/logic/app_state.h"
#include "core/categories.h"
#include "core/market_session.h"
#include "core/outside_libraries.h"
#include "net/connect_cfg.h"
#include "net/logic/host_codec.h"
#include "settings/user_settings.h"
#include "ui/key_wizard_dlg.h"
#include "units/com_view.h"

namespace {

// The big-font menu's toolbar set.
constexpr WPARAM kBigMenuToolbarGroup = 13;

// Gives the menu its data and passes its commands on to the frame. The methods ask RunningFrame()
// anew on each call instead of keeping a pointer; without a frame they give an empty or default
// answer, or do nothing.
class CShellBigMenuHost final : public CListedViewHost<info::IBigMenuHost, kBigMenuToolbarGroup> {
public:
    void RunKeyWizard(CWnd& view, char first) override { RunShellKeyWizard(view, first); }
    std::string ProgramTitle() override
    {
        // The configured title wins, then the frame window's caption, and the fixed name is used
        // when both are empty.
        if (!ConnectCfg.titleName.empty()) return ConnectCfg.titleName;
        char title[128] = "";
        // At most 127 bytes and a terminator are copied, so a longer caption is cut; if the call
        // fails, the buffer stays empty.
        if (IFrameServices* frame = RunningFrame()) ::GetWindowTextA(frame->Window().m_hWnd, title, sizeof title);
        return title[0] ? title : "ZexW";
    }
    info::BigMenuInfoSources InfoSources() override
    {
        info::BigMenuInfoSources info;
        if (IFrameServices* frame = RunningFrame()) {
            const HostServerInfo& server = frame->Codec().GetServerInfo();
            // The count comes from the host. At least 1 means the menu has a source to offer even
            // if the host reports 0; at most 3 bounds the index into the names.
            const int count = std::clamp(server.extraEntryCount, 1, 3);
            for (int i = 0; i < count; ++i) {
                const char* name = server.extraEntryNames[i];
                const std::string given(name, strnlen(name, sizeof server.extraEntryNames[i]));
                // An entry without a name is numbered from 1: a nameless second entry becomes
                // "个股资料2".
                info.sources.push_back(given.empty() ? "个股资料" + std::to_string(i + 1) : given);
            }
        } else {
            info.sources.push_back("个股资料");
        }
        info.webInfo = ConnectCfg.hasWebInfo != 0;
        return info;
    }
    // The user's common indicator list (user.ini [Other] nOftenUseZb, OftenUseZb%02d).
    int IndicatorCount() override
    {
        // The count is a user setting, so it is limited to the size of the stored list;
        // IndicatorText relies on this for its index check.
        IFrameServices* frame = RunningFrame();
        return frame ? std::clamp(frame->Settings().user.oftenUseCount, 0, kOftenUseZbCount) : 0;
    }
    // Both strings are written only when true is returned; n runs from 0 to IndicatorCount() - 1.
    bool IndicatorText(int n, std::string* title, std::string* description) override
    {
        CalcInterface* calc = GetCalcInterface();
        IFrameServices* frame = RunningFrame();
        if (!calc || !frame || n < 0 || n >= IndicatorCount()) return false;
        const UserIniSettings& user = frame->Settings().user;
        // One byte longer than the stored entry and zeroed, so an entry that fills its whole field
        // still ends in a zero.
        char name[sizeof user.oftenUseZb[0] + 1] = {};
        std::memcpy(name, user.oftenUseZb[n], sizeof user.oftenUseZb[n]);
        const tag_INDEXINFO* record = calc->GetIndexInfo(0, name);
        // Null when the engine has no indicator of the stored name; the caller then gets false for
        // that entry alone.
        if (!record) return false;
        title->assign(record->name, strnlen(record->name, sizeof record->name));
        description->assign(record->description, strnlen(record->description, sizeof record->description));
        return true;
    }
    // Each group has its own hundred for the ids: configured blocks from 100, regions from 200,
    // industries from 300, system blocks from 400, so the third region is 202. The ranges stay
    // apart only while a group has at most 100 entries. Without a frame just the configured blocks
    // are left out.
    std::vector<info::BigMenuBlock> Blocks() override
    {
        std::vector<info::BigMenuBlock> blocks;
        if (IFrameServices* frame = RunningFrame()) {
            const auto& cfg = frame->Session().State().blockCfg;
            for (size_t k = 0; k < cfg.size(); ++k)
                blocks.push_back(
                    {std::string(cfg[k].name, strnlen(cfg[k].name, sizeof cfg[k].name)), 100 + static_cast<int>(k)});
        }
        for (int k = 0; k < kRegionCount; ++k) blocks.push_back({kRegions[k].name, 200 + k});
        for (int k = 0; k < kIndustryCount; ++k) blocks.push_back({kIndustries[k].name, 300 + k});
        // Bounded by the reported count and by the array size, whichever is smaller.
        for (int k = 0; k < SystemBlockCount && k < kMaxSystemBlocks; ++k)
            blocks.push_back(
                {std::string(SystemBlocks[k].name, strnlen(SystemBlocks[k].name, sizeof SystemBlocks[k].name)),
                 400 + k});
        return blocks;
    }
    std::string NoticeTitle() override
    {
        IFrameServices* frame = RunningFrame();
        return frame ? frame->Codec().GetNoticeTitle() : "";
    }
    const DrawToolsSettings& Look() override
    {
        // Built on the first call and then kept, so the returned reference stays valid and the
        // values are the defaults, not the user's settings.
        static const DrawToolsSettings look = DefaultDrawToolsSettings();
        return look;
    }
    bool SmoothFonts() override { return Look().platformIsNT; }
    info::CBigMenuBackStack& BackStack() override
    {
        // One stack shared by all menu views; being static, it keeps its contents when a view is
        // closed and another is opened.
        static info::CBigMenuBackStack stack;
        return stack;
    }
    // The composite view opens the next indicator shortcut's chart in this period.
    void SetAnalysisPeriod(int period) override { units::AnnounceAnalysisPeriod(period); }
    void ShowViewByType(int type, int function) override
    {
        if (IFrameServices* frame = RunningFrame()) frame->ShowViewByType(type, function);
    }
    void SendCommand(UINT id) override
    {
        if (IFrameServices* frame = RunningFrame()) frame->RunCommand(id);
    }
    void PostCommand(UINT id) override
    {
        if (IFrameServices* frame = RunningFrame()) frame->PostCommand(id);
    }
    void CloseMainWindow() override
    {
        // Posted and not sent, so the menu's handler can return before the frame starts to close.
        if (IFrameServices* frame = RunningFrame()) frame->Window().PostMessage(WM_CLOSE, 0, 0);
    }
    void SetMultiStock(int category, int block) override
    {
        if (IFrameServices* frame = RunningFrame()) frame->SetMultiStock(category, block);
    }
    // The message is sent, so the grid has handled it when this returns, and lParam may point to
    // the caller's local data. True means that a grid view was found; the grid's own result is
    // dropped.
    bool SendToGrid(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        IFrameServices* frame = RunningFrame();
        CView* grid = frame ? frame->FindViewByName("Grid") : nullptr;
        if (!grid) return false;
        grid->SendMessage(message, wParam, lParam);
        return true;
    }
};

// The views keep a reference to this host, so it is a static that outlives them, made on first
// use.
CShellBigMenuHost& BigMenuHost()
{
    static CShellBigMenuHost host;
    return host;
}

}  // namespace

using info::CBigMenuView;
// Dynamic creation passes no arguments, so the constructor fetches the shared host itself.
FW_IMPLEMENT_DYNCREATE(CShellBigMenuView, CBigMenuView)

CShellBigMenuView::CShellBigMenuView() : info::CBigMenuView(BigMenuHost()) {}
