/*
 * Works out which stocks a page shows, and keeps the visit history, the push set and the grid row
 * step. The pager reads either a list, where m_pos is an index into it, or the stock table, where
 * a position is a stock number. FirstPage aligns to a page boundary, NextPage steps on from there,
 * and both end in Fill. Back and Forward set a flag that the next Visit clears, so each successful
 * move needs one Visit after it.
 */
#include "units/logic/stock_paging.h"

#include <algorithm>

namespace units {

void CStockPager::SetTable(int standardCount, int extendedCount)
{
    m_standard = std::max(0, standardCount);
    m_extended = std::max(0, extendedCount);
}

void CStockPager::SetList(const short* list, int count, int current, int firstRow)
{
    // Removing the list (m_count -1) sends paging back to the table. A count of 0 with a non-null
    // pointer is an empty list instead, and its pages hold no stocks.
    if (count < 0 || list == nullptr) {
        m_list.clear();
        m_count = -1;
        m_pos = 0;
        return;
    }
    count = std::min(count, kMaxPageList);
    m_list.assign(list, list + count);
    m_count = count;
    m_pos = 0;
    if (count == 0) return;
    // The start row matters when a stock is listed twice: {5, 7, 5} with current 5 and firstRow 1
    // gives index 2, not 0.
    const int start = firstRow >= 0 ? firstRow % count : 0;
    for (int k = 0; k < count; ++k) {
        const int i = (start + k) % count;
        if (m_list[i] == current) {
            m_pos = i;
            break;
        }
    }
}

int CStockPager::Locate(int stock)
{
    if (!HasList()) return 1;
    for (int i = 0; i < m_count; ++i)
        if (m_list[i] == stock) {
            m_pos = i;
            return 1;
        }
    return 0;
}

int CStockPager::TableStart(int stock) const { return stock >= kExtendedBase ? kExtendedBase : 0; }
int CStockPager::TableSize(int stock) const { return stock >= kExtendedBase ? m_extended : m_standard; }

// start is a list index with a list, a stock number without one.
int CStockPager::Fill(std::vector<short>* out, int n, int start) const
{
    out->assign(n, -1);
    int filled = 0;
    if (HasList()) {
        for (int k = 0; k < n && start + k < m_count; ++k) (*out)[filled++] = m_list[start + k];
    } else {
        const int base = TableStart(start);
        const int size = TableSize(start);
        for (int k = 0; k < n && start - base + k < size; ++k) (*out)[filled++] = static_cast<short>(start + k);
    }
    return filled;
}

int CStockPager::FirstPage(std::vector<short>* out, int n, bool all, int* current, int* selected)
{
    if (n < 1 || n > kMaxCells || (!all && n != 1)) return 0;
    out->assign(n, -1);
    if (!HasList()) {
        const int base = TableStart(*current);
        if (TableSize(*current) == 0) return 0;
        // Size 0 has already returned, as clamp needs a valid range. With n = 9, stock 47 of 100
        // gives first stock 45 and cell 2.
        const int offset = std::clamp(*current - base, 0, TableSize(*current) - 1);
        m_first = base + offset / n * n;
        *selected = offset % n;
        *current = m_first;
        return Fill(out, n, m_first);
    }
    if (m_count == 0) return 0;
    for (int i = 0; i < m_count; ++i)
        if (m_list[i] == *current) {
            m_pos = i;
            break;
        }
    *selected = m_pos % n;
    m_pos = m_pos / n * n;
    return Fill(out, n, m_pos);
}

int CStockPager::NextPage(std::vector<short>* out, int n, bool down, int* first)
{
    if (n < 1 || n > kMaxCells) return 0;
    out->assign(n, -1);
    if (!HasList()) {
        const int base = TableStart(*first);
        const int size = TableSize(*first);
        if (size == 0) return 0;
        int offset = std::clamp(*first - base, 0, size - 1);
        // Start of the last page: 20 stocks, 9 a page, give 19 / 9 * 9 = 18; down from 18 wraps to
        // 0, up from 0 to 18.
        const int last = std::max(0, (size - 1) / n * n);
        if (down)
            offset = offset + n >= size ? 0 : offset + n;
        else
            offset = offset - n < 0 ? last : offset - n;
        m_first = base + offset;
        *first = m_first;
        return Fill(out, n, m_first);
    }
    // With a list the step starts from m_pos, and *first is only written.
    if (m_count == 0) return 0;
    const int last = (m_count - 1) / n * n;
    if (down)
        m_pos = m_pos + n >= m_count ? 0 : m_pos + n;
    else
        m_pos = m_pos - n < 0 ? last : m_pos - n;
    *first = m_list[m_pos];
    return Fill(out, n, m_pos);
}

void CStockHistory::Visit(int stock, bool fromMulti)
{
    if (m_moving) {
        m_moving = false;
        return;
    }
    if (fromMulti || stock < 0) return;
    // Visiting 9 after 1, 2, 3 and a move back to 2 leaves 1, 2, 9.
    if (m_pos >= 0) m_stocks.resize(m_pos + 1);
    const bool sameAsLast = !m_stocks.empty() && m_stocks.back() == stock;
    const bool sameAsPos = m_pos >= 0 && m_pos < static_cast<int>(m_stocks.size()) && m_stocks[m_pos] == stock;
    if (!sameAsLast && !sameAsPos) m_stocks.push_back(stock);
    m_pos = static_cast<int>(m_stocks.size()) - 1;
}

int CStockHistory::Back()
{
    if (!CanBack()) return -1;
    m_moving = true;
    return m_stocks[--m_pos];
}

int CStockHistory::Forward()
{
    if (!CanForward()) return -1;
    m_moving = true;
    return m_stocks[++m_pos];
}

bool CPushSet::Add(int stock)
{
    if (stock < 0 || Full()) return false;
    for (short s : m_stocks)
        if (s == stock) return false;
    m_stocks.push_back(static_cast<short>(stock));
    return true;
}

void CPushSet::Split(std::vector<short>* standard, std::vector<short>* extended) const
{
    standard->clear();
    extended->clear();
    for (short s : m_stocks) (s >= kExtendedBase ? extended : standard)->push_back(s);
}

int NextRowStock(const std::vector<short>& rows, int stock, bool down)
{
    const int n = static_cast<int>(rows.size());
    if (n == 0) return -1;
    for (int i = 0; i < n; ++i)
        if (rows[i] == stock) return rows[down ? (i + 1) % n : (i + n - 1) % n];
    // A stock listed twice has matched at its first row above.
    return rows[down ? 0 : n - 1];
}

}  // namespace units
