/*
 * Keeps the paging state of a list and drives its loading: OnAnswer hands a first page to Load and
 * older pages to OnOlderPage, and Locate asks for older pages until the minute sought is among the
 * loaded rows or no request goes out.
 */
#include "units/panels/paged_list_unit.h"

namespace units::panels {

void CPagedListUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    if (record == nullptr) return;
    m_pending = false;
    m_answerArrived = true;
    if (kind == 0) {
        Load(true, false, &answer);
    } else if ((kind == 1 || kind == 2) && OnOlderPage(kind, answer)) {
        if (m_locateMinute >= 0) Locate(m_locateMinute);
        OlderPageTaken();
    }
    Repaint(false);
}

void CPagedListUnit::Reload(bool request)
{
    m_pending = false;
    m_noMore = false;
    m_answerArrived = false;
    Load(false, request, nullptr);
}

void CPagedListUnit::Locate(int minute)
{
    m_locateMinute = minute;
    if (ShowMinute(minute))
        Repaint(false);
    else
        SendOlderPage();
}

bool CPagedListUnit::SetFollow(bool on)
{
    if (record == nullptr) return false;
    FollowRows(on);
    return true;
}

bool CPagedListUnit::Following() const { return record != nullptr && m_replay != 0; }

void CPagedListUnit::FollowRows(bool on)
{
    if (on) {
        m_replay = 1;
        return;
    }
    m_replay = 0;
    m_paging.shown = m_paging.loaded;
    // An index, not a count: 240 loaded rows give 239, an empty list gives -1.
    m_paging.lastVisible = m_paging.loaded - 1;
    Repaint(false);
}

}  // namespace units::panels
