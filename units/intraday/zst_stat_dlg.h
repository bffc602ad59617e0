// CZstStatDlg (" 分时区间统计"): the statistics of an interval marked on the intraday chart. It loads the
// ticks of each day of the interval, from the end day back to the start day: today's from the quote host
// page by page (180 rows, newest first), a past day from the past-tick cache or else from the host, which
// then goes into the cache once complete. Three tabs show the figures with the pie of big and small active
// orders, the sortable big-order list and the price-volume distribution. The sums are zst_interval.h's.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/sessions.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "net/logic/answer_sinks.h"
#include "net/window_ids.h"
#include "net/wire_records.h"
#include "ui/pie_chart.h"
#include "units/intraday/logic/zst_interval.h"
#include "units/intraday/logic/zst_model.h"

class CHostCodec;
class CMarketSession;
struct UserIniSettings;

namespace units {

// What the intraday chart hands the dialog.
struct ZstStatInput {
    CMarketSession& session;
    CHostCodec& codec;
    CAnswerSinks& answers;  // the dialog takes its requests' answers here while it runs
    UserIniSettings& user;  // "BigVol", read and changed
    int stock = -1;
    int date = 0;       // the chart's day
    bool today = true;  // the chart's day is the data date (its ticks come page by page)
    intraday::IntervalBounds bounds;
    SessionTable sessions = {};
    bool extended = false;
    bool index = false;
    int slotDates[intraday::kMaxDays + 1] = {};  // the date shown for each slot (0: stepped back from the day bars)
};

class CZstStatDlg : public CDialog, public IAnswerTaker {
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kSlots = intraday::kMaxDays + 1;  // day slots 0-10
    static constexpr int kPage = 180;
    static constexpr int kWindowId = WID_INTERVAL_STATS_DIALOG;

    explicit CZstStatDlg(const ZstStatInput& input, CWnd* parent = nullptr);
    ~CZstStatDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void TakeAnswer(const HostAnswer& answer) override;

    // State, for the tests.
    const intraday::IntervalStats& Stats() const { return *m_stats; }
    int SlotCount(int slot) const
    {
        return slot >= 0 && slot < kSlots ? static_cast<int>(m_slots[slot].rows.size()) : 0;
    }
    const std::vector<TickRecord>& SlotRows(int slot) const { return m_slots[std::clamp(slot, 0, kSlots - 1)].rows; }
    bool SlotLoaded(int slot) const { return slot >= 0 && slot < kSlots && m_slots[slot].loaded; }
    int SlotDate(int slot) const { return slot >= 0 && slot < kSlots ? m_slots[slot].date : 0; }
    // Every day of the interval is in (the start day as far back as its start minute).
    bool Complete() const { return m_finished; }
    int RequestsSent() const { return m_requests; }
    int Tab() const { return m_tab; }
    void ShowTab(int tab);
    // The tab shown last, kept across dialogs.
    static int& RememberedTab();

private:
    struct Slot {
        std::vector<TickRecord> rows;  // oldest first
        int date = 0;
        bool loaded = false;
    };

    void LoadDay(int slot);
    int SlotDateFor(int slot) const;
    void AccumulateDay(int slot);
    void OnSetThreshold();
    void Recount();
    void UpdateDisplay();
    void FillBigOrderList();
    void SortBigOrders(int column);
    void PaintDistribution(HDC dc);
    void OnPaint();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void SetItem(int id, const char* text);
    void FormatPrice(int thousandths, char* out, int room) const;
    bool ThreeDecimals() const;
    const STOCKRECORD* Record() const;

    ZstStatInput m_in;
    CAnswerSinks::Registration m_answers;
    Slot m_slots[kSlots];
    std::unique_ptr<intraday::IntervalStats> m_stats;
    uint16_t m_requestCounter = 0;
    uint16_t m_requestId = 0;
    int m_loadingSlot = -1;
    int m_purpose = 0;
    int m_requests = 0;
    bool m_finished = false;
    int m_tab = 0;
    int m_sortColumn = 4;
    bool m_sortAscending = true;
    RECT m_listRect = {0, 0, 0, 0};
    CPieChartCtrl m_pie;
    CTabCtrl m_tabs;
    HIMAGELIST m_icons = nullptr;
};

}  // namespace units
