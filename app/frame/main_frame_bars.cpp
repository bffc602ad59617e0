// The function-tree bar ("功能树") and the assist-area bar ("辅助区") beside the MDI client. The tree's pages
// are the panes of info/tree_bar_panes.h and info/tree_pane_wnd.h, the assist area's the pages of
// info/assist_wnd.h; the hosts below give them the application's data and carry their choices to the frame.
#include <cstring>
#include <optional>
#include <string>

#include "analysis/formula_bridge.h"
#include "app/frame/view_host.h"
#include "app/login_dlg.h"
#include "app/frame/main_frame.h"
#include "app/view_helpers.h"
#include "app/zexw_app.h"
#include "base/win/step_trace.h"
#include "base/file_reader.h"
#include "base/ini_document.h"
#include "base/text_helpers.h"
#include "base/win/file_helpers.h"
#include "core/logic/app_state.h"
#include "core/categories.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/outside_libraries.h"
#include "core/small_settings.h"
#include "core/stock_class.h"
#include "info/assist_wnd.h"
#include "info/search_dialogs.h"
#include "info/tree_bar_panes.h"
#include "libs/Infodesk/infodesk.h"
#include "libs/ZCalc/calc_interface.h"
#include "net/connect_cfg.h"
#include "net/user_client.h"
#include "res/ui_bars_res.h"
#include "ui/key_wizard_dlg.h"
#include "units/com_view2.h"

