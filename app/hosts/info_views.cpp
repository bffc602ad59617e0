/*
 * Connects the news, company-information, financial-news and web-information views to the running
 * shell. Each view class hands its base constructor a host object, one static instance per kind,
 * and the view asks that host for stocks, settings, dialogs and keyword scans. The hosts keep no
 * frame pointer: they fetch RunningFrame() when asked and fall back to a neutral value such as
 * null, 0 or -1 when there is none. The news host forwards much of its work to the
 * company-information host, so a change there affects both views. The two share
 * SearchKeywordLists, where entry 0 belongs to company information and entry 1 to news.
 */
#include "app/hosts/info_views.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "app/hosts/logic/view_dispatch.h"
#include "app/hosts/listed_view_host.h"
#include "app/upgrade_prompt.h"
#include "app/view_helpers.h"
#include "app/shell_state.h"
#include "base/date_time.h"
#include "base/text_helpers.h"
#include "core/logic/app_state.h"
#include "core/caches.h"
#include "core/capital_table.h"
#include "core/categories.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/stock_class.h"
#include "base/win/file_helpers.h"
#include "info/logic/info_rules.h"
#include "info/search_dialogs.h"
#include "net/connect_cfg.h"
#include "net/logic/host_codec.h"
#include "ui/key_wizard_dlg.h"
#include "ui/progress_wnd.h"

