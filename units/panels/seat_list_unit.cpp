// The broker seat lists of the extended markets (units/panels/seat_list_unit.h): CSeatListUnit and its two
// sides, CBturnUnit and CSturnUnit.
#include "units/panels/seat_list_unit.h"

#include <algorithm>
#include <cstring>

#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/ext_codec.h"
#include "net/logic/host_codec.h"
#include "ui/draw_tools.h"
#include "units/unit_messages.h"

namespace units::panels {

CSeatListUnit::CSeatListUnit(const UNITINIT* init, uint8_t side) : CPanelUnit(init), m_side(side) {}

CBturnUnit::CBturnUnit(const UNITINIT* init) : CSeatListUnit(init, 0) {}

CSturnUnit::CSturnUnit(const UNITINIT* init) : CSeatListUnit(init, 1) {}

// This reads record without a test, so callers must have ruled out a null record first.
bool CSeatListUnit::Gate() const { return isExtended && record->klass == 2 && m_options.welmora; }

// The count drops to zero before anything else, even offline, so a request empties the list until
// its answer has been parsed.
void CSeatListUnit::FetchEntries(bool answer, bool request, const HostAnswer* hostAnswer)
{
    m_count = 0;
    OptionalRef<CHostCodec> codec = host->Codec();
    if (!Online() || !codec) return;
    std::memset(m_entries, 0, sizeof m_entries);
    if (answer) {
        if (hostAnswer != nullptr) {
            // The entries are copied as raw bytes below, so both structures must have the same
            // size; a change to one alone stops the build here.
            static_assert(sizeof(ExtBrokerEntry) == sizeof(BrokerSeat), "seat entries are the wire's");
            ExtBrokerEntry wire[kBrokerSeatRoom];
            const int n = codec->ParseExtBrokerQueue(*hostAnswer, wire, kBrokerSeatRoom);
            // The parser's result is forced into 0 to kBrokerSeatRoom, since a negative count
            // would become a huge size in the copy.
            m_count = std::max(0, std::min(n, kBrokerSeatRoom));
            std::memcpy(m_entries, wire, static_cast<size_t>(m_count) * sizeof(BrokerSeat));
        }
    } else if (request) {
        RequestTag tag = {};
        if (TakeRequestTag(1, &tag)) codec->RequestExtBrokerQueue(tag, record, m_side, kBrokerSeatRoom);
    }
}

void CSeatListUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    if (record == nullptr) return;
    if (!Gate()) {
        m_count = 0;
        return;
    }
    if (kind == 1) {
        m_answerArrived = true;
        FetchEntries(true, false, &answer);
    }
    Repaint(false);
}

// Pushes drive the refresh, one request per answer. The flag is set by an answer and cleared
// before the next request, so a burst of pushes while waiting sends nothing more.
void CSeatListUnit::OnStockPushed(int pushed)
{
    if (record == nullptr) return;
    if (!Gate()) {
        m_count = 0;
        return;
    }
    if (m_answerArrived && pushed == OwnStockIndex()) {
        m_answerArrived = false;
        FetchEntries(false, true, nullptr);
    }
}

int CSeatListUnit::RequestData(bool askHost)
{
    if (record == nullptr) return 0;
    if (!Gate()) {
        m_count = 0;
        return 0;
    }
    m_answerArrived = false;
    FetchEntries(false, askHost, nullptr);
    return 1;
}

int CSeatListUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    if (!Gate()) {
        m_count = 0;
        // With the count at zero this paint draws no seats and also clears the bottom text of the
        // earlier list.
        if (message == WM_PAINT) return OnPaintMessage([this](CDC& dc) { DrawList(dc); });
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT: return OnPaintMessage([this](CDC& dc) { DrawList(dc); });
    case WM_MOUSEMOVE: {
        const POINT p = UnitPoint(lParam);
        const int g = SeatAt(m_options.fixedWidth, local.bottom, m_count, p.x, p.y);
        // Leaving the entries keeps the last selection, and moving within one entry causes no
        // repaint.
        if (g >= 0 && g != m_selected) {
            m_selected = g;
            Repaint(false);
        }
        return 1;
    }
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

void CSeatListUnit::DrawList(CDC& dc)
{
    m_bottom.clear();
    m_shown = 0;
    if (local.bottom < 20) return;
    CDrawTools& t = g_DrawTools;
    const int f = m_options.fixedWidth;
    const int rows = SeatRows(local.bottom);
    // At most four columns are filled. If no row fits, shown is 0 and the divisions by rows in the
    // loop are not reached.
    const int shown = std::min(m_count, 4 * rows);
    for (int g = 0; g < shown; ++g) {
        // Entries run down a column before the next begins: with ten rows, g = 23 stands in column
        // 2 at y = 4 + 3 * 18 = 58.
        const int x = SeatColumnX(f, g / rows), y = 4 + g % rows * 18;
        const BrokerSeat& seat = m_entries[g];
        t.TextOutFmt(&dc, x + 4, y, Scheme(IsSeatSeparator(seat) ? kRoleVolume : kRoleText), "%s",
                     SeatShortText(seat).c_str());
        if (g == m_selected) t.DrawFrameEx(&dc, x, y - 1, x + (f - 4) / 4 - 2, y + 16, Scheme(kRoleDown), PS_SOLID, 1);
    }
    m_shown = shown;
    // The selection outlives a new list, so it can point past the end of a shorter one. Separators
    // get no name at the bottom, and a seat without a long text shows its short one.
    if (m_selected < m_count && !IsSeatSeparator(m_entries[m_selected])) {
        const BrokerSeat& seat = m_entries[m_selected];
        m_bottom = SeatLongText(seat);
        if (m_bottom.empty()) m_bottom = SeatShortText(seat);
        t.TextOutFmt(&dc, 7, local.bottom - 24, Scheme(kRoleDown), "%s", m_bottom.c_str());
    }
}

}  // namespace units::panels