namespace {

// The tree bar carries the financial-news pane ("财经") when an information host is configured.
bool HasColumnPane() { return ConnectCfg.info != 0; }

// Gives null while the application has no session, so a caller must test the result before looking
// up a stock.
CStockDataMgr* BarsStockTable()
{
    CMarketSession* session = TheApp().Session();
    return session ? &session->StockData() : nullptr;
}

// The code field may fill its whole array with no terminating zero, so strnlen bounds the read by
// the field's size. The record must not be null; callers test it first.
std::string RecordCode(const STOCKRECORD* record)
{
    return std::string(record->code, strnlen(record->code, sizeof record->code));
}

// An index outside the scheme's table gives 0, which is black as a COLORREF, instead of reading
// past the array.
uint32_t CurrentSchemeColor(int index)
{
    const SchemeColors& colors = TheApp().State().schemes.Current();
    return index >= 0 && index < SCHEME_COLOR_COUNT ? colors.colors[index] : 0;
}

std::vector<std::pair<int, std::string>> InformationTrees()
{
    // Keeps the order of InfoTree.companies. The number in each pair is the entry's id, while
    // InformationTreeNodes takes a position in that same list, so the two must not be mixed up.
    std::vector<std::pair<int, std::string>> trees;
    for (const InfoTreeEntry& entry : InfoTree.companies)
        trees.emplace_back(entry.id, std::string(entry.text, strnlen(entry.text, sizeof entry.text)));
    return trees;
}

// Without a user client the level is 1, the same fallback that CAssistHost::CheckText uses.
int StationUserLevel()
{
    CUserClient* client = TheApp().UserClient();
    return client ? client->User().level : 1;
}

// The argument is a position in InfoTree.companies; one out of range gives an empty list. The id
// found there and the user's level decide what LoadInfoTreeNodes puts in the table.
std::vector<info::InfoNode> InformationTreeNodes(int t)
{
    std::vector<info::InfoNode> nodes;
    if (t < 0 || t >= static_cast<int>(InfoTree.companies.size())) return nodes;
    // The whole node table is put on the heap to keep it off the stack, and is freed on return.
    auto table = std::make_unique<InfoTreeNodeTable>();
    const int count = LoadInfoTreeNodes(InfoTree.companies[static_cast<size_t>(t)].id, table.get(), StationUserLevel());
    // Bounded by the table's size as well as by the returned count, so a larger count cannot index
    // past the array.
    for (int i = 0; i < count && i < kMaxInfoTreeNodes; ++i) {
        const InfoTreeNode& node = table->nodes[i];
        nodes.push_back({node.id, FieldText(node.text, sizeof node.text), FieldText(node.address, sizeof node.address),
                         FieldText(node.file, sizeof node.file)});
    }
    return nodes;
}

void SetFrameWebAddress(const std::string& address)
{
    // With no frame the address is dropped; nothing stores it for later.
    if (CMainFrame* frame = ShellFrame()) frame->Commands().webInfoAddress = address;
}

// What every pane of the tree bar needs: the choice to the frame, the scheme's colours, the wizard.
class CBarPaneHost final : public info::ITreePaneHost,
                           public info::IFunctionTreeSource,
                           public info::IBlockTreeSource,
                           public info::IFormulaTreeSource,
                           public info::IInfoPaneSource,
                           public info::IInfoTreeHost,
                           public info::IWebTreeHost {
public:
    // ITreePaneHost
    const KeyWizardSources& GetKeyWizardSources() override { return TheApp().WizardSources(); }
    // Needs the frame to exist, because a reference leaves no way to answer that there is none.
    IKeyWizardShell& GetKeyWizardShell() override { return ShellFrame()->Commands().WizardShell(); }
    // The anchor is the frame's bottom right corner in screen coordinates, or (0, 0) when there is
    // no frame.
    POINT GetKeyWizardAnchor() override
    {
        RECT r = {};
        if (CMainFrame* frame = ShellFrame()) ::GetWindowRect(frame->m_hWnd, &r);
        return {r.right, r.bottom};
    }
    void SendTreeChoice(int source, int32_t data) override
    {
        // A choice is dropped unless the frame is visible, so a selection made while the panes are
        // being set up before the frame shows does not start a command. SendMessage returns only
        // after the frame has handled the request.
        CMainFrame* frame = ShellFrame();
        if (frame && frame->m_hWnd && frame->IsWindowVisible())
            frame->SendMessage(UM_SHELL_REQUEST, static_cast<WPARAM>(source), static_cast<LPARAM>(data));
    }
    COLORREF SchemeColor(int index) override { return CurrentSchemeColor(index); }

    // IFunctionTreeSource
    bool HasCustomPad() override { return TheApp().State().switches.hasCustomPad; }
    std::vector<info::CustomLayoutName> CustomLayouts() override
    {
        std::vector<info::CustomLayoutName> layouts;
        // The pad list is read again on each call, so changes on disk show at the next refill. A
        // pad without a name is listed by its title.
        for (const units::PadRecord& pad : units::LoadPadList(LiveState().userFolder))
            layouts.push_back({pad.shortcut, pad.name.empty() ? pad.title : pad.name});
        return layouts;
    }
    std::string StartLayout() override { return TheApp().State().user.userDefCudPad; }
    std::vector<std::string> AnalysisIndicators() override
    {
        // The result has one text per common indicator, in their order. One the calculation
        // library does not know, or every one when there is no library, gives an empty string, so
        // that later positions do not shift.
        std::vector<std::string> texts;
        const CommonIndicatorList common = DefaultCommonIndicators();
        CalcInterface* calc = GetCalcInterface();
        for (int i = 0; i < common.count && i < kCommonIndicatorCount; ++i) {
            // One byte longer than the 14 copied and zeroed first, so a name that uses all 14
            // bytes still ends in a zero.
            char name[15] = {};
            std::memcpy(name, common.names[i], 14);
            const tag_INDEXINFO* record = calc ? calc->GetIndexInfo(0, name) : nullptr;
            texts.push_back(record ? FieldText(record->name, sizeof record->name) +
                                         FieldText(record->description, sizeof record->description)
                                   : std::string());
        }
        return texts;
    }
    // Stocks that the stock table does not know are left out, so a name's position here need not
    // match its line in the file.
    std::vector<std::string> SelfSelectedNames() override
    {
        std::vector<std::string> names;
        CStockDataMgr* table = BarsStockTable();
        if (!table) return names;
        std::vector<uint8_t> bytes;
        // The path is joined without a separator, so userFolder must already end in one. The same
        // holds for the other file names added to it here.
        ReadFileBytes(std::string(LiveState().userFolder) + "blocknew\\ZXG.blk", &bytes);
        for (const info::StockRef& stock : info::ReadSelfSelectedLines(std::string(bytes.begin(), bytes.end())))
            if (const STOCKRECORD* record = table->GetStockByCode(stock.code.c_str(), stock.market))
                names.push_back(FieldText(record->name, sizeof record->name));
        return names;
    }

    // IBlockTreeSource
    info::BlockNames Blocks() override
    {
        // Each list keeps its source table's order and skips no entry, so a position in the list
        // is also the index in that table.
        info::BlockNames blocks;
        for (const NamedCategory& region : kRegions) blocks.regions.push_back(region.name);
        for (const NamedCategory& industry : kIndustries) blocks.industries.push_back(industry.name);
        // SystemBlockCount is capped by the array's size, so that a larger count cannot read
        // beyond SystemBlocks.
        for (int k = 0; k < SystemBlockCount && k < kMaxSystemBlocks; ++k)
            blocks.concepts.push_back(FieldText(SystemBlocks[k].name, sizeof SystemBlocks[k].name));
        for (const BlockCfgRecord& block : LiveState().blockCfg)
            blocks.userBlocks.push_back(FieldText(block.name, sizeof block.name));
        return blocks;
    }

    // IFormulaTreeSource
    std::vector<std::string> FormulaCategories() override
    {
        // Uses the same IndicatorGroups list from which Formulas works out a formula's group, so
        // the two must keep reading it in the same way.
        std::vector<std::string> names;
        if (CalcInterface* calc = GetCalcInterface())
            for (const IndicatorGroup& group : IndicatorGroups(*calc)) names.push_back(group.name);
        return names;
    }
    std::vector<info::FormulaEntry> Formulas() override
    {
        std::vector<info::FormulaEntry> formulas;
        CalcInterface* calc = GetCalcInterface();
        if (!calc) return formulas;
        const std::vector<IndicatorGroup> groups = IndicatorGroups(*calc);
        // The index i counts within one kind, so a formula is identified by kind and i together. A
        // missing record is skipped without renumbering: if record 1 of kind 2 is missing, its
        // entries run 0, 2, 3. Kind 1 is not listed, and kinds 2 and 3 carry group -1 because only
        // kind 0 is grouped.
        for (int kind : {0, 2, 3})
            for (int i = 0; i < calc->GetIndexNum(static_cast<uint8_t>(kind)); ++i)
                if (const tag_INDEXINFO* record = calc->GetIndexInfo(static_cast<uint8_t>(kind), i))
                    formulas.push_back({i, kind, kind == 0 ? IndicatorGroupOf(groups, record->category) : -1,
                                        FieldText(record->name, sizeof record->name),
                                        FieldText(record->description, sizeof record->description)});
        return formulas;
    }

    // IInfoPaneSource
    info::InfoTreePaneInput InfoPaneInput() override
    {
        info::InfoTreePaneInput input;
        input.trees = InformationTrees();
        // The function itself is handed over, not its result, so a tree's nodes are loaded when
        // the pane asks for them.
        input.nodes = InformationTreeNodes;
        input.userLevel = StationUserLevel();
        std::vector<int> assistKinds;
        for (const InfoArea& area : ConnectCfg.infoAreas) assistKinds.push_back(area.type);
        input.options = info::InfoTreeOptionsFor(HasColumnPane(), assistKinds);
        for (const InfoMenuItem& item : TheApp().State().system.infoMenu) input.bulletinSources.push_back(item.name);
        return input;
    }
    bool ExpandAllTrees() override { return InfoTree.expandAllTree != 0; }
    // Runs the dialog modally. Only an OK writes *data; after a cancel the caller's value is
    // unchanged and the result is false.
    bool RunRecentSearches(CWnd* parent, int32_t* data) override
    {
        info::CRecentSearchDlg dialog(parent);
        dialog.fileName = std::string(LiveState().userFolder) + "recentsearch.dat";
        if (dialog.DoModal() != IDOK) return false;
        *data = dialog.resultCode;
        return true;
    }
    void SetWebAddress(const std::string& address) override { SetFrameWebAddress(address); }

    // IInfoTreeHost
    std::vector<std::pair<int, std::string>> InfoTrees() override { return InformationTrees(); }
    std::vector<info::InfoNode> InfoTreeNodes(int t) override { return InformationTreeNodes(t); }
    info::ListFile ReadNodeListFile(const std::string& file) override
    {
        return info::ReadListFile(CIniDocument::FromFile(std::string(LiveState().userFolder) + file));
    }
    int MarketDataDate() override { return LiveState().dataDate; }

    // IWebTreeHost
    std::string ActiveStockCode(int* market) override
    {
        // The market is written only when a stock is found, so on an empty result the caller must
        // not rely on *market. A missing frame, stock table or record all end in that empty
        // result.
        CMainFrame* frame = ShellFrame();
        CStockDataMgr* table = BarsStockTable();
        const STOCKRECORD* record =
            frame && table ? table->GetStockByIndex(frame->Commands().CurrentStockIndex()) : nullptr;
        if (!record) return std::string();
        *market = GetStockMarket(record);
        return RecordCode(record);
    }
    std::string WebStockCode() override
    {
        // Unlike ActiveStockCode, this reads the frame's infoStock, which can differ from the
        // stock that is current in the active view.
        CMainFrame* frame = ShellFrame();
        CStockDataMgr* table = BarsStockTable();
        const STOCKRECORD* record = frame && table ? table->GetStockByIndex(frame->Commands().infoStock) : nullptr;
        return record ? RecordCode(record) : std::string();
    }
    void SetWebStock(const std::string& code, int market) override
    {
        CMainFrame* frame = ShellFrame();
        CStockDataMgr* table = BarsStockTable();
        // The frame keeps its information stock as an index into the stock table, so the code and
        // market are translated first.
        if (frame && table) frame->Commands().SetInfoStock(table->GetStockIndex(code.c_str(), market));
    }
    std::string WebInfoPath() override { return std::string(LiveState().homeFolder) + "webinfo.ini"; }
};

// Made at first use and kept until the program ends, so the panes may hold references to it. It
// has no fields of its own: each call reads the application's present state, and sharing one
// object among the panes mixes nothing up.
CBarPaneHost& BarPaneHost()
{
    static CBarPaneHost host;
    return host;
}

// The information panes fill at creation when the client runs offline, else once the library is connected.
bool InfoLibraryOffline() { return !LiveState().quoteHostOnline; }

// The assist pages' configuration: the frame's copy of connect.cfg's areas (kind 2 dropped at load).
std::vector<info::AssistPageConfig>& AssistPageTable()
{
    // CreateTabBars fills this table and CAssistHost::AssistPage hands out its entries by
    // position, so its order must stay that of the assist tabs.
    static std::vector<info::AssistPageConfig> pages;
    return pages;
}

class CAssistHost final : public info::IAssistPageHost {
public:
    // The pointer leads into the shared vector. It stops being valid when CreateTabBars empties
    // and refills the table, so it should be fetched again rather than kept. An index out of range
    // gives null.
    info::AssistPageConfig* AssistPage(int index) override
    {
        std::vector<info::AssistPageConfig>& pages = AssistPageTable();
        return index >= 0 && index < static_cast<int>(pages.size()) ? &pages[static_cast<size_t>(index)] : nullptr;
    }
    // The placeholders are filled by the frame; without one the address comes back unchanged.
    std::string FillPlaceholders(const std::string& address) override
    {
        CMainFrame* frame = ShellFrame();
        return frame ? frame->Commands().FillAccountPlaceholders(address) : address;
    }
    bool ShownAtStart() override { return TheApp().State().user.restShow; }
    bool GuestLogin() override { return CurrentLogin.guest; }
    bool DialogRegister() override { return ConnectCfg.dialogRegister != 0; }
    bool Offline() override { return !LiveState().quoteHostOnline; }
    std::string UserName() override { return CurrentLogin.userName; }
    std::string TypedPassword() override { return CurrentLogin.password; }
    std::string CheckText() override
    {
        // Without a user client the check text is still built, from an empty account text, level 1
        // and value 0.
        CUserClient* client = TheApp().UserClient();
        return info::AssistCheckText(client ? client->AccountText() : std::string(), CurrentLogin.userName,
                                     CurrentLogin.guest, client ? client->User().level : 1,
                                     client ? client->User().value2 : 0);
    }
    uint32_t SchemeColor(int index) override { return CurrentSchemeColor(index); }
    std::string UserFolder() override { return LiveState().userFolder; }
    void OpenStock(int market, const std::string& code) override
    {
        // The stock is looked up first, so a code that the table does not hold opens no view.
        CStockDataMgr* table = BarsStockTable();
        if (table && table->GetStockByCode(code.c_str(), market)) ShowStockInView(code.c_str(), market, false);
    }
    void RegisterOk(const std::string& name) override
    {
        if (CMainFrame* frame = ShellFrame()) frame->Commands().OnRegisterOk(name);
    }
    void RunKeyWizard(CWnd& page, char first) override { RunShellKeyWizard(page, first); }
    bool IsIndexStock(int index) override
    {
        CStockDataMgr* table = BarsStockTable();
        const STOCKRECORD* record = table ? table->GetStockByIndex(index) : nullptr;
        // The leading :: is needed: without it the name would find this member, which takes an
        // index, instead of the global function that takes a record.
        return record && ::IsIndexStock(record) != 0;
    }
    void ShowError(const char* text) override
    {
        CMainFrame* frame = ShellFrame();
        ShowMessageBox(frame ? frame->m_hWnd : nullptr, text, MBX_STOP);
    }
};

CAssistHost& AssistHost()
{
    static CAssistHost host;
    return host;
}

}  // namespace