namespace {

// A profile.dat record as the local report lists it: right after the former name (ended at byte 16) the
// change date, yyyymmdd as 32 bits at byte 17 (0 when it is no date), then the reason from byte 21 (ended at
// byte 63); the K-line chart's former-name hint reads the record the same way.
info::FormerName FormerNameOf(const FORMERNAMERECORD& record)
{
    constexpr size_t kDateAt = 17, kReasonAt = 21;
    const auto* bytes = reinterpret_cast<const char*>(&record);
    int32_t date = 0;
    // Byte 17 is not aligned for a 32-bit value, so the date is copied out bytewise instead of
    // being read through a cast pointer.
    std::memcpy(&date, bytes + kDateAt, sizeof date);
    info::FormerName name;
    name.date = IsValidDate(date) ? date : 0;
    name.oldName = FieldText(record.name, sizeof record.name);
    // The length passed is what remains of the record after byte 21, which keeps the read inside
    // the record even if the reason has no terminator.
    name.reason = FieldText(bytes + kReasonAt, sizeof record - kReasonAt);
    return name;
}

using info::CCjzxView;

// The financial-news view's toolbar set.
constexpr WPARAM kCjzxToolbarGroup = 13;

class CShellCjzxHost final : public CListedViewHost<info::ICjzxViewHost, kCjzxToolbarGroup> {
public:
    void ShowNewsView(int functionCode) override
    {
        // Posted, not called directly, so the screen changes only after the message the calling
        // view is still handling.
        if (IFrameServices* frame = RunningFrame()) frame->PostViewByType(DK_NEWS, functionCode);
    }
    void RunKeyWizard(CWnd& view, char first) override { RunShellKeyWizard(view, first); }
    int InfoStockIndex() override
    {
        IFrameServices* frame = RunningFrame();
        return frame ? frame->InfoStock() : -1;
    }
};

CShellCjzxHost& CjzxHost()
{
    // Built on first use and kept until the process exits, so the reference a view holds stays
    // valid after the frame has gone. The other host accessors here work the same way.
    static CShellCjzxHost host;
    return host;
}

// The web-information view's toolbar set.
constexpr WPARAM kWebInfoToolbarGroup = 11;

class CShellWebInfoHost final : public CListedViewHost<info::IWebInfoHost, kWebInfoToolbarGroup> {
public:
    void RunKeyWizard(CWnd& view, char first) override { RunShellKeyWizard(view, first); }
    std::string WebAddress() override
    {
        IFrameServices* frame = RunningFrame();
        return frame ? frame->WebInfoAddress() : std::string();
    }
    int WebStockIndex() override
    {
        IFrameServices* frame = RunningFrame();
        // -1 is also what the frame reports when no stock is shown, so the view needs no separate
        // case for a missing frame.
        return frame ? frame->InfoStock() : -1;
    }
    int WebKeyGuy() override { return ConnectCfg.webKeyGuy; }
};

CShellWebInfoHost& WebInfoHost()
{
    static CShellWebInfoHost host;
    return host;
}

using info::CNewsView;
using info::CTxtView;
using info::TxtStock;

// The company-information view's toolbar set.
constexpr WPARAM kTxtToolbarGroup = 9;

// The stock table of the running frame's session, or null. The pointer belongs to the session, so
// callers fetch it again for each request and do not keep it.
CStockDataMgr* InfoStockTable()
{
    IFrameServices* frame = RunningFrame();
    return frame ? &frame->Session().StockData() : nullptr;
}

// The run's state of the running frame's session; null while no frame runs.
AppState* InfoRunState()
{
    IFrameServices* frame = RunningFrame();
    return frame ? &frame->Session().State() : nullptr;
}

// The settings of the running frame; null while no frame runs.
ShellState* InfoSettings()
{
    IFrameServices* frame = RunningFrame();
    return frame ? &frame->Settings() : nullptr;
}

// Callers append file names such as "user.ini" directly to the result, so the folder has to carry
// its own trailing separator.
std::string InfoUserFolder()
{
    const AppState* state = InfoRunState();
    return state ? state->userFolder : "";
}

// Fills a TxtStock from the table's record at an index. When the table has no record there, it
// returns false and leaves *stock untouched, so callers must test the result before reading it.
bool TxtStockOf(CStockDataMgr& table, int index, TxtStock* stock)
{
    const STOCKRECORD* record = table.GetStockByIndex(index);
    if (!record) return false;
    stock->index = index;
    stock->market = GetStockMarket(record);
    // The code and name are fixed-width fields that may fill their whole array without a
    // terminator; strnlen stops at the array's end in that case.
    stock->code.assign(record->code, strnlen(record->code, sizeof record->code));
    stock->name.assign(record->name, strnlen(record->name, sizeof record->name));
    return true;
}

// The search's scan in steps on the timer of its progress box; the shell counts as busy while it runs. The
// view keeps the run: its end (or the view's) ends the scan, the records written so far kept.
class CShellScanRun final : public info::IScanRun {
public:
    CShellScanRun(AppState& state, CWnd& view, int range, std::unique_ptr<info::CKeywordScan> scan,
                  std::function<void(int)> done)
        : m_state(state), m_scan(std::move(scan))
    {
        m_window.Create(&view, "正在检索，请稍等...", TRUE);
        m_window.SetRange(0, range, 1);
        m_state.calcBusy = true;
        // The job works through a reference to the scan object itself, which m_scan owns on the
        // heap. m_window is declared after m_scan and is therefore destroyed first, so the
        // progress box goes before the scan its job refers to.
        info::CKeywordScan& files = *m_scan;
        const bool running = m_window.RunJob(
            [this, &files] {
                // One step handles one file: move to it, show it, then test it. The text is set
                // before TestFile, so the count on display covers the files tested before the one
                // named. Returning false means no file is left.
                if (!files.NextFile()) return false;
                m_window.SetText("检索:%s %s \n共找到%d个文件", files.SourceName().c_str(), files.FileName().c_str(),
                                 files.Found());
                m_window.StepIt();
                files.TestFile();
                return true;
            },
            [this, done](bool) { End(done); });
        // When the job does not start, the run is finished right here, inside the constructor. The
        // done callback can therefore arrive before RunScan has returned the run object to the
        // view.
        if (!running) End(done);
    }
    ~CShellScanRun() override
    {
        // After End the flag is left alone, because by then it may belong to a newer run: a view
        // that replaces a finished run builds the new one, which sets calcBusy, before the old one
        // is destroyed.
        if (m_running) m_state.calcBusy = false;
    }

private:
    // Common finish for a scan that ran and for one that never started. The busy flag is cleared,
    // the scan closed and the progress box removed before done is called, so the callback finds
    // the shell idle. The found count is read after Close() and must survive it. No member is
    // touched once done has been called.
    void End(const std::function<void(int)>& done)
    {
        m_running = false;
        m_state.calcBusy = false;
        m_scan->Close();
        if (m_window.m_hWnd) m_window.DestroyWindow();
        if (done) done(m_scan->Found());
    }

