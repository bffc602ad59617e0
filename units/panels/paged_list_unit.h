// The lists of time-stamped rows paged back through the day, the time-and-sales list and the bid/ask
// history: what they share of loading, answers and follow. A list loads its first page, parses the older
// ones and finds the rows of a minute; this base keeps the paging and takes the answers.
#pragma once

#include "units/panels/logic/list_rules.h"
#include "units/panels/panel_unit.h"

namespace units::panels {

class CPagedListUnit : public CPanelUnit {
public:
    using CPanelUnit::CPanelUnit;

    // Kind 0 the first page, 1 an older page (the extended list's first page too, onto an empty list), 2 the
    // older page asked as a check.
    void OnAnswer(int kind, const HostAnswer& answer) override;
    // Follow (the replay's minute or the intraday cursor's) on or off; false without a stock.
    bool SetFollow(bool on) override;
    bool Following() const override;

    // For the tests and the benchmark.
    const PagingRecord& Paging() const { return m_paging; }
    bool Pending() const { return m_pending; }
    bool NoMoreData() const { return m_noMore; }
    bool AnswerArrived() const { return m_answerArrived; }

protected:
    // The day's first page: parsed from the answer, or asked of the host when `request` is set.
    virtual void Load(bool answer, bool request, const HostAnswer* hostAnswer) = 0;
    // An older page (kind 1 or 2) arrived; false when the list could not take it (it has no codec).
    virtual bool OnOlderPage(int kind, const HostAnswer& answer) = 0;
    // Asks the host for the page before the oldest row loaded; false when nothing was asked.
    virtual bool SendOlderPage() = 0;
    // Brings the loaded rows of that minute into view; false when they are older than the rows loaded.
    virtual bool ShowMinute(int minute) = 0;
    // The rows of that minute come into view, the older pages asked first when needed.
    void Locate(int minute);
    // After an older page was taken and the minute sought was located again.
    virtual void OlderPageTaken() {}

    // The list loads again (RequestData); `request`: the host is asked.
    void Reload(bool request);
    // Follow on: the rows shown stop where the follower says; off: every loaded row shows again.
    void FollowRows(bool on);

    PagingRecord m_paging;
    bool m_pending = false;
    bool m_noMore = false;
    bool m_answerArrived = false;
    int m_replay = 0;
    int m_locateMinute = -1;
};

}  // namespace units::panels
