// CUnitView: the one base of the views that host display units, the composite view (CComView) and the
// custom-layout view (CComView2). It keeps the unit table and the focused unit, makes the view's request
// tag, hands each host answer to the unit that asked, relays pushed quotes to every live unit-host view,
// starts the refresh timers the derived views act on, relays the chart messages to the focused K-line
// unit (or all of them), and turns the chart commands, the keys and the menu states into unit messages
// (unit_view_commands.cpp). The decisions that need no window are units/logic/unit_view_rules.h.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/view.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/request_id.h"
#include "ui/capture_print.h"
#include "ui/draw_tools.h"
#include "units/unit_base.h"
#include "units/logic/unit_view_rules.h"

class CHostCodec;
class CSendQueue;
struct HostAnswer;
struct UserIniSettings;

namespace units {

// TestUnit bits.
enum UnitTest : int {
    TU_EXISTS = 0x1,
    TU_EMPTY = 0x2,
    TU_SHOWN = 0x4,
    TU_HIDDEN = 0x8,
    TU_REAL = 0x10,
    TU_PLACEHOLDER = 0x20,
    TU_NOT_LIST = 0x40,
    TU_LIST = 0x80,
    TU_CONTROL = 0x100,
    TU_NOT_CONTROL = 0x200,
    TU_LOCKED = 0x400,
    TU_NOT_LOCKED = 0x800,
    TU_SAME_GROUP = 0x1000,
    TU_OTHER_GROUP = 0x2000,
    TU_STANDARD_STOCK = 0x10000,
    TU_EXTENDED_STOCK = 0x20000,
    TU_HAS_ROOM = 0x100000,
    TU_NO_ROOM = 0x200000,
};

// What a unit-host view asks of the program around it, besides what its units ask (IUnitShell): dialogs
// and pages that live above the units layer.
class IUnitViewShell : public IUnitShell {
public:
    // The information library's connection test; false when it is offline.
    virtual bool InfoConnected() = 0;
    // The share-reform dialog of the stock. False when the client has no share-reform entry for it after
    // one fetch of the share-reform data (the view then says so).
    virtual bool ShowShareReform(int stock) = 0;
    // The main frame's list of the blocks that hold the stock.
    virtual void ShowBlocksOfStock(int stock) = 0;
    // The keyboard wizard, modal, opened with the typed character at the bottom-right corner of the view;
    // the shell acts on the row chosen.
    virtual void RunKeyWizard(CWnd& view, char first) = 0;
};

// What every unit-host view is built with.
struct UnitViewContext {
    CMarketSession& session;
    CAnswerSinks& answers;  // the view takes its requests' answers here while it lives
    UserIniSettings& user;  // the loaded user settings: the chart settings the commands change
    IUnitViewShell& shell;
};

class CUnitView : public CView, public IUnitHost, public IAnswerTaker, public IRequestIds {
    FW_DECLARE_MESSAGE_MAP()
public:
    // viewKind: 2 the composite view, 8 the custom-layout view; the window id of its request tags.
    CUnitView(const UnitViewContext& context, int viewKind);
    ~CUnitView() override;
    CUnitView(const CUnitView&) = delete;
    CUnitView& operator=(const CUnitView&) = delete;

    HWND HostWindow() const override { return m_hWnd; }
    void RestartTimer(unsigned id, unsigned milliseconds) override
    {
        ::SetTimer(m_hWnd, id, TimerPeriod(milliseconds), nullptr);
    }
    CMarketSession& Session() const override { return m_session; }
    UserIniSettings& User() const override { return m_user; }
    OptionalRef<CHostCodec> Codec() const override { return OptionalRef<CHostCodec>::FromPointer(m_codec); }
    OptionalRef<IUnitShell> Shell() const override { return m_shell; }
    CAnswerSinks& AnswerSinks() const override { return m_answerSinks; }
    IRequestIds& RequestIds() override { return *this; }

    // The unit-host views alive now, in the order they were built.
    static const std::vector<CUnitView*>& LiveViews();

    // The stock the view shows; -1 for none.
    virtual int GetCurrentStock() const { return -1; }
    // Whether the slot passes every test of `flags` (UnitTest bits above: exists 0x1, shown 0x4, a real
    // unit 0x10, ...).
    virtual int TestUnit(int slot, int flags) const = 0;
    // The unit host's timers, with what the host knows when they fire.
    virtual void OnHostTimer(UINT id, const HostTimerState& state) = 0;

    // ----- the unit table -----
    const UnitTable& Units() const { return m_units; }
    int FocusedSlot() const { return m_units.focus; }
    // The focused K-line unit (shown, type FXT_UNIT); null for none.
    CUnitBase* FocusedKLine() const;
    // Deletes the units and clears the whole table; the focused index stays.
    void DeleteAllUnits();
    // A K-line unit of the view opens the history-day popup of `stock` (the chart tools call these around
    // the modal popup): until EndDayDetail the popup's day steps (UM_STEPDAYBAR) go to the unit that opened it
    // (DayDetailOwnerSlot), not to whichever unit has the focus.
    void BeginDayDetail(int stock);
    void EndDayDetail();
    // The K-line unit that answers UM_STEPDAYBAR: while a popup runs its owner, as long as it is still in
    // its slot (null once it is gone, or when no unit of the view opened it); otherwise the focused K-line
    // unit (null for none).
    CUnitBase* DayStepUnit() const;
    // A K-line unit just built takes the pending period and sub-pane indicator, once (both become -1).
    void GivePendingChartSettings(CUnitBase& unit);
    int AdjustMode() const { return m_adjustMode; }
    int PendingPeriod() const { return m_pendingPeriod; }
    int PendingSubIndex() const { return m_pendingSubIndex; }
    int ViewKind() const { return m_viewKind; }

