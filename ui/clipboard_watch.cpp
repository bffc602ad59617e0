/*
 * Keeps a window in the clipboard viewer chain and reports the stocks found in copied text. Toggle
 * joins or leaves the chain, OnDrawClipboard scans and calls the sink, and OnChangeCbChain keeps
 * m_next, the link to the following viewer, up to date.
 */
#include "ui/clipboard_watch.h"

#include <cstring>

#include "core/stock_table.h"

void CClipboardWatcher::BuildIndex()
{
    const int count = m_table.GetStockCount(10);
    for (int i = 0; i < count; ++i) m_index.AddStock(m_table, i, true);
    m_built = true;
}

void CClipboardWatcher::Toggle(HWND window)
{
    if (m_watching) {
        ChangeClipboardChain(window, m_next);
        m_next = nullptr;
        m_watching = false;
        return;
    }
    if (!m_built) BuildIndex();
    // Set before joining, because SetClipboardViewer sends WM_DRAWCLIPBOARD at once and the
    // present contents are to be scanned too.
    m_watching = true;
    m_next = SetClipboardViewer(window);
}

std::vector<int> CClipboardWatcher::Scan(const char* text, size_t length)
{
    std::vector<int> stocks;
    for (const CStockIndex::Value& v : m_index.ScanText(text, length))
        stocks.push_back(int{v.stockIndex});  // copied: the packed field cannot be bound
    return stocks;
}

void CClipboardWatcher::OnDrawClipboard(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (m_next) SendMessageA(m_next, WM_DRAWCLIPBOARD, wParam, lParam);
    // If the sink runs a message loop, a copy made meanwhile is passed along the chain but not
    // scanned.
    if (!m_watching || m_inside) return;
    m_inside = true;
    std::vector<int> stocks;
    if (IsClipboardFormatAvailable(CF_TEXT) && OpenClipboard(window)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const char* text = static_cast<const char*>(GlobalLock(data))) {
                // The block's size bounds the text, whether or not it ends with a zero.
                stocks = Scan(text, strnlen(text, GlobalSize(data)));
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    // Called after CloseClipboard, so other programs can use the clipboard while the stocks are
    // shown.
    if (!stocks.empty()) m_sink.ShowClipboardStocks(stocks);
    m_inside = false;
}

void CClipboardWatcher::OnChangeCbChain(HWND removed, HWND next, WPARAM wParam, LPARAM lParam)
{
    if (removed == m_next)
        m_next = next;
    else if (m_next)
        SendMessageA(m_next, WM_CHANGECBCHAIN, wParam, lParam);
}
