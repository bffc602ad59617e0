// Paging through stocks on the composite view: one stock at a time on the chart pages, a page of cells
// on the multi-stock pages, over a list handed to the view or, without one, over the stock table. And
// the history of visited stocks behind the Back and Forward commands. Windows-free.
#pragma once

#include <vector>

namespace units {

constexpr int kMaxPageList = 6000;
constexpr int kMaxCells = 25;
constexpr int kExtendedBase = 10000;

class CStockPager {
public:
    // The stock table's sizes: standard stocks 0 .. standardCount - 1, extended stocks from 10000
    // (extendedCount 0 when extended markets are not enabled).
    void SetTable(int standardCount, int extendedCount);
    // count -1 removes the list; the search for the current stock starts at firstRow.
    void SetList(const short* list, int count, int current, int firstRow);
    bool HasList() const { return m_count >= 0; }
    const std::vector<short>& List() const { return m_list; }
    int Position() const { return m_pos; }
    // 1 without a list; with one: 1 and the position moved when the stock is in it, else 0.
    int Locate(int stock);

    // The first page of n cells around *current; all = false allows only n = 1. out gets n entries, -1
    // past the end. Returns the stocks on the page (0 when n is out of range); *current becomes the
    // page's first stock without a list, *selected the current stock's cell.
    int FirstPage(std::vector<short>* out, int n, bool all, int* current, int* selected);
    // The next page of n stocks from the page that starts at `first`, down or up, wrapping at both ends.
    int NextPage(std::vector<short>* out, int n, bool down, int* first);

private:
    int Fill(std::vector<short>* out, int n, int start) const;
    int TableStart(int stock) const;
    int TableSize(int stock) const;

    std::vector<short> m_list;
    int m_count = -1;
    int m_pos = 0;
    int m_standard = 0;
    int m_extended = 0;
    int m_first = 0;  // first stock of the page shown, without a list
};

class CStockHistory {
public:
    // Records a stock shown, unless a history move showed it or it came from a multi-stock page.
    void Visit(int stock, bool fromMulti);
    // The stock to show, or -1 when the position cannot move.
    int Back();
    int Forward();
    bool CanBack() const { return m_stocks.size() >= 2 && m_pos > 0; }
    bool CanForward() const { return m_stocks.size() >= 2 && m_pos + 1 < static_cast<int>(m_stocks.size()); }
    const std::vector<int>& Stocks() const { return m_stocks; }
    int Position() const { return m_pos; }

private:
    std::vector<int> m_stocks;
    int m_pos = -1;
    bool m_moving = false;
};

// The stocks of a push subscription: each once, in the order added, at most `limit`.
class CPushSet {
public:
    explicit CPushSet(int limit) : m_limit(limit) {}
    // False when the stock is negative, already in, or the set is full.
    bool Add(int stock);
    bool Full() const { return static_cast<int>(m_stocks.size()) >= m_limit; }
    const std::vector<short>& Stocks() const { return m_stocks; }
    // The exchanges' stocks and the extended-market stocks (10000 up), each in the order added.
    void Split(std::vector<short>* standard, std::vector<short>* extended) const;

private:
    int m_limit;
    std::vector<short> m_stocks;
};

// The row after (down) or before `stock` in a grid's rows, wrapping at both ends; the first row (down) or
// the last (up) when the stock is not among them; -1 for no rows.
int NextRowStock(const std::vector<short>& rows, int stock, bool down);

}  // namespace units