    AppState& m_state;
    std::unique_ptr<info::CKeywordScan> m_scan;
    CProgressWnd m_window;
    bool m_running = true;
};

class CShellTxtHost final : public CListedViewHost<info::ITxtViewHost, kTxtToolbarGroup> {
public:
    void SetViewTitle(CView& view, const char* title) override { ViewList().SetViewTitle(title, &view); }
    CHostCodec* Codec() override
    {
        IFrameServices* frame = RunningFrame();
        return frame ? &frame->Codec() : nullptr;
    }
    // Gathers what the view needs to know about the quote host. Without a frame the facts keep
    // their default values.
    info::TxtHostFacts HostFacts() override
    {
        info::TxtHostFacts facts;
        IFrameServices* frame = RunningFrame();
        if (!frame) return facts;
        facts.online = frame->Session().State().quoteHostOnline;
        CHostCodec& codec = frame->Codec();
        const HostServerInfo& server = codec.GetServerInfo();
        facts.titlesFlag = server.infoFlag != 0;
        facts.bigPieces = server.infoLength != 0;
        // Two conditions must hold together: the user's f10Segment setting is on and the host
        // reports capability 0x8.
        facts.categoryService = frame->Settings().user.f10Segment && codec.HasCapability(0x8);
        // At least one source and at most three are offered, whatever count the host sends: 0
        // becomes 1 and 7 becomes 3. An entry with a blank name is numbered from 1, so a blank
        // first entry is listed as "个股资料1".
        facts.sourceCount = std::clamp(server.extraEntryCount, 1, 3);
        for (int i = 0; i < facts.sourceCount; ++i) {
            const char* name = server.extraEntryNames[i];
            const std::string given(name, strnlen(name, sizeof server.extraEntryNames[i]));
            facts.sourceNames.push_back(given.empty() ? "个股资料" + std::to_string(i + 1) : given);
        }
        return facts;
    }
    const DrawToolsSettings& Look() override
    {
        // A reference is returned, so the settings need storage that outlasts the call; they are
        // built once from the defaults and do not follow later changes.
        static const DrawToolsSettings look = DefaultDrawToolsSettings();
        return look;
    }
    std::string HomeFolder() override
    {
        const AppState* state = InfoRunState();
        return state ? state->homeFolder : "";
    }
    std::string UserFolder() override { return InfoUserFolder(); }
    // The mode lives in the user settings, not in the view, so each company-information view reads
    // the value last set. Without a frame it reads as 0, and setting it does nothing.
    int SharedMode() override
    {
        const ShellState* settings = InfoSettings();
        return settings ? settings->user.currentJBM : 0;
    }
    void SetSharedMode(int mode) override
    {
        if (ShellState* settings = InfoSettings()) settings->user.currentJBM = mode;
    }
    void CurrentStock(std::string* code, int* market) override
    {
        IFrameServices* frame = RunningFrame();
        CStockDataMgr* table = InfoStockTable();
        TxtStock stock;
        // Both outputs are reset first, so the caller gets an empty code and market 0 when there
        // is no frame or the table has no record for the current stock.
        code->clear();
        *market = 0;
        if (frame && table && TxtStockOf(*table, frame->InfoStock(), &stock))
            *code = stock.code, *market = stock.market;
    }
    void SetCurrentStock(const std::string& code, int market) override
    {
        TxtStock stock;
        // A code that cannot be found clears the frame's current stock to -1; the previous stock
        // is not kept.
        if (IFrameServices* frame = RunningFrame())
            frame->SetInfoStock(FindStock(code, market, &stock) ? stock.index : -1);
    }
    // Looks a code up in markets 0 and 1. A negative market means either one, with market 0 tried
    // first, so a code present in both resolves to market 0. With market 1 only the second pass
    // searches, and a market above 1 matches nothing.
    bool FindStock(const std::string& code, int market, TxtStock* stock) override
    {
        CStockDataMgr* table = InfoStockTable();
        if (!table) return false;
        for (int m : {0, 1}) {
            if (market >= 0 && m != market) continue;
            const uint16_t index = table->GetStockIndex(code.c_str(), m);
            if (index != NO_STOCK && TxtStockOf(*table, index, stock)) return true;
        }
        return false;
    }
    bool StockByIndex(int index, TxtStock* stock) override
    {
        CStockDataMgr* table = InfoStockTable();
        return table && TxtStockOf(*table, index, stock);
    }
    std::vector<short> AllStocks() override
    {
        std::vector<short> all;
        // The list holds 16-bit signed indices. Capping the count at 0x7FFF makes 32766 the
        // largest index, so the cast to short cannot turn one negative.
        if (CStockDataMgr* table = InfoStockTable())
            for (int i = 0, n = std::min(table->GetStockCount(10), 0x7FFF); i < n; ++i)
                all.push_back(static_cast<short>(i));
        return all;
    }
    // Collects the data of the local report for one stock: its class, region, industry, capital
    // events, former names and the two advert notes. An index without a record returns the empty
    // input, so input.stock tells the caller whether there is anything to report.
    info::LocalReportInput ReportInput(int index) override
    {
        info::LocalReportInput input;
        CStockDataMgr* table = InfoStockTable();
        STOCKRECORD* record = table ? table->GetStockByIndex(index) : nullptr;
        if (!record) return input;
        input.stock = record;
        const int market = GetStockMarket(record);
        input.stockType = GetStockType(market, record->code);
        input.isIndex = IsIndexStock(record) != 0;
        // The region and industry tables name codes 1-31 and 1-51; an industry beyond them is "其它行业".
        const int region = record->DY, industry = record->HY;
        // Codes start at 1 and the tables at 0, so region 5 reads kRegions[4]. A region outside
        // 1-31 leaves the name as it was constructed, with no substitute text.
        if (region >= 1 && region <= 31) input.region = kRegions[region - 1].name;
        input.industry = industry >= 1 && industry <= 51 ? kIndustries[industry - 1].name : "其它行业";
        std::vector<CAPITALEVENT> events(200);
        // The buffer is allocated at full size because the table writes into it directly, then cut
        // to the number returned. A negative count is treated as no events.
        const int eventCount = table->GetCapitalEvents(record, events.data(), static_cast<int>(events.size()));
        events.resize(static_cast<size_t>(std::max(0, eventCount)));
        input.events = std::move(events);
        std::vector<FORMERNAMERECORD> names(100);
        const int nameCount = table->GetFormerNames(record, names.data(), static_cast<int>(names.size()));
        for (int i = 0; i < nameCount; ++i) input.formerNames.push_back(FormerNameOf(names[static_cast<size_t>(i)]));
        if (const ShellState* settings = InfoSettings()) {
            input.note1 = settings->adverts.adString1;
            input.note2 = settings->adverts.adString2;
        }
        return input;
    }
    std::string Note(int which) override
    {
        const ShellState* settings = InfoSettings();
        if (!settings) return "";
        return which == 1 ? settings->adverts.adString1 : settings->adverts.adString2;
    }
    std::vector<std::string> Keywords() override { return SearchKeywordLists[0]; }
    void RunKeyWizard(CWnd& view, char first) override { RunShellKeyWizard(view, first); }
    LRESULT SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        IFrameServices* frame = RunningFrame();
        return frame ? frame->Window().SendMessage(message, wParam, lParam) : 0;
    }
    bool OpenLink(HWND richEdit, const ENLINK& link) override
    {
        return HandleRichEditLink(richEdit, link, LoadCursor(nullptr, IDC_HAND));
    }
    void ShowWarning(const char* text) override
    {
        IFrameServices* frame = RunningFrame();
        ShowMessageBox(frame ? frame->Window().m_hWnd : nullptr, text, MB_ICONEXCLAMATION);
    }
    void AddStockToBlock(int index) override { AddStockToBlockDlg(index, 0); }
    void ShowStockBlocks(int index) override { ShowStockBlocksDlg(index, 0); }
    int StockMark(int index) override
    {
        CStockDataMgr* table = InfoStockTable();
        const STOCKRECORD* record = table ? table->GetStockByIndex(index) : nullptr;
        return record ? record->mark : 0;
    }
    void SetStockMark(int index, int mark) override
    {
        CStockDataMgr* table = InfoStockTable();
        // The leading :: is required: inside this class the plain name finds the member function,
        // which takes an index, and hides the global function that takes a record.
        if (STOCKRECORD* record = table ? table->GetStockByIndex(index) : nullptr) ::SetStockMark(record, mark);
    }
    // Runs the search dialog with the history kept in the user's "user.ini". On OK it saves the
    // history, hands back the scope, text and keywords, and remembers the keywords in entry 0. On
    // cancel it returns false with the outputs, the file and the keyword list unchanged by this
    // method. The news host calls it too, so both views share one history.
    bool AskSearch(CWnd& view, const char* scope0, const char* scope1, int* scope, std::string* text,
                   std::vector<std::string>* keywords) override
    {
        info::CTxtFindDlg dlg(&view);
        dlg.scope = *scope;
        dlg.captions[0] = scope0;
        dlg.captions[1] = scope1;
        const std::string ini = InfoUserFolder() + "user.ini";
        ListRow rows[info::kMaxHistory] = {};
        const int count = ReadIniList(rows, "CACHETXT", "TXTFIND", info::kMaxHistory, "CACHENUM", ini.c_str());
        for (int i = 0; i < count; ++i)
            if (rows[i][0]) dlg.history.push_back(rows[i]);
        if (dlg.DoModal() != IDOK) return false;
        ListRow written[info::kMaxHistory] = {};
        // Reading and writing use the same limit, so entries beyond kMaxHistory are dropped.
        // snprintf likewise cuts an entry to kListRowSize - 1 characters plus the terminator.
        const int kept = std::min(static_cast<int>(dlg.history.size()), info::kMaxHistory);
        for (int i = 0; i < kept; ++i)
            std::snprintf(written[i], kListRowSize, "%s", dlg.history[static_cast<size_t>(i)].c_str());
        WriteIniList(written, "CACHETXT", "TXTFIND", kept, "CACHENUM", ini.c_str());
        *scope = dlg.scope;
        *text = dlg.text;
        *keywords = dlg.keywords;
        SearchKeywordLists[0] = dlg.keywords;
        return true;
    }
    std::unique_ptr<info::IScanRun> RunScan(CWnd& view, int range, std::unique_ptr<info::CKeywordScan> scan,
                                            std::function<void(int found)> done) override
    {
        AppState* state = InfoRunState();
        // A scan that did not open, or a missing frame, is reported as a finished search with 0
        // hits. The caller must accept done being called before the null result comes back.
        if (!scan->Opened() || !state) {
            done(0);
            return nullptr;
        }
        return std::make_unique<CShellScanRun>(*state, view, range, std::move(scan), std::move(done));
    }
    // Lets the user pick a hit from "txtfind.dat". *row carries the row to preselect on entry and
    // the chosen row on success; on cancel or a row outside the list both outputs stay as they
    // were.
    bool ChooseResult(CWnd& view, int* row, info::FindRecord* record) override
    {
        info::CSearchResultDlg dlg(&view);
        dlg.mode = 0;
        dlg.fileName = InfoUserFolder() + "txtfind.dat";
        dlg.chosen = *row;
        if (dlg.DoModal() != IDOK || dlg.chosen < 0 || dlg.chosen >= dlg.Rows()) return false;
        *row = dlg.chosen;
        *record = dlg.file.records[static_cast<size_t>(dlg.chosen)];
        return true;
    }
};

