// CZstUnit: the intraday chart unit (unit type 0). One trading day of a stock per minute against its
// previous close: price and average, volume, and by style a third pane (volume ratio or bid/ask strength
// of a stock, the host's series or the advancing/declining counts of an index); also a past date, the last
// N days side by side, up to three overlaid instruments, and the small charts beside the quote panels.
// Its members are split over files by concern; zst_unit.cpp holds the constructor and the index of the
// others. The arithmetic without windows is zst_model.h.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ext_market.h"
#include "net/logic/request_id.h"
#include "units/intraday/logic/zst_interval.h"
#include "units/intraday/logic/zst_model.h"
#include "units/intraday/logic/zst_rules.h"
#include "units/unit_base.h"

class CDC;
class CHostCodec;
struct HostAnswer;
struct UserIniSettings;

namespace units {

class CZstUnit : public CUnitBase {
public:
    explicit CZstUnit(const UNITINIT* init);
    ~CZstUnit() override;

    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // askFirst: with its stock, the chart loads its day first (RequestData, asking the host).
    void Repaint(bool askFirst) override;
    int RequestData(bool askHost = true) override;
    int SetStock(int newStock) override;
    // Follow: the chart's cursor shows and moves the panels' time cursor. Replay: the day grows minute by
    // minute from its start, a step of the replay dialog at a time; false while it holds no day.
    bool SetFollow(bool on) override;
    bool Following() const override;
    bool SetReplay(bool on) override;
    bool Replaying() const override;
    int ReplayStep(int kind) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;
    void OnStockPushed(int pushed) override;
    void RereadQuote() override;
    bool SetSelectedCell(bool selected) override;
    bool SelectedCell() const override { return m_selected != 0; }
    // The host view's chart commands (counted under their message numbers, as MessageCount reads them).
    void RunOverlayCommand(OverlayCommand command) override;
    void ShowInfoMine(int firstTitle) override;
    int ShowIntervalStats(int range) override;
    void MultiDayChanged() override;
    void IntradayAxisChanged() override;
    void NextDisplayStyle(bool back) override;
    // Counted as the view's leaving and the pointer's leaving; the chart takes only the second.
    int LeaveView(bool closeDataWindow) override;
    int MouseLeft() override;

    // The overlaid instruments, for the views' quote refreshes.
    int GetOverlayCount() const { return m_overlayCount; }
    int GetOverlayStock(int k) const;
    // Overlays the stocks (at most three; the chart's own stock and unknown stocks are left out). Takes
    // effect with the next RequestData.
    void SetOverlays(const int* stocks, int count);
    // The date of multi-day slot k, or today's date.
    int GetDayDate(int k) const;
    // Whether both stocks trade in equal sessions.
    static bool IsSameSessions(const STOCKRECORD* a, const STOCKRECORD* b);