// The pages as the bars make them by name: each pane with the application's host.
class CShellGnTree : public info::CGnTree {
    // The bars create pages from a runtime class, which calls a constructor without arguments.
    // This thin class supplies one and passes on the host that the pane's own constructor
    // requires.
    FW_DECLARE_DYNCREATE(CShellGnTree)
public:
    // The same host is passed twice because it implements both interfaces the pane asks for, the
    // general pane host and the source of this tree's content.
    CShellGnTree() : CGnTree(BarPaneHost(), BarPaneHost()) { SetAutoDelete(); }
};
// The runtime class names CWnd as its base, not CGnTree, so it cannot be used to recognise the
// pane type. The refresh methods use the language's dynamic_cast for that.
FW_IMPLEMENT_DYNCREATE(CShellGnTree, CWnd)

class CShellGpTree : public info::CGpTree {
    FW_DECLARE_DYNCREATE(CShellGpTree)
public:
    CShellGpTree() : CGpTree(BarPaneHost(), BarPaneHost()) { SetAutoDelete(); }
};
FW_IMPLEMENT_DYNCREATE(CShellGpTree, CWnd)

class CShellZbTree : public info::CZbTree {
    FW_DECLARE_DYNCREATE(CShellZbTree)
public:
    CShellZbTree() : CZbTree(BarPaneHost(), BarPaneHost()) { SetAutoDelete(); }
};
FW_IMPLEMENT_DYNCREATE(CShellZbTree, CWnd)

