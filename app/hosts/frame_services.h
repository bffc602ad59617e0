// What the hosts of app/hosts reach of the main frame and of the application parts the frame is built with
// (the market session, the settings, the request codec, the answer sinks, the keyboard wizard's sources, the
// trading and plug-in modules). The frame (app/frame) implements it and hands it by reference to each host it
// makes; a host includes no header of the frame nor the application object, and the frame opens the features
// through the hosts. The hosts of the views a template makes without arguments, which live before the frame
// and after it, reach it through RunningFrame().
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class CAlertWatch;
class CAnswerSinks;
class CFrameWnd;
class CHostCodec;
class CMarketSession;
class CModuleHost;
class CTradeModules;
class CView;
class CViewList;
class CWnd;
class IShellHost;
class IKeyWizardShell;
struct KeyWizardSources;
struct ServerAlertRecord;
struct ShellState;

// The frame's modeless tool windows, one object each (null while closed), owned by the frame.
enum ToolWindowSlot : int {
    TW_RANKING,           // 综合排名 (dialog 379)
    TW_RADAR_LIST,        // 市场雷达列表 (263)
    TW_CONDITION_LIST,    // 条件预警列表 (263)
    TW_SERVER_LIST,       // 服务器智能预警 (263)
    TW_SERVER_SELF_LIST,  // 自选股远程预警 (263)
    TW_PLUGIN_SELECT,     // 插件选股 (458)
    TW_BLOCK_CALC,        // 股票组合计算 (575)
    TW_FLUX,              // 网络流量 (11000)
    TW_SCHEME_SELECT,     // 综合选股 (9020)
    TW_CONDITION_SELECT,  // 条件选股 (299)
    TW_CUSTOM_SELECT,     // 定制选股 (383)
    TW_SMART_SELECT,      // 智能选股 (426)
    TW_CONDITION_TEST,    // 条件选股测试 (491)
    TW_SYSTEM_TEST,       // 交易系统测试 (491)
    TW_INDEX_TEST,        // 探索最佳指标 (493)
    TW_POPULARITY,        // 在线人气 (548)
    TW_STOCK_BLOCKS,      // 所属板块 (568)
    TW_RATING,            // 机构评测 (11003)
    TW_REFORM,            // 股改收益分析 (650)
    TW_OWNER10,           // the owner-10 window of the answer routing
    TW_COUNT
};

class IFrameServices {
public:
    // The main frame's window: the owner of the hosts' windows and the target of the commands they run.
    virtual CFrameWnd& Window() = 0;
    // The frame as the shell's host: its messages, the composite view, the quote table's block, the
    // after-hours download's state.
    virtual IShellHost& Shell() = 0;
    // The market session the frame shows: its state, its stock table.
    virtual CMarketSession& Session() = 0;
    // What start-up loaded and the run keeps: the user.ini settings and their document, the column, scheme,
    // page-group and advert tables, the connect.cfg switches.
    virtual ShellState& Settings() = 0;
    // The request codec of the host links (made before the frame, freed after it).
    virtual CHostCodec& Codec() = 0;
    // Who takes the hosts' answers, by the window id their requests carry.
    virtual CAnswerSinks& AnswerSinks() = 0;
    // What the keyboard wizard searches.
    virtual const KeyWizardSources& WizardSources() = 0;
    // The trading modules and the advanced-quote library.
    virtual CTradeModules& Trading() = 0;
    // The plug-in modules of the home folder (bound before the frame is made, freed after it).
    virtual CModuleHost& Modules() = 0;
    // The frame's commands: run now (sent) or after the current message (posted).
    virtual void RunCommand(unsigned id) = 0;
    virtual void PostCommand(unsigned id) = 0;
    // The close of the whole client that asks no question (the traffic limit), posted.
    virtual void CloseWithoutQuestion() = 0;

    // --- views ---
    // Every screen is reached this way (kind 0-7, function code); kind 0 is a numbered function of the frame.
    virtual int ShowViewByType(int kind, int code) = 0;
    virtual CView* ActiveView() = 0;
    // The class of a view as the open-view list counts it (VIEW_* of app/logic/view_list.h).
    virtual int ClassifyView(const CView* view) = 0;
    // An open view of the template's name, its frame brought forward; null when none is open.
    virtual CView* FindOpenView(const char* name) = 0;
    // Always a new view through the template of that name; null when it cannot be opened.
    virtual CView* OpenViewByTemplate(const char* name) = 0;
    virtual void SendToView(CView* view, unsigned message, intptr_t wParam, intptr_t lParam) = 0;
    // The stock of the company-information view, and the section it opens on (-1 the ex-rights page).
    virtual int FindStock(const char* code, int market) = 0;
    virtual void SetInfoStock(int stock) = 0;
    virtual void SetTxtSection(int section) = 0;
    // Where the key wizard of a view lands its choice.
    virtual IKeyWizardShell& WizardShell() = 0;
    // Posted: ShowViewByType once the current message is done.
    virtual void PostViewByType(int kind, int code) = 0;
    // An open view of the template's name, left where it is; null when none is open.
    virtual CView* FindViewByName(const char* name) = 0;
    // The stock the company-information and web views show (-1 none), and the address the web-information
    // view shows next.
    virtual int InfoStock() = 0;
    virtual std::string WebInfoAddress() = 0;
    // The category and block the multi-stock screens show next.
    virtual void SetMultiStock(int category, int block) = 0;
    // The toolbar set of the view just activated.
    virtual void ShowToolbarGroup(int group) = 0;
    // The category and block tree builds itself again (the blocks changed).
    virtual void RefreshStockTree() = 0;

    // --- tool windows ---
    virtual CWnd* ToolWindow(int slot) = 0;
    // A window made for a slot that is empty now: the frame owns it from here on.
    virtual void SetToolWindow(int slot, CWnd* window) = 0;
    // Posted: the frame destroys and deletes the tool window once the current message is done.
    virtual void CloseToolWindow(HWND window) = 0;
    // Posted: a slot's object whose window never opened (a run that calculated nothing) is deleted.
    virtual void DropToolWindow(CWnd* tool) = 0;

    // --- the frame's own state ---
    // The all-quote refresh once at least that many trading minutes have passed since the last one.
    virtual void RequestAutoRefresh(int minutes) = 0;
    virtual CAlertWatch& Alerts() = 0;
    // The server alerts received, oldest first; null with *count 0 when none.
    virtual const ServerAlertRecord* ServerAlerts(int* count) = 0;
    // The assist area's window (its pages show the alerts).
    virtual HWND AssistWindow() = 0;
    // Set and cleared by the after-hours download while it runs.
    virtual void SetDownloadRunning(bool on) = 0;

protected:
    ~IFrameServices() = default;
};

// The running main frame's services; null while the frame is made and after it is closed.
IFrameServices* RunningFrame();

// The process-wide list of open views: the templates' views and the hosts' join it.
CViewList& ViewList();
// The activation protocol of a listed view: the list notes the activation; unless the one-shot
// no-record flag is set, the current view becomes the recorded view; the flag is cleared unless
// keepFlag (the quote grid leaves it set).
void ReportViewActivation(CView* view, BOOL activate, bool keepFlag);
