/*
 * Shows large orders with their time, stock, price and volume, and opens the stock of a chosen
 * row. Offline the rows come from the saved list, which the destructor writes. Online, RequestData
 * empties the list and asks for a full one; its answer replaces the rows and lets the alert timer
 * ask for later orders, which are appended. m_nextStart carries the place to go on from between
 * requests, and m_pending holds back a timer request while another is out. Each click or key
 * selects by position on the page, and Draw turns that position into a market and code.
 */
#include "units/panels/bigvol_unit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/number_format.h"
#include "core/blocks.h"
#include "core/market_session.h"
#include "core/prices.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "units/unit_host.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

// The parser gets this as its limit and the count it returns is clamped to 0-500, so a count
// outside that range does not lead past the buffer.
constexpr int kAnswerRoom = 500;

struct OrderView {
    uint8_t market;
    char code[7];
    int minute;
    int32_t price;
    int32_t volume;
    uint8_t side;
};

// The fields lie in the record without gaps: market at byte 0, code at 1-6, minute at 7-8, price
// at 9-12, volume at 13-16, side at 17. The numbers start at odd offsets, so they are copied out
// and not read through a cast pointer.
OrderView ViewOf(const BigVolRecord& r)
{
    // Zeroing also ends the code string, since six of its seven bytes are filled below.
    OrderView v = {};
    v.market = r.bytes[0];
    std::memcpy(v.code, r.bytes + 1, 6);
    int16_t minute = 0;
    std::memcpy(&minute, r.bytes + 7, 2);
    v.minute = minute;
    std::memcpy(&v.price, r.bytes + 9, 4);
    std::memcpy(&v.volume, r.bytes + 13, 4);
    v.side = r.bytes[17];
    return v;
}

}  // namespace

CBigVolUnit::CBigVolUnit(const UNITINIT* init) : CPanelUnit(init) {}

CBigVolUnit::~CBigVolUnit()
{
    // An empty list is not saved, so closing a unit that got no rows leaves the earlier saved list
    // as it was.
    if (!m_records.empty()) SaveBigVolList(m_records.data(), static_cast<int>(m_records.size()));
}

// Rebuilds the list from an answer, from the saved list when offline, or, online with request set,
// by asking the host and staying empty until OnAnswer brings the rows. Online without request the
// list is just emptied.
void CBigVolUnit::Load(bool answer, bool request, const HostAnswer* hostAnswer)
{
    m_records.clear();
    m_paging = PagingRecord();
    OptionalRef<CHostCodec> codec = host->Codec();
    if (answer) {
        std::vector<BigVolRecord> buffer(kAnswerRoom);
        int n = 0;
        // The parser writes BigOrderRecord entries straight into a buffer of BigVolRecord, so the
        // two types have to keep the same size and layout.
        if (codec && hostAnswer != nullptr)
            n = codec->ParseBigOrders(*hostAnswer, reinterpret_cast<BigOrderRecord*>(buffer.data()), kAnswerRoom,
                                      &m_nextStart);
        n = std::max(0, std::min(n, kAnswerRoom));
        m_records.assign(buffer.begin(), buffer.begin() + n);
    } else if (!Online()) {
        std::vector<BigVolRecord> buffer(kMaxBigVolRecords);
        const int n = std::max(0, std::min(LoadBigVolList(buffer.data()), kMaxBigVolRecords));
        m_records.assign(buffer.begin(), buffer.begin() + n);
    } else if (request) {
        RequestTag tag = {};
        // Kind 0 with start -1 asks for the full list, while the timer uses kind 1 with
        // m_nextStart. A zero result leaves m_pending unset, so the unit does not wait for an
        // answer.
        if (TakeRequestTag(0, &tag) && codec->RequestBigOrders(tag, -1) != 0) m_pending = true;
    }
    m_paging.loaded = m_paging.shown = static_cast<int>(m_records.size());
    m_paging.lastVisible = m_paging.loaded - 1;
}