    // What the chart holds (the views' tests and the benchmark read it).
    int MinuteCount() const { return m_count; }
    int ShownCount() const { return m_shown; }
    const MinutePoint* Minutes() const { return m_data->points; }
    const MinutePoint* DayMinutes(int slot) const { return m_data->days[slot]; }
    float DayPrevClose(int slot) const { return m_data->dayPrev[slot]; }
    int DayCount() const { return m_multiDay ? m_days : 0; }
    const float* Series() const { return m_data->series; }
    double Base() const { return m_base; }
    bool Loaded() const { return m_loaded; }
    bool AwaitsItsData() const override { return stock >= 0 && !m_loaded; }
    const intraday::Ranges& Ranges() const { return m_ranges; }
    const QUOTERECORD& Quote() const { return m_quote; }
    bool CursorShown() const { return m_cursorOn && m_cursorVisible; }
    int CursorX() const { return m_cursorX; }
    bool HalfDay() const { return !m_sessionAxis; }
    // The plot of the unit's current size (layout, time axis, price mapping).
    intraday::Plot MakePlot() const;
    // How often a message reached the unit (the host views' tests count what they relay; RequestData and
    // SetStock under UM_REQUESTDATA and UM_SETSTOCK).
    int MessageCount(UINT message) const;
    // The overlays a load takes: with the automatic flags the market's index and a warrant's shares, else
    // the remembered ones (at most three); ApplyAutoOverlays puts them into the unit's slots.
    intraday::OverlayList GetAutoOverlays() const;
    void ApplyAutoOverlays();
    // The day's information titles as the information library hands them (156-byte records, newest
    // first): kept, cached for the stock and turned into markers. A list whose first record is not marked
    // as a day list is dropped.
    void TakeTitles(const void* titles, int count);
    const std::vector<intraday::Marker>& Markers() const { return m_markers; }
    int TitleCount() const { return m_titleCount; }
    int CurrentMarker() const { return m_currentMarker; }
    bool TitleAskOutstanding() const { return m_titleAsked; }
    int TitleAsks() const { return m_titleAsks; }
    // The interval marks (unit x, -1 unset).
    int MarkStart() const { return m_markStart; }
    int MarkEnd() const { return m_markEnd; }
    // For an interval mark at x: the day slot back from today and the minute of day.
    void MarkToDayMinute(int x, int* daysBack, int* minute) const;
    // The pop-up menu the unit showed last: menu resource and place (0, 0 before any).
    struct PopupShown {
        int menu = 0;
        int place = 0;
    };
    PopupShown LastPopup() const { return m_lastPopup; }
    // The interval the statistics dialog was opened for last (also when it was refused offline).
    struct IntervalOpened {
        int count = 0;
        int date = 0;
        intraday::IntervalBounds bounds;
    };
    const IntervalOpened& LastInterval() const { return m_interval; }
    // The title cache of all intraday charts (stocks below 6000).
    static intraday::TitleCache& Titles();
    // The overlays the full-size charts hand on to the next one.
    static intraday::OverlayList& Remembered();
    // The text of the marker tip shown last ("" before any).
    const std::string& MarkerTip() const { return m_tipText; }
    static constexpr UINT_PTR kMarkerTipTool = 208;
    // The requests the unit sent, by answer kind (0 the day, 1 series, 2 pairs, 10-19 overlays, 20-29 days).
    int RequestsSent(int kind) const { return kind >= 0 && kind < 32 ? m_sent[kind] : 0; }
    // The items of the title line as the last picture wrote them.
    const std::vector<std::string>& TitleTexts() const { return m_titleTexts; }

private:
    struct Arrays {
        MinutePoint points[intraday::kMaxMinutes];
        float series[intraday::kMaxMinutes];
        MinutePoint overlays[intraday::kMaxOverlays][intraday::kMaxMinutes];
        MinutePoint days[intraday::kMaxDays][intraday::kMaxMinutes];
        float dayPrev[intraday::kMaxDays];
        int dayDate[intraday::kMaxDays];
    };

    // ----- loading and the live minute (zst_load.cpp) -----
    OptionalRef<CHostCodec> Codec() const;
    UserIniSettings* Settings() const;
    bool Online() const;
    ::RequestTag NewTag(int kind);
    int ElapsedNow();
    void ReadQuote();
    void LoadData(bool parse, bool send, const HostAnswer* answer);
    void LoadToday(bool parse, bool send, const HostAnswer* answer);
    void LoadDaySlots(bool send);
    void CompleteMain();
    void UpdateLiveMinute();
    void ReadOverlayQuotes();
    void CheckRollover();
    void ReReadQuote();
    intraday::InstrumentFacts Facts() const;
    bool ClassThree() const;
    bool HostSeriesIndex() const;
    void CalcRanges();

    // ----- painting (zst_paint.cpp) -----
    void Paint();
    void PaintChart(CDC& dc);
    void DrawGrid(CDC& dc, const intraday::Plot& plot);
    void DrawTitle(CDC& dc, const intraday::Plot& plot);
    void DrawCurves(CDC& dc, const intraday::Plot& plot);
    void DrawDay(CDC& dc, const intraday::Plot& plot, const MinutePoint* points, int count, int day, float prevClose);
    void DrawVolumes(CDC& dc, const intraday::Plot& plot, const MinutePoint* points, int count, int day,
                     float prevClose);
    int VolumeToY(const intraday::Plot& plot, double volume) const;
    intraday::LinePens Pens() const;
    // The delay minutes of an extended stock's market (its market entry's time shift), 0 for none.
    int MarketDelay() const;