    // ----- request tags and answers (unit_view.cpp) -----
    // The request codec of the host links; without one nothing is requested.
    void SetCodec(CHostCodec* codec) { m_codec = codec; }
    // The request queue of a host link (null without a codec or that link).
    CSendQueue* LinkQueue(int kind) const;
    uint16_t RequestTag() const { return m_requestTag; }
    // Takes the next tag of the view (view kind in bits 10-15, sequence 1-1023).
    void NewRequestTag();
    // Online: the queued requests of the quote link go, a new tag is taken and the push timer restarts.
    // Offline nothing happens.
    void ResetRefreshTimer();
    // A unit or a grid of the view is about to ask (also UM_REQUESTTAG). A view without a tag takes one;
    // the tag is returned.
    uint16_t OnRequestTag();
    uint16_t RequestId() override { return OnRequestTag(); }
    // An answer of the quote host or the extended-market host (the answer sinks hand it over).
    void TakeAnswer(const HostAnswer& answer) override;
    // The pushed stock reaches every unit of the view, hidden or not (the units compare it with theirs).
    void RelayPushedStock(int stock);
    // The focused K-line unit, else every shown one, applies the chosen formula (CUnitBase::ApplyFormula).
    void ApplyFormula(const FormulaChoice& choice);

    // ----- commands, menus and keys (unit_view_commands.cpp) -----
    // A chart command of the view; false for a command it does not own.
    bool OnUnitCommand(unsigned id);
    // The menu state of a command the view decides; false for another command.
    bool UnitCommandState(unsigned id, bool* enabled, bool* checked) const;
    BOOL OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    bool AutoPaging() const { return m_autoPaging; }
    void SetAutoPaging(bool on) { m_autoPaging = on; }
    bool WizardOpen() const { return m_wizardOpen; }

    // Starts the unit host's timers (the periods are read once, here).
    void OnInitialUpdate() override;

    // ----- printing (unit_view_print.cpp): a framed copy of the view stretched over a landscape page -----
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    // The copy the job prints (null before printing begins).
    HBITMAP PrintCopy() const { return m_printCopy.Bitmap(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    // The fixed-date adjustment dialog on the user settings; true when it ended with OK.
    virtual bool RunFixedTqDialog();
    // A period of the view's timers as this run takes it (the program may run its clock faster).
    virtual unsigned TimerPeriod(unsigned milliseconds) const { return milliseconds; }
    // Whether the quote host is online, and the quote link's queue emptied of what it still holds.
    virtual bool QuoteHostOnline() const;
    virtual void TruncateQuoteQueue();
    // What the host knows when a timer fires.
    virtual HostTimerState TimerState();
    // The stocks of a quote push, parsed by the codec (which stores the quotes); none without a codec.
    virtual std::vector<int> PushedStocks(const HostAnswer& answer);
    // The focused unit of a type (0 intraday, 1 K-line; -1 either chart), shown; null for none.
    CUnitBase* FocusedOfType(int type) const;
    // Whether a click at the client point goes to a shown unit that waits for its data and drops it (ui::UM_UNITWAITS).
    virtual bool UnitWaitsAt(POINT p) const;
    bool UnitAwaitsItsDataAt(POINT p) const;

    void OnTimer(UINT_PTR id);
    LRESULT OnRequestTagMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnFocusedKLineMsg(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* dc);

    CMarketSession& m_session;
    UserIniSettings& m_user;
    IUnitViewShell& m_shell;
    CAnswerSinks& m_answerSinks;
    UnitTable m_units;
    int m_adjustMode = 0;
    int m_pendingPeriod = -1;
    int m_pendingSubIndex = -1;
    int m_viewKind = 2;
    uint16_t m_requestTag = 0;
    bool m_autoPaging = false;
    bool m_wizardOpen = false;
    CHostCodec* m_codec = nullptr;
    CAnswerSinks::Registration m_answers;
    // The unit that opened the running history-day popup and its slot (compared, never used once gone).
    bool m_dayDetailOpen = false;
    const CUnitBase* m_dayStepUnit = nullptr;
    int m_dayStepSlot = -1;

    // The texts the slot's unit draws: it paints now, through the drawing tools' journal.
    virtual std::vector<DrawnText> DrawnTexts(int slot);

private:
    // The focused K-line unit takes the command; without one, every K-line unit shown.
    void RelayToKLines(const std::function<void(CUnitBase&)>& command);
    void RepaintShown();
    int SendUnitTexts(int slot, HWND to);
    void RelayPush(const HostAnswer& answer);
    bool FirstLiveOfKind() const;
    // ----- commands (unit_view_commands.cpp) -----
    void AdjustCommand(unsigned id);
    void AutoOverlayCommand(unsigned id);
    void MultiDayCommand(unsigned id);
    void ToggleAutoPage();
    MenuFacts CurrentMenuFacts() const;

    std::map<UINT, int> m_timerCounts;  // fired timers by id (ui::UM_HOSTTIMERCOUNT)
    CCaptureCopy m_printCopy;
};

}  // namespace units