void CBigVolUnit::OnNewOrders(const HostAnswer& answer)
{
    std::vector<BigVolRecord> buffer(kAnswerRoom);
    const int n =
        std::max(0, std::min(host->Codec()->ParseBigOrders(answer, reinterpret_cast<BigOrderRecord*>(buffer.data()),
                                                           kAnswerRoom, &m_nextStart),
                             kAnswerRoom));
    // An answer without orders leaves the paging alone, so a user who has paged back keeps the
    // place. New orders move the view to the end: 40 rows and 3 new ones make lastVisible 42.
    if (n == 0) return;
    m_records.insert(m_records.end(), buffer.begin(), buffer.begin() + n);
    m_paging.loaded = m_paging.shown = static_cast<int>(m_records.size());
    m_paging.perPage = 0;
    m_paging.firstVisible = 0;
    m_paging.lastVisible = m_paging.loaded - 1;
}

int CBigVolUnit::GetSelectedStock() const
{
    if (m_selectedMarket == 255 || host == nullptr) return -1;
    const uint16_t i = Stocks().GetStockIndex(m_selectedCode, m_selectedMarket);
    return i == NO_STOCK ? -1 : i;
}

void CBigVolUnit::Select(POINT p)
{
    // A click outside the rows keeps the selected slot but still repaints.
    if (p.y > kFirstRowTop && p.y < local.bottom) m_selected = BigOrderRowAt(p.y, kFirstRowTop, kRowHeight);
    Repaint(false);
}

void CBigVolUnit::OpenSelected()
{
    if (m_selected < 0) return;
    const STOCKRECORD* r = Stocks().GetStockByCode(m_selectedCode, m_selectedMarket);
    if (r == nullptr) return;
    ++m_opened;
    // The stock opens as a keyboard-wizard choice of it: the market digit followed by the code.
    char text[16];
    snprintf(text, sizeof text, "%d%s", m_selectedMarket, m_selectedCode);
    if (OptionalRef<IUnitShell> shell = host->Shell()) shell->KeyWizardResult(0, text);
}

void CBigVolUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    // Cleared before the answer is read, so one that brings no rows also lets the next timer
    // request go out.
    m_pending = false;
    if (kind == 0) {
        m_answerArrived = true;
        Load(true, false, &answer);
    } else if (kind == 1 && host->Codec()) {
        OnNewOrders(answer);
    }
    Repaint(false);
}

int CBigVolUnit::RequestData(bool askHost)
{
    m_pending = false;
    // This stops the timer's requests until the full list has come; otherwise they would go on
    // from the old m_nextStart and append to an emptied list.
    m_answerArrived = false;
    Load(false, askHost, nullptr);
    return 1;
}

int CBigVolUnit::CurrentStock() const { return GetSelectedStock(); }

void CBigVolUnit::Repaint(bool askFirst)
{
    if (askFirst)
        RequestData();
    else
        ProcessMsg(WM_PAINT, 0, 0);
}

int CBigVolUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintPanel([this](CDC& dc) { Draw(dc); }); return 1;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            // Painting first settles which stock stands in the selected slot, or drops the
            // selection, before OpenSelected reads it.
            Repaint(false);
            OpenSelected();
            return 1;
        }
        if (wParam == VK_UP) {
            if (m_paging.firstVisible >= 1) {
                // The new page ends on the row before the present first one: firstVisible 25 with
                // 10 rows a page gives lastVisible 24. Near the top the page size wins, so
                // firstVisible 4 gives 9 and the first page stays full.
                m_paging.lastVisible = std::max(std::max(m_paging.perPage, m_paging.firstVisible) - 1, 0);
                Repaint(false);
            }
            return 1;
        }
        if (wParam == VK_DOWN) {
            if (PageForward(m_paging)) Repaint(false);
            return 1;
        }
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    case WM_TIMER:
        if (wParam == kAlertTimer && m_answerArrived && !m_pending && Online() && host->Codec()) {
            RequestTag tag = {};
            if (TakeRequestTag(1, &tag) && host->Codec()->RequestBigOrders(tag, m_nextStart) != 0) m_pending = true;
        }
        return 1;
    case WM_LBUTTONDOWN: Select(UnitPoint(lParam)); return CUnitBase::ProcessMsg(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        Select(UnitPoint(lParam));
        OpenSelected();
        return 1;
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

void CBigVolUnit::Draw(CDC& dc)
{
    if (local.bottom < 20) return;
    CDrawTools& t = g_DrawTools;
    // The columns scale with this width. For 200 the name title stands at 52, the price at 103
    // with width 55 and the volume at 147 with width 49.
    const int a = NormalFixedWidth(m_options.fixedWidth);
    const UserIniSettings& user = host->User();
    const CSize caption = t.TextOutFmt(&dc, 3, 3, Scheme(kRoleTitle), "%s", "主力大单");
    t.TextOutFmt(&dc, 3 + caption.cx + 8, 3, Scheme(kRoleText), "(成交>=%ld手)", static_cast<long>(user.bigVolTick));
    DrawLine(&dc, 0, 25, local.right, 25);
    t.TextOutFmt(&dc, 3, 27, Scheme(kRoleText), "%s", "时间");
    t.TextOutFmt(&dc, a / 5 + 12, 27, Scheme(kRoleText), "%s", "名称");
    t.TextOutRight(&dc, 2 * a / 5 + 23, 27, Scheme(kRoleText), a / 4 + 5, "%s", "价格");
    t.TextOutRight(&dc, 3 * a / 5 + 27, 27, Scheme(kRoleText), a / 4 - 1, "%s", "现量");
    DrawLine(&dc, 0, 47, local.right, 47);
    const int rows = std::max(static_cast<int>(local.bottom - kFirstRowTop) / kRowHeight, 0);
    m_paging.perPage = rows;
    // The page is worked out at each paint from the height and lastVisible, so it follows a resize
    // without any help from the handlers.
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, rows);
    bool selectionDrawn = false;
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < static_cast<int>(m_records.size()); ++i) {
        const int slot = i - m_paging.firstVisible;
        const int y = 51 + slot * kRowHeight;
        const OrderView o = ViewOf(m_records[static_cast<size_t>(i)]);
        STOCKRECORD* s = Stocks().GetStockByCode(o.code, o.market);
        // An order whose stock is not in the table leaves its slot blank, and a selection on that
        // slot is dropped below.
        if (s == nullptr) continue;
        QUOTERECORD q = {};
        Stocks().GetStockQuote(s, &q, nullptr, nullptr);
        // The minute counts from midnight: 570 shows as 09:30, and 1500 wraps to 01:00.
        t.TextOutFmt(&dc, 3, y, Scheme(kRoleText), "%02d:%02d", o.minute / 60 % 24, o.minute % 60);
        t.TextOutFmt(&dc, a / 5 + 6, y, Scheme(IsSelfSelectStock(s) ? 31 : 29), "%s", s->name);
        t.DrawPrice(&dc, 2 * a / 5 + 23, y, ScalePrice(o.price, s, 0), q.prevClose, GetPriceDecimals(s), a / 4 + 5, 0);
        const int role = o.side == 0 ? kRoleUp : o.side == 1 ? kRoleDown : kRoleLevel;
        t.TextOutRight(&dc, 3 * a / 5 + 27, y, Scheme(role), a / 4 - 1, "%s", FormatVolume(o.volume));
        if (slot == m_selected) {
            selectionDrawn = true;
            m_selectedMarket = o.market;
            std::memcpy(m_selectedCode, o.code, sizeof m_selectedCode);
            const int top = kFirstRowTop + slot * kRowHeight;
            const int oldRop = ::SetROP2(dc, R2_XORPEN);
            if (user.longHighLine) {
                t.DrawLineEx(&dc, 2, top + 17, a - 2, top + 17, Scheme(0) ^ Scheme(23), PS_SOLID, 1);
            } else {
                RECT band = {2, top, a - 2, top + 16};
                // As in the alert lists, XOR makes scheme colours 10 and 21 trade places, so the
                // text under the band stays visible.
                HBRUSH brush = ::CreateSolidBrush(Scheme(10) ^ Scheme(21));
                HDC memory = ::CreateCompatibleDC(dc);
                HBITMAP bitmap = ::CreateCompatibleBitmap(dc, band.right - band.left, 16);
                HGDIOBJ old = ::SelectObject(memory, bitmap);
                RECT fill = {0, 0, band.right - band.left, 16};
                ::FillRect(memory, &fill, brush);
                ::BitBlt(dc, band.left, band.top, band.right - band.left, 16, memory, 0, 0, SRCINVERT);
                ::SelectObject(memory, old);
                ::DeleteObject(bitmap);
                ::DeleteDC(memory);
                ::DeleteObject(brush);
            }
            ::SetROP2(dc, oldRop);
        }
    }
    // The market and code go together with the slot, so GetSelectedStock gives -1 and not the
    // stock that stood there before.
    if (!selectionDrawn) {
        m_selected = -1;
        m_selectedMarket = 255;
        std::memset(m_selectedCode, 0, sizeof m_selectedCode);
    }
}

}  // namespace units::panels