class CShellZxTree : public info::CZxTree {
    FW_DECLARE_DYNCREATE(CShellZxTree)
public:
    // The offline state is read when the page is constructed. Pages can be made well after the
    // bar, so it may differ from the state at the time the frame was created.
    CShellZxTree() : CZxTree(BarPaneHost(), BarPaneHost(), InfoLibraryOffline()) { SetAutoDelete(); }
};
FW_IMPLEMENT_DYNCREATE(CShellZxTree, CWnd)

class CShellZx2Tree : public info::CZx2Tree {
    FW_DECLARE_DYNCREATE(CShellZx2Tree)
public:
    CShellZx2Tree() : CZx2Tree(BarPaneHost(), BarPaneHost(), InfoLibraryOffline()) { SetAutoDelete(); }
};
FW_IMPLEMENT_DYNCREATE(CShellZx2Tree, CWnd)

class CShellWebTree : public info::CWebTree {
    FW_DECLARE_DYNCREATE(CShellWebTree)
public:
    CShellWebTree() : CWebTree(BarPaneHost(), BarPaneHost()) { SetAutoDelete(); }
};
FW_IMPLEMENT_DYNCREATE(CShellWebTree, CWnd)

class CShellAssisWnd : public info::CAssisWnd {
    FW_DECLARE_DYNCREATE(CShellAssisWnd)
public:
    // Every assist tab uses this one class. What sets a page apart is its number, which has to
    // lead to its own entry in AssistPageTable.
    CShellAssisWnd() : CAssisWnd(AssistHost()) { SetAutoDelete(); }
};
FW_IMPLEMENT_DYNCREATE(CShellAssisWnd, CWnd)

