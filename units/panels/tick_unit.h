// The time-and-sales list (TICK_UNIT, styles TICK_BIG and TICK_SMALL): one row per trade the host sent or
// per pushed quote change, paged back through the day, following the intraday chart's cursor and replay,
// and written out as text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ext_market.h"
#include "net/wire_records.h"
#include "units/panels/logic/paged_rows.h"
#include "units/panels/paged_list_unit.h"

namespace units::panels {

constexpr int TICK_BIG = 300;
constexpr int TICK_SMALL = 301;

class CTickUnit : public CPagedListUnit {
public:
    explicit CTickUnit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnStockPushed(int pushed) override;
    // The list follows the intraday chart's cursor and its replay alike.
    bool SetReplay(bool on) override { return SetFollow(on); }
    bool Replaying() const override { return Following(); }
    void ReplayToMinute(int minute) override;
    void SyncMinute(int minute) override;

    // Writes the day's list to path once the rows back to the limit minute (or the first trade) are
    // loaded, fetching older pages first; done(written) is called then (at once when nothing is fetched).
    using ExportDone = std::function<void(bool written)>;
    void ExportText(const char* path, int option, int limitMinute, ExportDone done);

    // Shows these rows as the loaded day, the view at the newest (the benchmark's whole day).
    void ShowRows(const TickRecord* rows, int n);

    // For the tests and the benchmark.
    const std::vector<TickRecord>& Rows() const { return m_rows; }
    bool Exporting() const { return m_exporting; }
    int LocateMinute() const { return m_locateMinute; }

private:
    bool Big() const { return style == TICK_BIG; }
    bool Futures() const;
    void Load(bool answer, bool request, const HostAnswer* host) override;
    void TakeBaseline();
    bool SendOlderPage() override;
    bool OnOlderPage(int kind, const HostAnswer& answer) override;
    // The export goes on with the rows of the older page.
    void OlderPageTaken() override;
    bool ShowMinute(int minute) override;
    void ContinueExport();
    void WriteExport();

    // Painters (tick_unit_draw.cpp).
    void Draw(CDC& dc);
    // The big style: its rows as slots of the kept picture (only the slots whose row changed are painted).
    void PaintBig();
    void DrawBigFrame(CDC& dc, const ListGrid& grid, bool futures);
    void DrawSmall(CDC& dc);
    // texts: the slot picture's glyph texts (null: the texts are drawn).
    void DrawRow(CDC& dc, int left, int y, int row, int previousMinute, bool small, GlyphTexts* texts);
    bool ShowsTradeCount(const TickRecord& r) const;

    std::vector<TickRecord> m_rows;
    PagedRows<TickRecord> m_list;
    std::vector<int> m_slotPrevious;  // per slot of the big style: the latest minute of the rows above
    int64_t m_changes = 0;            // grows with every change of the rows: the kept picture's key
    double m_lastVolume = 0;
    int32_t m_lastCount = 0;
    float m_lastPrice = 0;
    QUOTERECORD m_quote = {};
    DSQUOTEEXT m_dsExt = {};
    bool m_exporting = false;
    std::string m_exportPath;
    int m_exportOption = 0;
    int m_exportLimit = 0;
    ExportDone m_exportDone;
};

}  // namespace units::panels