    // ----- axis labels and the cross cursor (zst_cursor.cpp) -----
    void DrawAxisLabels(CDC& dc, int x0, int y0, int strip, bool highlight, int value);
    void DrawAxisStrip(CDC* dc, int strip, bool highlight, int value);
    void DrawCursor(CDC* dc, int x, int y, bool windowCoords);
    void EraseCursor(CDC* dc);
    void DrawInfoBox(CDC& dc, int x);
    void MoveCursor(int direction, int step);
    // Whether the cross is the keys' and the pointer has not moved since they placed it.
    bool KeysHoldCursor();
    int DataMinutesFromAxisStart() const;
    bool OnKey(WPARAM key);
    int OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
    const MinutePoint* PointAtX(int x, int* day, float* prevClose) const;
    void NotifyHost(WPARAM code, LPARAM value) const;
    void ShowPopup(int menu, int place, POINT client, HWND owner);
    void DrawRubber(int x, int y);

    // ----- replay and intervals (zst_unit.cpp) -----
    int RecordMinute(int day, int position) const;
    void MarkInterval();
    void OpenInterval(intraday::IntervalBounds bounds);
    int OnIntervalStat(WPARAM whole);

    // ----- overlays and markers (zst_marks.cpp) -----
    void OnAddOverlay();
    void OnOverlayOff();
    void AskMineTitles();
    void OnMineTitles(WPARAM stockId);
    void BuildTitleMarkers();
    void ShowInfo(bool mine, bool diary, int title);
    void OnReqFlzl(WPARAM show);
    void OnReReadDiary(WPARAM show);
    void DrawMarkers(CDC& dc, const intraday::Plot& plot);
    int MarkerAt(int x, int y) const;
    void ShowMarkerTip();
    void HideMarkerTip();
    std::string MarkerTipText(int marker) const;

    std::unique_ptr<Arrays> m_data;
    QUOTERECORD m_quote = {};
    DSQUOTEEXT m_quoteExt = {};
    int m_count = 0;
    int m_shown = 0;
    double m_base = 0;
    int m_sessionLength = 0;
    bool m_hostSeries = false;  // the host keeps a per-minute series of this index
    int m_overlayCount = 0;
    int m_overlayStock[intraday::kMaxOverlays] = {-1, -1, -1};
    QUOTERECORD m_overlayQuote[intraday::kMaxOverlays] = {};
    bool m_multiDay = false;
    int m_days = 0;
    int64_t m_baseline = 0;
    int m_lastElapsed = -1;
    bool m_loaded = false;
    bool m_dateDiffers = false;
    bool m_sessionAxis = true;
    bool m_replay = false;
    bool m_follow = false;
    int m_selected = 0;
    intraday::Ranges m_ranges;
    int m_sent[32] = {};
    std::map<UINT, int> m_messages;
    std::vector<std::string> m_titleTexts;

    // cursor and mouse
    bool m_cursorOn = false;
    bool m_cursorVisible = false;
    int m_cursorX = 0, m_cursorY = 0;
    bool m_axisHighlight = false;
    POINT m_lastMouse = {0, 0};
    // Where the pointer was when the keys last placed the cross: until it moves from there, the moves the
    // system reports (late ones included) leave the cross where the keys put it.
    POINT m_keysPointer = {0, 0};
    bool m_keysHold = false;
    int m_markStart = -1, m_markEnd = -1;
    bool m_dragging = false;
    POINT m_dragStart = {0, 0};
    POINT m_dragPoint = {0, 0};
    bool m_rubberDrawn = false;
    POINT m_rubberEnd = {0, 0};
    PopupShown m_lastPopup;
    IntervalOpened m_interval;

    // titles and markers
    std::vector<uint8_t> m_titles;
    int m_titleCount = 0;
    bool m_titleAsked = false;
    int m_titleAskedAt = 0;  // seconds of the day
    int m_titleAsks = 0;
    std::vector<intraday::Marker> m_markers;
    int m_currentMarker = -1;
    bool m_keyboardOpen = false;
    HWND m_tip = nullptr;
    std::string m_tipText;
    std::vector<uint8_t> m_diary;
    int m_diaryCount = 0;
};

}  // namespace units