namespace {

// Adds a page, its window named after its tab when it is made; the tab index, -1 when it could not be added.
int AddNamedPage(CTabControlBar& bar, const char* title, const CRuntimeClass* pageClass, BOOL navigation = FALSE)
{
    // A new page is appended, so its index is the count less one: the first page added gives 1 - 1
    // = 0.
    if (!bar.AddPage(title, pageClass, navigation)) return -1;
    return bar.GetPageCount() - 1;
}

}  // namespace

// Each bar goes through the same order: window, pages, docking, active page, and last the hiding
// if the user had it hidden. False means that one of the two windows could not be created; if it
// is the assist bar's, the tree bar already exists and is docked.
bool CMainFrame::CreateTabBars()
{
    const UserIniSettings& user = TheApp().State().user;
    // -1 marks a page without a tab. Pages left out below keep it, which is why lookups test for
    // tab >= 0.
    for (int& page : m_treePages) page = -1;
    for (int& page : m_assistPages) page = -1;
    m_tabImages.Create(IDB_CAPTION_ICONS, 13, 0, RGB(0, 255, 0));

    // The function tree: "网站" only with HasWebInfo, then "功能", "资讯", "股票", "指标".
    const DWORD treeStyle = WS_CHILD | WS_VISIBLE | (user.treePosition == 1 ? CBRS_ALIGN_RIGHT : CBRS_ALIGN_LEFT);
    m_treeBar.SetImageList(&m_tabImages);
    m_treeBar.SetButtonFlags(TRUE, FALSE);
    // An optional lets one variable time consecutive steps: emplace ends the running span before
    // starting the next, and reset ends it with no successor. An early return closes it too.
    std::optional<steptrace::Span> step(std::in_place, "frame: function tree's window");
    if (!m_treeBar.Create(this, kTreeBarId, "功能树", 217, 217, treeStyle)) return false;
    step.reset();
    // Only the page shown is made before the frame shows; the others follow once it has painted, or when
    // first shown or asked for.
    m_treeBar.MakePagesLater(false);
    // With an information host configured, the financial-news columns with their latest titles follow as
    // "财经" (logical page 3).
    const struct {
        // The logical number is the fixed index into m_treePages that the rest of the frame uses,
        // whereas the order of this array decides the order of the tabs.
        int logical;
        const char* title;
        const CRuntimeClass* pane;
    } treePages[] = {{5, "网站", FW_RUNTIME_CLASS(CShellWebTree)}, {0, "功能", FW_RUNTIME_CLASS(CShellGnTree)},
                     {4, "资讯", FW_RUNTIME_CLASS(CShellZxTree)},  {1, "股票", FW_RUNTIME_CLASS(CShellGpTree)},
                     {2, "指标", FW_RUNTIME_CLASS(CShellZbTree)},  {3, "财经", FW_RUNTIME_CLASS(CShellZx2Tree)}};
    // Skipped pages shift the tabs after them, so logical numbers must be translated. With the web
    // page present, logical 0 is tab 1 and logical 4 is tab 2; without it they are tabs 0 and 1.
    for (const auto& page : treePages) {
        if ((page.logical == 5 && !ConnectCfg.hasWebInfo) || (page.logical == 3 && !HasColumnPane())) continue;
        const steptrace::Span span("frame: function tree page", 0, page.logical);
        m_treePages[page.logical] = AddNamedPage(m_treeBar, page.title, page.pane);
    }
    step.emplace("frame: function tree docked");
    m_treeBar.RestrictAlignment(TRUE);
    m_treeBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    DockControlBar(&m_treeBar, user.treePosition == 1 ? FW_IDW_DOCKBAR_RIGHT : FW_IDW_DOCKBAR_LEFT);
    step.emplace("frame: function tree's shown page");
    // The saved value is a tab position, not a logical number. One that no longer fits falls back
    // to the first tab: a saved 5 with five tabs left selects 0.
    m_treeBar.SetActivePage(user.lastTreeSel >= 0 && user.lastTreeSel < m_treeBar.GetPageCount() ? user.lastTreeSel
                                                                                                 : 0);
    step.reset();
    if (!user.treeShow) ShowControlBar(&m_treeBar, FALSE, FALSE);

    // The assist area: one tab per configured area; per area type the tab of its last area.
    const DWORD assistStyle = WS_CHILD | WS_VISIBLE | (user.restPosition == 1 ? CBRS_ALIGN_TOP : CBRS_ALIGN_BOTTOM);
    m_assistBar.SetImageList(&m_tabImages);
    m_assistBar.SetButtonFlags(TRUE, TRUE);
    m_assistBar.SetRestRightBtn(ConnectCfg.restRightBtn ? TRUE : FALSE);
    const steptrace::Span assistSpan("frame: assist area");
    step.emplace("frame: assist area's window");
    if (!m_assistBar.Create(this, kAssistBarId, "辅助区", 220, 250, assistStyle)) return false;
    step.emplace("frame: assist area's pages");
    // The assist pages number themselves as they are made, in their tabs' order: a page made early makes
    // those before it first.
    m_assistBar.MakePagesLater(true);
    std::vector<info::AssistPageConfig>& pages = AssistPageTable();
    // The table is static and outlives the frame's bars, so without this a second call would
    // append the areas again and the positions would no longer match the tabs.
    pages.clear();
    // The configuration is complete before any page is added, since a page may look up its entry
    // as soon as it is made. This loop and the one below walk the same list, which keeps entry and
    // tab order equal.
    for (const InfoArea& area : ConnectCfg.infoAreas) {
        info::AssistPageConfig page;
        page.title = area.name;
        page.kind = area.type;
        page.refreshOnSelect = area.switchRefresh != 0;
        page.address = area.url;
        for (const UrlDataItem& item : area.items) page.fields.push_back({item.field, std::string(), item.type});
        pages.push_back(page);
    }
    // The page numbers are shared by the class, so they restart before the first page is added;
    // otherwise new pages would carry on from earlier numbers and miss their entries in the table.
    info::CAssisWnd::RestartPageNumbers();
    for (const InfoArea& area : ConnectCfg.infoAreas) {
        // For a guest, when a user host is configured, a type 8 area is offered as registration.
        // Only the tab's caption changes; the page's configuration keeps the area's own name.
        const bool registration = area.type == 8 && CurrentLogin.guest && ConnectCfg.hasUserHost;
        const bool navigation = area.type == 0 || area.type == 1 || area.type == 3 || area.type == 8;
        const int tab = AddNamedPage(m_assistBar, registration ? "注册用户" : area.name.c_str(),
                                     FW_RUNTIME_CLASS(CShellAssisWnd), navigation ? TRUE : FALSE);
        // A later area of the same type replaces the earlier one: with type 3 at tabs 1 and 4,
        // slot 3 ends up as 4. A type beyond the slots still has its tab but cannot be found by
        // type.
        if (tab >= 0 && area.type < kAssistPageSlots) m_assistPages[area.type] = tab;
    }
    step.emplace("frame: assist area docked");
    m_assistBar.RestrictAlignment(FALSE);
    m_assistBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    DockControlBar(&m_assistBar, user.restPosition == 1 ? FW_IDW_DOCKBAR_TOP : FW_IDW_DOCKBAR_BOTTOM);
    step.emplace("frame: assist area's shown page");
    m_assistBar.SetActivePage(user.lastRestSel >= 0 && user.lastRestSel < m_assistBar.GetPageCount() ? user.lastRestSel
                                                                                                     : 0);
    step.reset();
    if (!user.restShow) ShowControlBar(&m_assistBar, FALSE, FALSE);
    return true;
}

