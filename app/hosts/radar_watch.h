// The main frame's side of the market radar and the conditional alerts: the scan list that timer 7
// polls 80 stocks at a time, the checks run on every stock of a type-43 quote answer (the conditional
// alerts' formula checks a few stocks at a time on the frame's timer 15), and the sound of a hit. The
// detection itself is alerts/radar.h and alerts/cond_alert.h.
#pragma once

#include <cstdint>
#include <vector>

#include "alerts/cond_alert.h"
#include "alerts/radar.h"
#include "settings/user_settings.h"

struct AppState;
class CStockDataMgr;
struct QuoteKey;
struct QuoteListEntry;
struct STOCKRECORD;
class CHostCodec;
struct HostAnswer;
class FrameSupervision;

constexpr int kMaxScanList = 6000;
// The conditional checks of a polled answer: so many stocks a tick of the frame's timer, every so often.
constexpr int kCondChecksATick = 4;
constexpr unsigned kCondChecksPeriodMs = 10;

// Told of every hit that was stored and announced: kind 0 the radar, 1 the conditional alerts, with the
// hit's sub-kind. The frame posts WM_ALERTHIT to an open list or pops one up.
class IAlertHitSink {
public:
    virtual ~IAlertHitSink() = default;
    virtual void OnAlertHit(int kind, int subKind) = 0;
};

class CAlertWatch {
public:
    // The run's state (whether the main frame still lives) and the stock table of the market session, the
    // alert tables of the column files and the user.ini switches, all owned by the application.
    CAlertWatch(const AppState& state, CStockDataMgr& stocks, ColumnTables& tables, const UserIniSettings& user);

    // Timer 7 while online, no download running and not idle: the keys of the slice due (room for
    // kScanSliceSize); 0 when the radar and the conditional alerts are both off or the scan rests.
    // Before the first whole pass the scan list is rebuilt at every tick. The slice stays due until
    // PollSent: a poll the link refused asks for the same stocks the next time.
    int NextPollKeys(FrameSupervision& supervision, bool inTradingHours, QuoteKey* keys);
    // The link took the poll of the keys NextPollKeys gave last: the scan moves on.
    void PollSent(FrameSupervision& supervision);
    // A type-43 answer: the quotes go into the stock table and each stock is checked by the radar; its
    // stocks are due for the conditional checks (CheckDueCondAlerts). The number of stocks due.
    int OnQuoteAnswer(CHostCodec& codec, const HostAnswer& answer);
    // The same for the answer's stocks, parsed.
    int CheckPolledStocks(const QuoteListEntry* entries, int count);
    // Runs the conditional checks of at most `most` stocks due, in the order they came; the number still
    // due. A stock due twice is checked once, on its latest quote.
    int CheckDueCondAlerts(int most);
    int DueCondChecks() const { return static_cast<int>(m_condDue.size() - m_condDueNext); }

    // Refills the scan list from the radar scope and the price-alert list.
    void BuildWarnStockList();
    const std::vector<int16_t>& ScanList() const { return m_scanList; }

    void CheckRadarStock(const STOCKRECORD& stock);
    void CheckCondAlertStock(const STOCKRECORD& stock);
    // A reconnect: both hit counts back to 0.
    void ClearHits();
    // A reconnect read the stock table again: the hits go, every stock's order and limit state starts
    // at 0 again, the scan list is rebuilt from the new table's indexes and no check is due.
    void AfterReconnect();

    // Null: hits are only sounded.
    void SetHitSink(IAlertHitSink* sink) { m_sink = sink; }

    RadarDetector& Radar() { return m_radar; }
    CondAlertMonitor& CondAlerts() { return m_cond; }
    // Hits announced since start (sounds played or skipped by the sound setting).
    int AnnouncedRadarHits() const { return m_radarAnnounced; }
    int AnnouncedCondHits() const { return m_condAnnounced; }

private:
    bool RadarWanted() const;
    bool CondAlertsWanted() const;

    const AppState& m_state;
    CStockDataMgr& m_stocks;
    ColumnTables& m_tables;
    const UserIniSettings& m_user;
    RadarDetector m_radar;
    CondAlertMonitor m_cond;
    std::vector<int16_t> m_scanList;
    std::vector<int> m_condDue;  // stock indexes due for the conditional checks, from m_condDueNext
    size_t m_condDueNext = 0;
    int m_dueFirst = 0;  // the slice NextPollKeys gave last
    int m_dueCount = 0;
    IAlertHitSink* m_sink = nullptr;
    int m_radarAnnounced = 0;
    int m_condAnnounced = 0;
};

// The sound of a hit: 1 the simple beep and the asterisk, 2 the wave file played asynchronously.
void PlayAlertSound(int soundMode, const char* waveFile);
