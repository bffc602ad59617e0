// The rows of a list paged back through the day (the time-and-sales list, the bid/ask history) with the view
// over them: the first page, the older pages put ahead of it, the rows pushed after it, and the moves the
// chart's cursor and the replay make. A row carries its minute of day in `time`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "units/panels/logic/list_rules.h"
#include "units/panels/logic/panel_rows.h"

namespace units::panels {

// Where a pushed row leaves the view of a list that follows no cursor.
enum class PushedRowView {
    Newest,         // the newest row comes into view
    NewestIfAtEnd,  // the newest row comes into view only when the one before it was the last in view
};

template <typename Row>
class PagedRows {
public:
    // rows and paging stay the unit's own: its painters read the rows, and its keys and follow move the
    // paging. The rows' room grows by pushRoom every pushRoom pushed rows.
    PagedRows(std::vector<Row>& rows, PagingRecord& paging, int pushRoom)
        : m_rows(rows), m_paging(paging), m_pushRoom(pushRoom)
    {}

    int Minute(int row) const { return m_rows[static_cast<size_t>(row)].time; }

    // The day's first page: the first n rows (none below 0), every one shown, the newest at the bottom.
    void Load(const Row* rows, int n)
    {
        n = std::max(n, 0);
        m_rows.assign(rows, rows + n);
        m_rows.reserve(static_cast<size_t>(n + m_pushRoom));
        m_pushed = 0;
        m_paging = PagingRecord();
        m_paging.loaded = m_paging.shown = n;
        m_paging.lastVisible = n - 1;
    }

    // The page before the loaded rows: its first n rows (no more than the page holds) go ahead of them,
    // and the view shows the page just above the rows it showed (MergeOlderPage; its two styles agree once
    // the last row in view is kept within the loaded rows). False when the page holds no row: the host has
    // no older ones.
    bool TakeOlder(const std::vector<Row>& page, int n)
    {
        n = std::max(0, std::min(n, static_cast<int>(page.size())));
        if (n == 0) return false;
        PrependRows(m_rows, page.data(), n);
        MergeOlderPage(m_paging, n, true);
        return true;
    }

    // A row the quote pushes goes after the loaded ones. Unless the list follows a cursor (its rows shown
    // stop at the cursor), every row shows again from the top of the page; true then: the view changed.
    bool Push(const Row& row, bool following, PushedRowView view)
    {
        const bool atEnd = m_paging.loaded == m_paging.lastVisible + 1;
        if (++m_pushed >= m_pushRoom) {
            m_rows.reserve(m_rows.size() + static_cast<size_t>(m_pushRoom));
            m_pushed = 0;
        }
        m_rows.push_back(row);
        ++m_paging.loaded;
        if (following) return false;
        m_paging.firstVisible = 0;
        m_paging.perPage = 0;
        m_paging.shown = m_paging.loaded;
        if (view == PushedRowView::Newest || atEnd) m_paging.lastVisible = m_paging.loaded - 1;
        return true;
    }

    // The rows of that minute come into view (LocateMinuteRow). False when every row shown is later: the
    // page before them is wanted.
    bool ShowMinute(int minute)
    {
        const int at = LocateMinuteRow(m_paging.shown, minute, [this](int i) { return Minute(i); });
        if (at < 0) return false;
        m_paging.lastVisible = std::min(m_paging.shown - 1, at + m_paging.perPage - 1);
        return true;
    }

    // Replay: the rows up to that minute show (ReplayRowCount), the last of them at the bottom.
    void ReplayTo(int minute)
    {
        m_paging.shown = ReplayRowCount(m_paging.loaded, minute, [this](int i) { return Minute(i); });
        m_paging.lastVisible = m_paging.shown - 1;
    }

private:
    std::vector<Row>& m_rows;
    PagingRecord& m_paging;
    int m_pushRoom;
    int m_pushed = 0;
};

}  // namespace units::panels