// A bar whose window does not exist leaves its saved settings as they were, so a failed creation
// does not overwrite the user's choice.
void CMainFrame::SaveBarStates()
{
    UserIniSettings& user = TheApp().State().user;
    if (m_treeBar.m_hWnd) {
        // The style bit is the bar's own state. IsWindowVisible would also depend on the frame,
        // and would record the bar as hidden whenever the frame is hidden, for example in the
        // tray.
        user.treeShow = (m_treeBar.GetStyle() & WS_VISIBLE) != 0;
        // With no active page the value would be negative; 0 is saved instead.
        user.lastTreeSel = std::max(m_treeBar.GetActivePage(), 0);
    }
    if (m_assistBar.m_hWnd) {
        user.restShow = (m_assistBar.GetStyle() & WS_VISIBLE) != 0;
        user.lastRestSel = std::max(m_assistBar.GetActivePage(), 0);
    }
    // With auto-hide on, whether the toolbar is visible just now does not reflect a choice by the
    // user, so the earlier setting is kept.
    if (!user.autoHideBar) user.toolBarShow = (m_toolbar.GetStyle() & WS_VISIBLE) != 0;
    user.statusBarShow = m_status && (m_status->GetStyle() & WS_VISIBLE) != 0;
}

void CMainFrame::LoadAssistPages()
{
    // This tests the saved setting, not whether the bar is visible now. While the setting is off,
    // each call sends the message again, and it is handled before the caller goes on to show the
    // bar.
    if (!TheApp().State().user.restShow && m_assistBar.m_hWnd) m_assistBar.SendMessage(UM_PAGES_NOTIFY_1, 0, 0);
}

