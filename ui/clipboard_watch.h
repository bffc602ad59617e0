// The clipboard watch of the main window (command 33562 "监控剪贴板"): while it is on, the window sits
// in the clipboard viewer chain, and each text copied anywhere is scanned for stock codes and names;
// the stocks found are handed to the application, which lists them.
#pragma once

#include <windows.h>

#include <vector>

#include "core/stock_index.h"

class CStockDataMgr;

constexpr UINT kClipboardWatchCommand = 33562;

class IClipboardStockSink {
public:
    // Opens the stock-list dialog with these stock indices, in the order found.
    virtual void ShowClipboardStocks(const std::vector<int>& stocks) = 0;

protected:
    ~IClipboardStockSink() = default;
};

class CClipboardWatcher {
public:
    CClipboardWatcher(CStockDataMgr& table, IClipboardStockSink& sink) : m_table(table), m_sink(sink) {}

    // Command 33562: joins the viewer chain (building the index the first time) or leaves it.
    void Toggle(HWND window);
    bool IsWatching() const { return m_watching; }
    bool IndexBuilt() const { return m_built; }

    // The main window's WM_DRAWCLIPBOARD and WM_CHANGECBCHAIN.
    void OnDrawClipboard(HWND window, WPARAM wParam, LPARAM lParam);
    void OnChangeCbChain(HWND removed, HWND next, WPARAM wParam, LPARAM lParam);

    // The stocks a text mentions, in the order found.
    std::vector<int> Scan(const char* text, size_t length);

private:
    void BuildIndex();

    CStockDataMgr& m_table;
    IClipboardStockSink& m_sink;
    CStockIndex m_index;
    HWND m_next = nullptr;
    bool m_watching = false;
    bool m_built = false;
    bool m_inside = false;
};
