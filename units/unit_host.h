// What a display unit sees of the view that hosts it: the window it paints into, the market session,
// and the host's unit table through which a unit may look at its neighbours.
#pragma once

#include <windows.h>

#include "base/optional_ref.h"

class CAnswerSinks;
class CHostCodec;
class CMarketSession;
class IRequestIds;
struct STOCKRECORD;
struct KeyWizardSources;
struct UserIniSettings;

namespace units {

class CUnitBase;
class IAlertListSource;
class IKLineTools;

constexpr int kMaxUnitSlots = 50;

struct UnitSlot {
    CUnitBase* unit = nullptr;
    int type = -1;
    int style = -1;
    RECT rect = {0, 0, 0, 0};
    int group = -1;  // the custom-layout view's group code
    bool hidden = false;
};

struct UnitTable {
    UnitSlot slots[kMaxUnitSlots];
    int count = 0;   // slots in use
    int focus = -1;  // the focused slot, -1 none
};

// The shown unit whose rectangle holds the point, in slot order; -1 for none.
int UnitAtPoint(const UnitTable& table, POINT p);
// Deletes every unit of the table and empties it.
void DeleteUnits(UnitTable& table);
// Lists and grids: big orders, composite ranking, radar, server alerts and the quote grid.
bool IsListUnitType(int type);

// The unit host's timers that reach the views.
enum HostTimer : unsigned {
    kGridTimer1 = 1,
    kGridTimer2 = 2,
    kRefreshTimer1 = 0x1111,
    kRefreshTimer2 = 0x1112,
    kRefreshTimer3 = 0x1113,
    kAutoPageTimer = 0x2222,
    kPushTimer = 0x3333,
    kNewsTimer = 0x4444,
    kAlertTimer = 0x5555,
    kRankTimer = 0x6666,
};

// What the host knows when a timer fires.
struct HostTimerState {
    bool active = true;  // the view is the active view
    bool skip = false;   // the host's skip condition (no link, a download pauses the requests)
    bool online = true;
    bool infoHost = false;  // the information host is configured
};

// What the main frame offers the units of its views: the views, dialogs and assistant pages above the
// units layer. A host outside the main frame (a popup, a benchmark, a test host) has no shell.
class IUnitShell {
public:
    virtual ~IUnitShell() = default;
    // Shows another stock in the main view.
    virtual void ShowStockInView(const STOCKRECORD& stock) = 0;
    // The related-instruments dialog (关联品种) of the stock, modal.
    virtual void ShowRelatedStocks(int stock) = 0;
    // Acts on a keyboard-wizard choice as the main frame's wizard does (kind 0 with the market digit and
    // the code opens that stock).
    virtual void KeyWizardResult(int kind, const char* text) = 0;
    // The main frame's assistant area, for the information library's pages: selects page `page` (4 the
    // information mines, 5 the classified information, 6 the investment diary); the window of the library's
    // page of type 1-3 (null while the frame has none); whether the area shows.
    virtual void ShowAssistPage(int page) = 0;
    virtual HWND AssistPageWindow(int type) = 0;
    virtual bool AssistShown() = 0;
    // What the keyboard wizard of a stock picker searches (null: the picker offers no wizard).
    virtual const KeyWizardSources* WizardSources() = 0;
    // What the alert engine collected, for the radar and server-alert lists.
    virtual const IAlertListSource& AlertLists() = 0;
    // What the K-line chart opens outside itself (units/kline/kline_tools.h).
    virtual IKLineTools& ChartTools() = 0;
};

class IUnitHost {
public:
    virtual ~IUnitHost() = default;
    virtual HWND HostWindow() const = 0;
    virtual CMarketSession& Session() const = 0;
    // The loaded user settings: the chart settings the chart units read and change.
    virtual UserIniSettings& User() const = 0;
    // The request codec of the host links; absent while the host has none (its units then ask nothing).
    virtual OptionalRef<CHostCodec> Codec() const = 0;
    // The main frame's shell; absent in a host outside the main frame.
    virtual OptionalRef<IUnitShell> Shell() const = 0;
    // Where a dialog a unit opens registers for the answers of its own window id while it runs.
    virtual CAnswerSinks& AnswerSinks() const = 0;
    // Where the units take the request id of their next requests (the host's, whose sinks take the answers).
    virtual IRequestIds& RequestIds() = 0;
    // The main window that takes the units' commands.
    virtual HWND MainWindow() const { return ::GetAncestor(HostWindow(), GA_ROOT); }
    // (Re)starts one of the host window's timers (HostTimer) with that period, as the host scales its timers.
    virtual void RestartTimer(unsigned id, unsigned milliseconds)
    {
        ::SetTimer(HostWindow(), id, milliseconds, nullptr);
    }
    // The view's colours: background, frame and text of the units.
    virtual COLORREF BackColor() const { return RGB(0, 0, 0); }
    virtual COLORREF FrameColor() const { return RGB(176, 0, 0); }
    virtual COLORREF TextColor() const { return RGB(192, 192, 192); }
};

}  // namespace units