// The argument is an area type, not a tab position. The bar is shown even if no tab has that type,
// and then stays on its current page.
void CMainFrame::ShowAssistPage(int type)
{
    if (!m_assistBar.m_hWnd) return;
    LoadAssistPages();
    if (!AssistBarShown()) ShowControlBar(&m_assistBar, TRUE, FALSE);
    const int tab = AssistTab(type);
    if (tab >= 0) m_assistBar.SetActivePage(tab);
}

void CMainFrame::ShowTreePage(int index)
{
    if (!m_treeBar.m_hWnd) return;
    const int tab = TreeTab(index);
    // The page is chosen before the bar is shown, so the bar does not first appear with another
    // page.
    if (tab >= 0) m_treeBar.SetActivePage(tab);
    if (!TreeBarShown()) ShowControlBar(&m_treeBar, TRUE, FALSE);
}

bool CMainFrame::TreeBarShown() const { return m_treeBar.m_hWnd && (m_treeBar.GetStyle() & WS_VISIBLE) != 0; }
bool CMainFrame::AssistBarShown() const { return m_assistBar.m_hWnd && (m_assistBar.GetStyle() & WS_VISIBLE) != 0; }
bool CMainFrame::TreeHasActivePage() const { return m_treeBar.m_hWnd && m_treeBar.GetActivePage() >= 0; }

bool CMainFrame::TreePageShown(int index) const
{
    const int tab = TreeTab(index);
    // The test for tab >= 0 comes first because a missing page and a bar without an active page
    // are both negative, and would otherwise compare as equal.
    return tab >= 0 && TreeBarShown() && m_treeBar.GetActivePage() == tab;
}

namespace {

void FocusActiveView(CMainFrame& frame)
{
    CMDIChildWnd* child = frame.MDIGetActive();
    // With no active child, or one without a view, the focus stays where it is.
    if (CView* view = child ? child->GetActiveView() : nullptr) view->SetFocus();
}

}  // namespace

void CMainFrame::HideTreeBar()
{
    if (TreeBarShown()) ShowControlBar(&m_treeBar, FALSE, FALSE);
}

void CMainFrame::ToggleTreeBar()
{
    if (!m_treeBar.m_hWnd) return;
    ShowControlBar(&m_treeBar, !TreeBarShown(), FALSE);
    // ShowControlBar is called without delay, so this second test sees the new state. After
    // hiding, the keyboard focus must leave the bar, and goes to the active view.
    if (!TreeBarShown()) FocusActiveView(*this);
}

void CMainFrame::ToggleAssistBar()
{
    if (!m_assistBar.m_hWnd) return;
    LoadAssistPages();
    ShowControlBar(&m_assistBar, !AssistBarShown(), FALSE);
    if (!AssistBarShown()) {
        FocusActiveView(*this);
        // The messages below go out only when the bar has just been shown.
        return;
    }
    // The views that show the assist area's information ask for it again, in this order.
    if (TheApp().State().user.actTogether)
        for (const char* name : {"SendMineMessage", "ReqFLZLMessage", "ReReadGGBWMessage"})
            SendMessage(::RegisterWindowMessageA(name), 0, 0);
}

DWORD ToolBarAlignment(const UserIniSettings& user)
{
    // Auto-hide overrides the chosen position: toolBarPos 3 normally means the bottom, but with
    // auto-hide the result is the top. Values other than 1, 2 and 3 give the left edge.
    if (user.autoHideBar || user.toolBarPos == 2) return CBRS_ALIGN_TOP;
    return user.toolBarPos == 1 ? CBRS_ALIGN_RIGHT : user.toolBarPos == 3 ? CBRS_ALIGN_BOTTOM : CBRS_ALIGN_LEFT;
}

