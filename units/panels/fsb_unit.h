// The per-minute trade table (FSB_UNIT, styles FSB_BIG and FSB_SMALL): one row per trading minute of the
// day from the host, the local minute cache or a past day, gaps filled, the current minute kept up to
// date from pushes and the minute timer.
#pragma once

#include <vector>

#include "units/panels/logic/list_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

constexpr int FSB_BIG = 500;
constexpr int FSB_SMALL = 501;

class CFsbUnit : public CPanelUnit {
public:
    explicit CFsbUnit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool askHost = true) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;
    void OnStockPushed(int pushed) override;
    void RereadQuote() override;
    // The minutes follow the intraday chart's cursor and its replay alike.
    bool SetFollow(bool on) override;
    bool Following() const override;
    bool SetReplay(bool on) override { return SetFollow(on); }
    bool Replaying() const override { return Following(); }
    void ReplayToMinute(int minute) override;
    void SyncMinute(int minute) override;

    static constexpr int kRoom = 1500;
    const MinutePoint* Records() const { return m_records.data(); }
    int RecordCount() const { return m_count; }
    const PagingRecord& Paging() const { return m_paging; }
    bool AnswerArrived() const { return m_answerArrived; }
    const QUOTERECORD& Quote() const { return m_quote; }

private:
    bool Big() const { return style == FSB_BIG; }
    int MinuteOf(int i) const { return static_cast<int>(m_records[static_cast<size_t>(i)].minute); }
    int MinutesNow();
    void ReadQuote();
    void Load(bool answer, bool request, const HostAnswer* hostAnswer);
    void Finish(bool live);
    void UpdateCurrentMinute();
    void Reread();
    void Draw(CDC& dc);

    std::vector<MinutePoint> m_records;
    int m_count = 0;
    PagingRecord m_paging;
    bool m_answerArrived = false;
    int m_replay = 0;
    int m_replayMinute = 0;
    QUOTERECORD m_quote = {};
    DSQUOTEEXT m_dsExt = {};
    double m_lastVolume = 0;
    bool m_closed = false;
};

}  // namespace units::panels