CShellTxtHost& TxtHost()
{
    static CShellTxtHost host;
    return host;
}

// The news view's toolbar set.
constexpr WPARAM kNewsToolbarGroup = 10;
// The host's bulletin categories join the news sources while there are fewer than this many.
constexpr size_t kMostNewsSources = 12;

// A host bulletin category lists its titles (124) unless the host says it is one text (117).
int HostNewsKind(int kind) { return kind == 117 ? 117 : 124; }

// Host of the news view. It borrows the codec, look, warnings, key wizard and scan from the
// company-information host, but keeps its own sources, keywords and result file.
class CShellNewsHost final : public CListedViewHost<info::INewsViewHost, kNewsToolbarGroup> {
public:
    CHostCodec* Codec() override { return TxtHost().Codec(); }
    bool Online() override
    {
        const AppState* state = InfoRunState();
        return state && state->quoteHostOnline;
    }
    const DrawToolsSettings& Look() override { return TxtHost().Look(); }
    std::string UserFolder() override { return InfoUserFolder(); }
    // The installation's sources and the urgent notice, then the quote host's bulletin categories while
    // the list holds fewer than 12: online those of this session's login, offline those of "RXXM.CFG" as
    // the last login wrote it. A category's path is the login day ("MMDD").
    std::vector<info::NewsSource> Sources() override
    {
        std::vector<info::NewsSource> sources;
        // Configured entries come first and are not limited; the limit of 12 applies only to the
        // categories added below. With 10 configured entries, at most 2 categories follow.
        if (const ShellState* settings = InfoSettings())
            for (const InfoMenuItem& item : settings->system.infoMenu)
                sources.push_back({item.name, item.type, item.titleRow, item.path});
        const CHostCodec* codec = TxtHost().Codec();
        // A null codec, as when no frame runs, takes the same fallback as a codec that holds no
        // categories: the entries of NewsSourceTable.
        if (codec && codec->GetRxxmCount() > 0) {
            for (int i = 0; i < codec->GetRxxmCount() && sources.size() < kMostNewsSources; ++i) {
                const CHostCodec::RxxmEntry& entry = codec->GetRxxmList()[i];
                sources.push_back({FieldText(entry.name, sizeof entry.name), HostNewsKind(entry.kind), 0,
                                   FieldText(entry.date, sizeof entry.date)});
            }
        } else {
            // Three limits apply together: the number of entries loaded, the capacity of the table
            // and the room left in the source list.
            for (int i = 0; i < NewsSourceCount && i < kMaxNewsSources && sources.size() < kMostNewsSources; ++i) {
                const NewsSourceEntry& entry = NewsSourceTable[i];
                sources.push_back(
                    {FieldText(entry.name, sizeof entry.name), HostNewsKind(entry.id), 0, FieldText(entry.text, 4)});
            }
        }
        return sources;
    }
    // Sources() puts the configured entries first, so this count is also the position at which the
    // host's categories begin in that list.
    int ConfiguredCount() override
    {
        const ShellState* settings = InfoSettings();
        return settings ? static_cast<int>(settings->system.infoMenu.size()) : 0;
    }
    std::string FileServiceName() override { return "信息港"; }
    int Today() override
    {
        const AppState* state = InfoRunState();
        return state ? state->todayDate : 0;
    }
    std::vector<std::string> Keywords() override { return SearchKeywordLists[1]; }
    void ShowWarning(const char* text) override { TxtHost().ShowWarning(text); }
    void RunKeyWizard(CWnd& view, char first) override { TxtHost().RunKeyWizard(view, first); }
    bool AskSearch(CWnd& view, const char* scope0, const char* scope1, int* scope, std::string* text,
                   std::vector<std::string>* keywords) override
    {
        // The shared dialog stores its keywords in entry 0, which belongs to the
        // company-information view. That entry is saved beforehand and put back after OK, and the
        // new keywords go to entry 1. A cancelled dialog returns before that store, so nothing
        // needs restoring.
        const std::vector<std::string> before = SearchKeywordLists[0];
        if (!TxtHost().AskSearch(view, scope0, scope1, scope, text, keywords)) return false;
        SearchKeywordLists[0] = before;
        SearchKeywordLists[1] = *keywords;
        return true;
    }
    std::unique_ptr<info::IScanRun> RunScan(CWnd& view, int range, std::unique_ptr<info::CKeywordScan> scan,
                                            std::function<void(int found)> done) override
    {
        return TxtHost().RunScan(view, range, std::move(scan), std::move(done));
    }
    // Works on "newsfind.dat" in mode 1, with the source names passed in for the dialog. Only the
    // row is handed back, not the record, and *row keeps its value on cancel.
    bool ChooseResult(CWnd& view, int* row, const std::vector<std::string>& sourceNames) override
    {
        info::CSearchResultDlg dlg(&view);
        dlg.mode = 1;
        dlg.fileName = InfoUserFolder() + "newsfind.dat";
        dlg.sourceNames = sourceNames;
        dlg.chosen = *row;
        if (dlg.DoModal() != IDOK || dlg.chosen < 0) return false;
        *row = dlg.chosen;
        return true;
    }
};

