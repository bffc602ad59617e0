// The K-line unit's information-mine titles: asked of the information library after the first batch of
// bars (or taken from the shared cache), taken from the library's answer ("SendMineMessage") only by the
// unit whose ask is outstanding, and placed on the bars as the THUNDER markers after every load. Also the
// stock's investment-diary entries, read again at every load while the assist pages follow the chart,
// whose dates the GGBW markers show.
#include "units/kline/fxt_unit.h"

#include <algorithm>

#include "core/market_helpers.h"
#include "libs/Infodesk/infodesk.h"
#include "settings/user_settings.h"
#include "units/chart_info_pages.h"
#include "units/kline/logic/fxt_mine_rules.h"

namespace units {

// Windows gives every program that registers the same string the same message number, so the text
// must match the sender's exactly. The static keeps the number after the first call.
UINT MineTitlesMessage()
{
    static const UINT message = ::RegisterWindowMessageA("SendMineMessage");
    return message;
}

UINT DiaryMessage()
{
    static const UINT message = ::RegisterWindowMessageA("ReReadGGBWMessage");
    return message;
}

// Goes through the unit's own ProcessMsg with zero parameters, and does nothing unless actTogether
// is set.
void CFxtUnit::ReReadDiary()
{
    if (m_user.actTogether) ProcessMsg(DiaryMessage(), 0, 0);
}

UINT ClassifiedInfoMessage()
{
    static const UINT message = ::RegisterWindowMessageA("ReqFLZLMessage");
    return message;
}

// For an extended-market stock the tabs are still raised, but no page is filled. The pages show
// the titles and diary entries as last read; nothing is asked for again here.
void CFxtUnit::ShowInfoPages(bool mine, bool diary, int index)
{
    if (host == nullptr || record == nullptr) return;
    OptionalRef<IUnitShell> shell = host->Shell();
    if (!shell || !RaiseInfoTabs(*shell, mine, diary) || IsExtended()) return;
    const InfoPagesStock pages{static_cast<uint8_t>(market), record->code};
    FillMinePage(*shell, pages, true, static_cast<int>(m_mineTitles.size()),
                 m_mineTitles.empty() ? nullptr : m_mineTitles.data(), index);
    FillClassifiedPage(*shell, pages, -1);
    if (!diary) return;
    FillDiaryPage(*shell, pages, m_diaryCount, m_diary.empty() ? nullptr : m_diary.data(), index);
}

void CFxtUnit::OnClassifiedInfo(WPARAM show)
{
    if (host == nullptr || record == nullptr) return;
    OptionalRef<IUnitShell> shell = host->Shell();
    if (!shell || !RaiseInfoTab(*shell, kClassifiedAssistTab, show != 0) || IsExtended()) return;
    FillClassifiedPage(*shell, {static_cast<uint8_t>(market), record->code}, 0);
}

// The entries and their dates are read even without a host or shell, because the markers need the
// dates; only filling the page needs the shell.
void CFxtUnit::OnReReadDiary(WPARAM show)
{
    if (record == nullptr) return;
    // Sized once to full capacity and reused, so m_diaryCount, not the vector's size, tells how
    // many entries are valid.
    if (m_diary.empty()) m_diary.resize(kInfoDiaryCapacity);
    // A negative result from the library counts as no entries, and the next step caps the count at
    // the capacity of the buffer.
    m_diaryCount =
        std::max(INFO_GetGGBWTitle(static_cast<uint8_t>(market), record->code, m_diary.data(), kInfoDiaryCapacity), 0);
    m_diaryCount = std::min(m_diaryCount, kInfoDiaryCapacity);
    m_diaryDates.clear();
    for (int i = 0; i < m_diaryCount; ++i) {
        const int date = m_diary[static_cast<size_t>(i)].date;  // the entries are packed: copied out
        m_diaryDates.push_back(date);
    }
    if (host == nullptr) return;
    OptionalRef<IUnitShell> shell = host->Shell();
    if (!shell || !RaiseInfoTab(*shell, kDiaryAssistTab, show != 0) || IsExtended()) return;
    FillDiaryPage(*shell, {static_cast<uint8_t>(market), record->code}, m_diaryCount,
                  m_diary.empty() ? nullptr : m_diary.data(), -1);
}

// The old titles and the outstanding ask are dropped before any test, so a unit that may not ask
// ends up with none. A cached list is placed at once and no ask goes out; otherwise OnMineTitles
// finishes the work.
void CFxtUnit::RequestMineTitles()
{
    m_mineTitles.clear();
    m_lastMineTitle = 0;
    m_mineAsked = false;
    if (style > 100 || record == nullptr || !INFO_IsConnect()) return;
    if (const MineTitleCache::Entry* cached = SharedMineTitleCache().Find(stock)) {
        m_mineTitles = cached->titles;
        // The index of the last title, kept at 0 for an empty list: five titles give 4, none gives
        // 0.
        m_lastMineTitle = std::max(static_cast<int>(m_mineTitles.size()) - 1, 0);
        ApplyMineMarkers(true);
        return;
    }
    long none[2] = {0, 0};
    // Only a nonzero result marks the ask as outstanding; after a zero, OnMineTitles ignores any
    // answer.
    if (INFO_AskMineTitle(static_cast<uint8_t>(market), record->code, 1, &none[0], &none[1]) != 0) {
        m_mineAsked = true;
        ++m_mineAsks;
    }
}

// An answer is taken only if this unit asked, it names this unit's stock and the library is
// connected. Others are left without touching any state.
void CFxtUnit::OnMineTitles(WPARAM number)
{
    if (!m_mineAsked || record == nullptr || !MineAnswerNamesStock(number, record->code) || !INFO_IsConnect()) return;
    // Cleared before reading, so a repeated message for the same stock is not taken twice.
    m_mineAsked = false;
    const int n = INFO_GetMineNum();
    if (n > 0) {
        std::vector<ext_info_title> titles(static_cast<size_t>(n));
        // The list is cut to the number actually delivered; a negative result leaves it empty.
        titles.resize(static_cast<size_t>(std::max(INFO_GetMineTitle(n, titles.data()), 0)));
        // A refused list clears the titles and is neither cached nor placed.
        if (!MineListTaken(titles.data(), static_cast<int>(titles.size()))) {
            m_mineTitles.clear();
            m_lastMineTitle = 0;
            return;
        }
        m_mineTitles.swap(titles);
        m_lastMineTitle = static_cast<int>(m_mineTitles.size()) - 1;
    }
    // With a count of zero or less, the empty list left by RequestMineTitles is stored, so the
    // cache also records that the stock has none.
    SharedMineTitleCache().Store(stock, GetSecondOfDay(), m_mineTitles.data(), static_cast<int>(m_mineTitles.size()));
    ApplyMineMarkers(true);
}

// Pass repaint as false when the caller paints anyway.
void CFxtUnit::ApplyMineMarkers(bool repaint)
{
    if (style > 100) return;
    // Done before the test for titles, so the pages follow the stock even when it has no titles to
    // mark.
    if (m_user.actTogether) ShowInfoPages(false, false, -1);
    const BARRECORD* bars = MainBars();
    if (m_mineTitles.empty() || bars == nullptr || m_barCount <= 0) return;
    for (int i = 0; i < m_panes[0].count; ++i) {
        INDEXINSTANCE* in = m_panes[0].slots[i];
        // The markers write three outputs with one value per bar, so an instance with less room
        // than the bars is skipped.
        if (in == nullptr || in->kind != KIND_THUNDER || !InstanceHasOutputs(*in) || in->room < m_barCount) continue;
        PlaceMineTitles(bars, m_barCount, m_mineTitles.data(), static_cast<int>(m_mineTitles.size()),
                        IsDayTypePeriod(m_period), MineMarkerOutputs{in->outputs[0], in->outputs[1], in->outputs[2]});
    }
    if (repaint) Paint();
}

}  // namespace units