UINT DockBarOf(DWORD alignment)
{
    switch (alignment) {
    case CBRS_ALIGN_RIGHT: return FW_IDW_DOCKBAR_RIGHT;
    case CBRS_ALIGN_TOP: return FW_IDW_DOCKBAR_TOP;
    case CBRS_ALIGN_BOTTOM: return FW_IDW_DOCKBAR_BOTTOM;
    default: return FW_IDW_DOCKBAR_LEFT;
    }
}

void CMainFrame::DockToolBarAgain()
{
    if (!m_toolbar.m_hWnd) return;
    const UserIniSettings& user = TheApp().State().user;
    const DWORD edge = ToolBarAlignment(user);
    // The old edge's bit is cleared before the new one is set; a bar moved from left to right
    // would otherwise carry both.
    m_toolbar.SetBarStyle((m_toolbar.GetBarStyle() & ~CBRS_ALIGN_ANY) | edge);
    // An auto-hiding toolbar may dock only at the top, which matches the edge that
    // ToolBarAlignment returns for it.
    m_toolbar.EnableDocking(user.autoHideBar ? CBRS_ALIGN_TOP : CBRS_ALIGN_ANY);
    DockControlBar(&m_toolbar, DockBarOf(edge));
    if (!user.autoHideBar) ShowControlBar(&m_toolbar, TRUE, FALSE);
    RecalcLayout();
}

void CMainFrame::DockTreeBarAgain()
{
    if (!m_treeBar.m_hWnd) return;
    const DWORD edge = TheApp().State().user.treePosition != 0 ? CBRS_ALIGN_RIGHT : CBRS_ALIGN_LEFT;
    m_treeBar.SetBarStyle((m_treeBar.GetBarStyle() & ~CBRS_ALIGN_ANY) | edge);
    m_treeBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    DockControlBar(&m_treeBar, DockBarOf(edge));
    RecalcLayout();
}

CWnd* CMainFrame::GetAssistPageWnd(int kind) const
{
    if (kind < 1 || kind > 3 || !m_assistBar.m_hWnd) return nullptr;
    // Kinds 1 to 3 stand for area types 4 to 6, so kind 2 looks up type 5.
    const int tab = AssistTab(kind + 3);
    return tab >= 0 ? m_assistBar.GetPage(tab) : nullptr;
}

// Indexes 3 to 6 open a view; for others neither the stock nor the view changes, but the tree page
// can still be shown. The index then serves as the logical page number too.
void CMainFrame::OpenInfoView(unsigned index, int showTree)
{
    const char* const name = index == 3 ? "Jbfx" : index == 5 ? "WebInfo" : index == 4 || index == 6 ? "Cjzx" : nullptr;
    FrameCommands& commands = Commands();
    const int stock = commands.CurrentStockIndex();
    // The stock is set before the view is opened, so a newly made view already finds the right
    // one. A negative index, meaning no current stock, leaves the previous one.
    if (name && stock >= 0) commands.SetInfoStock(stock);
    if (name) commands.FindViewByName(name);
    if (showTree) ShowTreePage(static_cast<int>(index));
}

void CMainFrame::RefreshFuncTree()
{
    // A dynamic_cast of null gives null, so a missing bar or page is passed over quietly, as is a
    // page of another class.
    if (auto* pane = dynamic_cast<info::CGnTree*>(m_treeBar.m_hWnd ? m_treeBar.GetPage(TreeTab(0)) : nullptr))
        pane->Refill();
}

void CMainFrame::RefreshGpTree()
{
    if (auto* pane = dynamic_cast<info::CGpTree*>(m_treeBar.m_hWnd ? m_treeBar.GetPage(TreeTab(1)) : nullptr))
        pane->Refill();
}

void CMainFrame::RefreshFormulaTree()
{
    if (auto* pane = dynamic_cast<info::CZbTree*>(m_treeBar.m_hWnd ? m_treeBar.GetPage(TreeTab(2)) : nullptr))
        pane->Refill();
}

void CMainFrame::WebStockChanged()
{
    const int tab = TreeTab(5);
    // The message goes to the bar with the tab's number, not straight to the page. Without the web
    // page the tab is -1 and nothing is sent.
    if (tab >= 0 && m_treeBar.m_hWnd) m_treeBar.SendMessage(UM_PAGE_FORWARD, static_cast<WPARAM>(tab), 0);
}

LRESULT CMainFrame::OnCjzxTitles(WPARAM, LPARAM)
{
    // Logical page 3 exists only when an information host is configured; without its window the
    // notice is ignored.
    if (CWnd* page = m_treeBar.m_hWnd ? m_treeBar.GetPage(TreeTab(3)) : nullptr)
        page->SendMessage(info::UM_INFO_TITLES_READY, 0, 0);
    return 0;
}