CShellNewsHost& NewsHost()
{
    static CShellNewsHost host;
    return host;
}

}  // namespace

FW_IMPLEMENT_DYNCREATE(CShellNewsView, CNewsView)

CShellNewsView::CShellNewsView() : CNewsView(NewsHost()) {}

void ShowTxtStockList(CView* view, const short* list, int count, int current, const info::TxtPageRecord* page)
{
    // A null view or one of another class fails the cast and the call does nothing, so callers may
    // pass whichever view they hold. The same page record is given for both page arguments.
    if (auto* txt = dynamic_cast<CTxtView*>(view)) txt->SetStockList(list, count, current, page, page);
}

// Finds the company-information view behind a window handle. A null handle, a handle with no
// window object or an object of another class gives null, so the result must be tested before use.
info::CTxtView* TxtViewOfWindow(HWND window)
{
    return window ? dynamic_cast<CTxtView*>(CWnd::FromHandlePermanent(window)) : nullptr;
}

FW_IMPLEMENT_DYNCREATE(CShellTxtView, CTxtView)

CShellTxtView::CShellTxtView() : CTxtView(TxtHost()) {}

FW_IMPLEMENT_DYNCREATE(CShellCjzxView, CCjzxView)

CShellCjzxView::CShellCjzxView() : CCjzxView(CjzxHost()) {}

using info::CIEBrowserView;

FW_IMPLEMENT_DYNCREATE(CShellWebInfoView, CIEBrowserView)

CShellWebInfoView::CShellWebInfoView() : CIEBrowserView(WebInfoHost()) {}
