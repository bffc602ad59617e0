// The composite view's intraday replay, its export, the information library's messages, key-ups, the
// host timers it relays and the push subscription of the stocks it shows.
#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "core/bitmap_file.h"
#include "core/market_session.h"
#include "core/prices.h"
#include "core/shell_host.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/mdi.h"
#include "net/logic/host_codec.h"
#include "units/intraday/zst_unit.h"
#include "net/host_connection.h"
#include "net/logic/request_id.h"
#include "units/com_view.h"
#include "units/unit_answers.h"
#include "units/unit_messages.h"
#include "units/zst_replay_dlg.h"

namespace units {
namespace {

// The minute the side units locate when a replay starts (09:00 as minutes of the day).
constexpr int kSessionStartMinute = 540;

}  // namespace

void CComView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    CView::OnActivateView(activate, activateView, deactiveView);
    if (activate) {
        // The shell activates the view and then often changes its page: the frame's toolbar group is set
        // once, for the page shown when the activation's work is done.
        PostMessage(UM_SHOWFRAMEMODE, 0, 0);
        return;
    }
    m_fromMulti = false;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ::ClipCursor(nullptr);
    if (::IsWindow(m_hWnd)) PostMessage(UM_LEAVEVIEW, 1, 0);
}

LRESULT CComView::OnShowFrameMode(WPARAM, LPARAM)
{
    // Another view activated since sets the group itself.
    auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
    CMDIFrameWnd* frame = child ? child->GetMDIFrame() : nullptr;
    if (frame && frame->MDIGetActive() != child) return 0;
    NotifyFrameMode();
    return 0;
}

bool CComView::Replaying() const
{
    CUnitBase* chart = m_units.slots[0].unit;
    return m_parts.page == 1 && chart != nullptr && chart->Replaying();
}

void CComView::ToggleReplay()
{
    if (m_parts.page != 1) return;
    CUnitBase* chart = m_units.slots[0].unit;
    if (chart == nullptr) return;
    const bool start = !chart->Replaying();
    if (!chart->SetReplay(start) && start) {
        m_session.Shell().ShowMessage(m_hWnd, "数据不全，不能进行分时重播!", "提示", MB_ICONEXCLAMATION);
        return;
    }
    ReplayButtonsChanged(start);
    if (!start) return;
    m_autoPaging = false;
    SendMessage(UM_UNITNOTIFY, 1, kSessionStartMinute);
    RunReplayDialog();
}

void CComView::RunReplayDialog()
{
    CZstReplayDlg dialog(m_hWnd);
    dialog.DoModal();
}

bool CComView::AskExport(const std::string&, ExportChoice*) { return false; }

void CComView::OpenExportedFile(const std::string& path)
{
    const std::string quoted = "\"" + path + "\"";
    ::ShellExecuteA(m_hWnd, "open", quoted.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CComView::ExportView()
{
    const STOCKRECORD* r = m_session.StockData().GetStockByIndex(GetCurrentStock());
    ExportChoice choice;
    if (!AskExport(r != nullptr ? r->code : "T1", &choice) || choice.path.empty()) return;
    if (!ExportTo(choice)) return;
    TellExported(choice.path);
}

bool CComView::ExportTo(const ExportChoice& choice)
{
    if (choice.format == 2) {
        // The picture: what the view shows now, inside a one-pixel frame.
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        for (int i = 0; i < m_units.count; ++i)
            if (m_units.slots[i].unit != nullptr) m_units.slots[i].unit->Repaint(false);
        HDC screen = ::GetDC(m_hWnd);
        HDC memory = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right + 2, client.bottom + 2);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        RECT all = {0, 0, client.right + 2, client.bottom + 2};
        HBRUSH frame = ::CreateSolidBrush(FrameColor());
        ::FillRect(memory, &all, frame);
        ::DeleteObject(frame);
        ::BitBlt(memory, 1, 1, client.right, client.bottom, screen, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        ::ReleaseDC(m_hWnd, screen);
        const bool saved = SaveBitmapFile(bitmap, choice.path.c_str());
        ::DeleteObject(bitmap);
        return saved;
    }
    // Text: the K-line page's chart or the time-and-sales page's list writes its data.
    CUnitBase* unit = m_units.slots[0].unit;
    const bool textPage = (m_parts.page == 2 && m_units.slots[0].type == FXT_UNIT) ||
                          (m_parts.page == 3 && m_units.slots[0].type == TICK_UNIT);
    if (!textPage || unit == nullptr) {
        m_session.Shell().ShowMessage(m_hWnd, "仅仅行情、分时成交明细、报表和分析版面能导出文本数据!", "提示",
                                      MB_ICONINFORMATION);
        return false;
    }
    // 2: the time-and-sales list writes the file once its older pages are in and tells the user then.
    return ExportUnitText(*unit, choice.path) == 1;
}

void CComView::CycleSideTab(bool backwards)
{
    if (!IsChartPage(m_parts.page)) return;
    const int tabs = m_options.edition ? 10 : 8;
    int tab = PanelToTab(m_parts.panel, m_parts.page, m_options.edition);
    tab = backwards ? (tab + tabs - 1) % tabs : (tab + 1) % tabs;
    const int panel = TabToPanel(tab, m_parts.page, m_options.edition);
    if (panel > 0) SwitchPage(PageCode{m_parts.page, panel, m_parts.extra}.Code());
}

void CComView::OnKeyUp(UINT key)
{
    if (key == VK_ADD) {
        // Only while the quote link has nothing queued: the switch asks for the new panel's data.
        CSendQueue* queue = LinkQueue(kQuoteHost);
        const bool idle = queue == nullptr || queue->GetQueueLength() == 0;
        if (idle) CycleSideTab(::GetKeyState(VK_SHIFT) < 0);
        return;
    }
    if (key != VK_PRIOR && key != VK_NEXT) return;
    if (m_parts.page >= 3 && m_parts.page <= 6) {
        SendAll(WM_KEYDOWN, key, 0);
        return;
    }
    for (int i = 0; i < m_units.count; ++i)
        if (m_units.slots[i].unit != nullptr) m_units.slots[i].unit->Repaint(true);
    if (m_parts.panel == 0xB && !IsMultiPage(m_parts.page)) RenewBigOrderPush();
}

void CComView::OnHostTimer(UINT id, const HostTimerState& state)
{
    if (m_session.Shell().DownloadRunning()) return;
    switch (id) {
    case kRefreshTimer1:
    case kRefreshTimer2:
    case kRefreshTimer3: SendAll(WM_TIMER, id, 0); return;
    case kAutoPageTimer:
        if (!state.active)
            m_autoPaging = false;
        else if (m_autoPaging) {
            OnKeyDown(VK_NEXT);
            OnKeyUp(VK_NEXT);
        }
        return;
    case kPushTimer:
        if (!state.skip && state.online) RequestPushList();
        return;
    case kNewsTimer:
        if (!state.skip && state.infoHost && m_parts.page == 1 && m_units.slots[0].unit != nullptr)
            m_units.slots[0].unit->ProcessMsg(WM_TIMER, id, 0);
        return;
    case kAlertTimer:
        if (state.skip || m_parts.page != 1) return;
        if (m_units.slots[1].unit != nullptr) m_units.slots[1].unit->ProcessMsg(WM_TIMER, id, 0);
        if (m_parts.panel == 7 && m_units.slots[2].unit != nullptr) m_units.slots[2].unit->Repaint(true);
        return;
    default: return;
    }
}

void CComView::TakeAnswer(const HostAnswer& answer)
{
    const ReplyHeader& header = answer.header;
    // The grid's page answers come to the active view. Taken by nobody, they would leave the page request
    // parked behind them for good, and a K-line chart loads nothing while one is parked.
    const bool pageAnswer =
        header.answerType == kPageRefreshAnswerType || header.answerType == kExtPageRefreshAnswerType;
    if (pageAnswer && header.priority != 2)
        if (CSendQueue* queue = LinkQueue(answer.kind)) queue->OnPageAnswer(header.priority);
    CUnitView::TakeAnswer(answer);
}

std::vector<short> CComView::PushStocks() const
{
    std::vector<short> stocks;
    auto add = [&](int stock) {
        if (stock < 0 || static_cast<int>(stocks.size()) >= kMaxPushStocks) return;
        for (short s : stocks)
            if (s == stock) return;
        stocks.push_back(static_cast<short>(stock));
    };
    CStockDataMgr& table = m_session.StockData();
    if (IsMultiPage(m_parts.page)) {
        for (short s : m_cellStocks) add(s);
        return stocks;
    }
    const STOCKRECORD* r = table.GetStockByIndex(m_stock);
    if (r == nullptr) return stocks;
    if (m_stock >= EXT_STOCK_BASE) {
        add(m_stock);  // an extended stock alone
        return stocks;
    }
    if (GetStockMarket(r) > 1) return stocks;
    add(m_stock);
    // A warrant brings its underlying share, found among its related stocks.
    if (GetStockType(GetStockMarket(r), r->code) == 1 || GetStockType(GetStockMarket(r), r->code) == 11) {
        const STOCKRECORD* related[8];
        const int n = table.GetRelatedStockRecords(r, related, 8);
        for (int i = 0; i < n; ++i) {
            const int type = GetStockType(GetStockMarket(related[i]), related[i]->code);
            if (type == 0 || type == 7 || type == 8 || type == 10 || type == 17) {
                const uint16_t index = table.GetStockIndex(related[i]->code, GetStockMarket(related[i]));
                if (index != NO_STOCK) add(index);
                break;
            }
        }
    }
    // The intraday chart's overlaid instruments follow their quotes too.
    if (const auto* chart = dynamic_cast<const CZstUnit*>(m_units.slots[0].unit))
        for (int k = 0; k < chart->GetOverlayCount(); ++k) add(chart->GetOverlayStock(k));
    return stocks;
}

void CComView::RenewBigOrderPush()
{
    if (const STOCKRECORD* r = m_session.StockData().GetStockByIndex(m_stock)) ResetLastPrice(r);
    RequestPushList();
}

void CComView::RequestPushList()
{
    if (m_codec == nullptr || m_session.Shell().DownloadRunning()) return;
    CStockDataMgr& table = m_session.StockData();
    QuoteKey keys[kMaxPushStocks];
    STOCKKEY extKeys[kMaxPushStocks];
    int count = 0, extCount = 0;
    for (short s : PushStocks()) {
        const STOCKRECORD* r = table.GetStockByIndex(s);
        if (r == nullptr) continue;
        if (s >= EXT_STOCK_BASE) {
            STOCKKEY& k = extKeys[extCount++];
            std::memset(&k, 0, sizeof k);
            k.market = r->market;
            std::memcpy(k.code, r->code, strnlen(r->code, sizeof k.code - 1));
        } else {
            QuoteKey& k = keys[count++];
            std::memset(&k, 0, sizeof k);
            k.market = GetStockMarket(r);
            std::memcpy(k.code, r->code, strnlen(r->code, 6));
        }
    }
    if (count == 0 && extCount == 0) return;
    // The push goes under the view's tag: a new one would drop the answers its units still wait for
    // (a chart's bars asked just before the timer came).
    if (m_requestTag == 0) NewRequestTag();
    const ::RequestTag tag{m_requestTag, kPushAnswerType, 2};
    if (count > 0) m_codec->RequestQuoteList(tag, keys, count);
    if (extCount > 0) m_codec->RequestExtQuoteList(tag, extKeys, extCount);
}

}  // namespace units
