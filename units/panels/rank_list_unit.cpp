// The market-wide ranking panels (units/panels/rank_list_unit.h): CRankListUnit, the family's request,
// answer, clicks and sides, then the rankings CScancelUnit, CTcancelUnit and CWtrankUnit and the industry
// ranking CHycjUnit.
#include "units/panels/rank_list_unit.h"

#include <algorithm>
#include <cstring>

#include "base/number_format.h"
#include "core/blocks.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "ui/draw_tools.h"
#include "units/unit_host.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

// Spacing between listed rows. The name rectangles are 15 pixels high, so a gap of two pixels
// between rows belongs to no name.
constexpr int kRankRowHeight = 17;
constexpr int kRankFrameRole = 1;
constexpr int kRankNameRole = 29;
constexpr int kRankOwnNameRole = 31;
constexpr int kRankFontSlot = 3;
// The industry heading takes 18 pixels and ten rows of 17 take 170, so 188 of these 189 pixels are
// needed to fit the full ten.
constexpr int kIndustryPartHeight = 189;

// The left and top edges count as inside, the right and bottom ones do not. A zeroed rectangle
// contains no point, which is how rows cleared before a paint stop answering the mouse.
bool InRect(const RECT& r, POINT p)
{
    return r.right > r.left && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

// --- The family --------------------------------------------------------------------------------------

CRankListUnit::CRankListUnit(const UNITINIT* init) : CPanelUnit(init) {}

// Codes are looked up in the panel's own market. Callers take a null result as "not listed" and
// skip the record, so an empty table slot costs no lookup.
const STOCKRECORD* CRankListUnit::Listed(const std::string& code) const
{
    if (code.empty()) return nullptr;
    return Stocks().GetStockByCode(code.c_str(), m_market);
}

// A code that is not listed changes nothing, and m_opened keeps its earlier value. The index is
// stored before the shell is asked for, so it is recorded even when there is no shell to show the
// stock.
void CRankListUnit::OpenStock(const std::string& code)
{
    if (const STOCKRECORD* r = Listed(code)) {
        const uint16_t i = Stocks().GetStockIndex(r->code, r->market);
        m_opened = i == NO_STOCK ? -1 : i;
        if (OptionalRef<IUnitShell> shell = host->Shell()) shell->ShowStockInView(*r);
    }
}

// Both directions pass through here, and neither does anything while offline or without a codec.
// The answer flag wins over the request flag, and a request counts in m_requests only when
// SendRanking returns exactly 1.
void CRankListUnit::LoadRanking(bool answer, bool request, const HostAnswer* hostAnswer)
{
    OptionalRef<CHostCodec> codec = host->Codec();
    if (!Online() || !codec) return;
    if (answer) {
        if (hostAnswer != nullptr) ParseRanking(*codec, *hostAnswer);
    } else if (request) {
        RequestTag tag = {};
        // Kind 0 in the tag is the kind OnAnswer tests for, so the two must stay equal.
        if (TakeRequestTag(0, &tag) && SendRanking(*codec, tag) == 1) ++m_requests;
    }
}

bool CRankListUnit::OverName(POINT p) const
{
    for (const RECT& r : m_names)
        if (InRect(r, p)) return true;
    return false;
}

// The rectangle's index is also the record's index: a hit on rectangle 12 opens the third record
// of the second side.
bool CRankListUnit::OnNameClick(POINT p)
{
    for (int i = 0; i < 20; ++i) {
        if (InRect(m_names[i], p)) {
            OpenStock(RecordCode(i));
            return true;
        }
    }
    return false;
}

// The panel is divided at half its height, whichever bands are on show; NextSideMode gets true for
// a click in the upper half.
int CRankListUnit::SideModeAfterClick(POINT p) const { return NextSideMode(m_mode, p.y < local.bottom / 2); }

void CRankListUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    if (record == nullptr) return;
    // Answers of another kind leave the table alone but still cause a repaint.
    if (kind == 0) LoadRanking(true, false, &answer);
    Repaint(false);
}

// The result tells whether the panel has a stock, not whether a request went out: it is 1 even
// when LoadRanking sent nothing.
int CRankListUnit::RequestData(bool askHost)
{
    if (record == nullptr) return 0;
    LoadRanking(false, askHost, nullptr);
    return 1;
}

int CRankListUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        return OnPaintMessage([this](CDC& dc) {
            if (!Drawable()) return;
            CFont* old = g_DrawTools.SelectFont(&dc, kRankFontSlot);
            DrawRanking(dc);
            // The device context must get its former font back before the paint ends, as the one
            // selected here belongs to the drawing tools.
            if (old != nullptr) g_DrawTools.SelectFontObject(&dc, old);
        });
    case WM_TIMER:
        // The default argument asks the host, so each tick of this timer tries to send a new
        // request.
        if (wParam == kRefreshTimer3) RequestData();
        return 1;
    case WM_MOUSEMOVE:
        ::SetCursor(::LoadCursorA(nullptr, OverName(UnitPoint(lParam)) ? IDC_HAND : IDC_ARROW));
        return 1;
    case WM_LBUTTONDOWN: OnNameClick(UnitPoint(lParam)); return 1;
    case WM_LBUTTONDBLCLK: {
        const POINT p = UnitPoint(lParam);
        // Windows sends a plain button-down before the double click, so on a name the stock has
        // already been opened. Only a double click beside the names changes which sides are shown.
        if (!OverName(p)) m_mode = SideModeAfterClick(p);
        Repaint(false);
        return 1;
    }
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

// Hit rectangles and value texts describe the last paint, so they are emptied first. DrawSide
// fills in just the rows it draws, and a leftover rectangle would open a stock that is no longer
// visible there.
void CRankListUnit::DrawRanking(CDC& dc)
{
    for (RECT& r : m_names) r = RECT{0, 0, 0, 0};
    for (auto& texts : m_values) texts[0].clear(), texts[1].clear();
    const SideBands bands = HalfSideBands(m_mode, local.bottom);
    if (bands.first.height > 0) DrawSide(dc, 0, bands.first.top, bands.first.height);
    if (bands.line >= 0) DrawLine(&dc, 0, bands.line, local.right, bands.line);
    if (bands.second.height > 0) DrawSide(dc, 1, bands.second.top, bands.second.height);
}

void CRankListUnit::DrawSide(CDC& dc, int side, int top, int height)
{
    // Less than 34 pixels draws nothing at all. At exactly 34 there is a heading but no row, since
    // (34 - 18) / 17 is 0; the first row needs 35.
    if (height < 34) return;
    CDrawTools& t = g_DrawTools;
    const int w = local.right;
    // Three equal columns inside a margin of 3 pixels. For w = 186, c is 60, x2 is 63 and x3 is
    // 123.
    const int x1 = 3, c = (w - 6) / 3, x2 = c + 3, x3 = 2 * (w - 6) / 3 + 3;
    t.TextOutFmt(&dc, x1, top, Scheme(kRoleText), "%s", SideTitle(side));
    t.TextOutRight(&dc, x2, top, Scheme(kRoleText), c, "%s", ColumnTitle(2));
    t.TextOutRight(&dc, x3, top, Scheme(kRoleText), c, "%s", ColumnTitle(3));
    t.DrawDotLine(&dc, 0, top + 16, w, top + 16, Scheme(kRankFrameRole), 2);
    // The heading and its dotted line use 18 pixels. A height of 120 leaves 102, which is six
    // rows; above ten rows the cap holds, because each side owns ten records.
    const int rows = std::min(10, (height - 18) / kRankRowHeight);
    int y = top + 18;
    for (int k = 0; k < rows; ++k) {
        const int i = side * 10 + k;
        const STOCKRECORD* listed = Listed(RecordCode(i));
        // An unlisted record leaves no gap, since y moves on only after a drawn row. Its rectangle
        // stays empty, and the following names keep their own record index although they stand one
        // row higher.
        if (listed == nullptr) continue;
        const CSize name = t.TextOutWords(
            &dc, x1, y, Scheme(IsSelfSelectStock(listed) ? kRankOwnNameRole : kRankNameRole), "%s", listed->name);
        m_names[i] = RECT{x1, y, x1 + name.cx, y + 15};
        DrawValues(dc, i, *listed, y, x2, x3, c);
        y += kRankRowHeight;
    }
}

// --- The three rankings ------------------------------------------------------------------------------

CScancelUnit::CScancelUnit(const UNITINIT* init) : CRankListUnit(init) {}

// The answer goes into a shared table, not into the panel. RecordCode and DrawValues read that
// table again at each paint or click, so nothing here may assume its contents stay the same
// between them.
void CScancelUnit::ParseRanking(CHostCodec& codec, const HostAnswer& answer)
{
    codec.ParseCancelRank(answer, &SharedCancelRankTable());
}

int CScancelUnit::SendRanking(CHostCodec& codec, const RequestTag& tag)
{
    return codec.RequestCancelRank(tag, m_market, m_second);
}

std::string CScancelUnit::RecordCode(int i) const { return RankCode(SharedCancelRankTable().records[i].code); }

// Volume goes to column 2 and the order price to column 3. The texts are kept in m_values as
// drawn, where index 0 stands for column 2 and index 1 for column 3.
void CScancelUnit::DrawValues(CDC& dc, int i, const STOCKRECORD& listed, int y, int x2, int x3, int c)
{
    const CancelRankRecord& r = SharedCancelRankTable().records[i];
    const float volume = r.volume, price = r.price, prevClose = listed.prevClose;
    m_values[i][0] = RankLotsText(volume, listed.unit);
    g_DrawTools.TextOutRight(&dc, x2, y, Scheme(kRoleVolume), c, "%s", m_values[i][0].c_str());
    // In the listed stock's own decimals: a fund's order price keeps its third digit.
    char text[100];
    FormatDrawNumber(price, listed.decimals, 0, text, sizeof text);
    m_values[i][1] = text;
    // The colour comes from comparing the order price with the listed stock's previous close, not
    // with its current price.
    g_DrawTools.DrawRightText(&dc, x3, y, g_DrawTools.PriceColor(price, prevClose), c, text);
}

CTcancelUnit::CTcancelUnit(const UNITINIT* init) : CRankListUnit(init) {}

void CTcancelUnit::ParseRanking(CHostCodec& codec, const HostAnswer& answer)
{
    codec.ParseTotalCancelRank(answer, &SharedCancelTotalTable());
}

int CTcancelUnit::SendRanking(CHostCodec& codec, const RequestTag& tag)
{
    return codec.RequestTotalCancelRank(tag, m_market, m_second);
}

std::string CTcancelUnit::RecordCode(int i) const { return RankCode(SharedCancelTotalTable().records[i].code); }

// This ranking has one value, drawn in column 3. The text of column 2 stays empty, as DrawRanking
// cleared it, which matches its empty column title.
void CTcancelUnit::DrawValues(CDC& dc, int i, const STOCKRECORD& listed, int y, int, int x3, int c)
{
    const float volume = SharedCancelTotalTable().records[i].volume;
    m_values[i][1] = RankLotsText(volume, listed.unit);
    g_DrawTools.TextOutRight(&dc, x3, y, Scheme(kRoleVolume), c, "%s", m_values[i][1].c_str());
}

CWtrankUnit::CWtrankUnit(const UNITINIT* init) : CRankListUnit(init) {}

void CWtrankUnit::ParseRanking(CHostCodec& codec, const HostAnswer& answer)
{
    codec.ParseOrderRank(answer, &SharedOrderRankTable());
}

int CWtrankUnit::SendRanking(CHostCodec& codec, const RequestTag& tag)
{
    return codec.RequestOrderRank(tag, m_market, m_second);
}

std::string CWtrankUnit::RecordCode(int i) const { return RankCode(SharedOrderRankTable().records[i].code); }

// Both quantities are converted with the listed stock's own unit, so the two columns of a row can
// be compared directly.
void CWtrankUnit::DrawValues(CDC& dc, int i, const STOCKRECORD& listed, int y, int x2, int x3, int c)
{
    const OrderRankRecord& r = SharedOrderRankTable().records[i];
    const float orders = r.orderVolume, trades = r.tradeVolume;
    m_values[i][0] = RankLotsText(orders, listed.unit);
    m_values[i][1] = RankLotsText(trades, listed.unit);
    g_DrawTools.TextOutRight(&dc, x2, y, Scheme(kRoleVolume), c, "%s", m_values[i][0].c_str());
    g_DrawTools.TextOutRight(&dc, x3, y, Scheme(kRoleVolume), c, "%s", m_values[i][1].c_str());
}

// --- The industry ranking ----------------------------------------------------------------------------

CHycjUnit::CHycjUnit(const UNITINIT* init) : CRankListUnit(init) {}

// One answer fills the industries and the stocks of each together. That is why selecting another
// industry needs a repaint but no new request.
void CHycjUnit::ParseRanking(CHostCodec& codec, const HostAnswer& answer)
{
    IndustryRankTable& table = SharedIndustryRankTable();
    codec.ParseIndustryTurnover(answer, &table.lead, table.industries, table.stocks);
}

int CHycjUnit::SendRanking(CHostCodec& codec, const RequestTag& tag)
{
    return codec.RequestIndustryTurnover(tag, m_market);
}

// The index runs over the stocks of the ten industries in groups of five, 0 to 49, unlike the 0 to
// 19 of the other rankings.
std::string CHycjUnit::RecordCode(int record) const { return RankCode(SharedIndustryRankTable().stocks[record].code); }

// The base class's m_names stay empty in this panel, so its hit test would find nothing; both sets
// of rectangles drawn here are tested instead.
bool CHycjUnit::OverName(POINT p) const
{
    for (const RECT& r : m_industryRects)
        if (InRect(r, p)) return true;
    for (const RECT& r : m_stockRects)
        if (InRect(r, p)) return true;
    return false;
}

bool CHycjUnit::OnNameClick(POINT p)
{
    for (int i = 0; i < 10; ++i) {
        if (InRect(m_industryRects[i], p)) {
            m_selected = i;
            Repaint(false);
            return true;
        }
    }
    for (int j = 0; j < 5; ++j) {
        if (InRect(m_stockRects[j], p)) {
            // The stock table holds five entries for each industry, so with industry 3 selected
            // the row j = 2 is record 3 * 5 + 2 = 17.
            OpenStock(RecordCode(m_selected * 5 + j));
            return true;
        }
    }
    return false;
}

// The boundary is measured from the bottom edge instead of the middle. At a height of 293 it lies
// at 189, where the dividing line is drawn.
int CHycjUnit::SideModeAfterClick(POINT p) const { return NextSideMode(m_mode, p.y < local.bottom - 104); }

void CHycjUnit::DrawRanking(CDC& dc)
{
    for (RECT& r : m_industryRects) r = RECT{0, 0, 0, 0};
    for (RECT& r : m_stockRects) r = RECT{0, 0, 0, 0};
    const int h = local.bottom;
    // The industries take their part first and the stocks get what remains. DrawStocks needs 34
    // pixels, so with both parts on show the stocks appear only from a height of 189 + 34 = 223.
    const int d = std::min(h, kIndustryPartHeight);
    if (m_mode == 1) {
        DrawIndustries(dc, 2, h);
    } else if (m_mode == 2) {
        DrawStocks(dc, 2, h);
    } else {
        DrawIndustries(dc, 2, d);
        DrawLine(&dc, 0, d, local.right, d);
        DrawStocks(dc, d + 2, h - d);
    }
}

void CHycjUnit::DrawIndustries(CDC& dc, int top, int height)
{
    if (height < 34) return;
    CDrawTools& t = g_DrawTools;
    const int w = local.right;
    const int x1 = 3, c = (w - 6) / 3, x3 = 2 * (w - 6) / 3 + 3;
    t.TextOutFmt(&dc, x1, top, Scheme(kRoleText), "%s", "行业成交额排名");
    t.TextOutRight(&dc, x3, top, Scheme(kRoleText), c, "%s", "成交额");
    t.DrawDotLine(&dc, 0, top + 16, w, top + 16, Scheme(kRankFrameRole), 2);
    const IndustryRankTable& table = SharedIndustryRankTable();
    const int rows = std::min(10, (height - 18) / kRankRowHeight);
    for (int i = 0; i < rows; ++i) {
        const int y = top + 18 + i * kRankRowHeight;
        const IndustryRankRecord& r = table.industries[i];
        // The row position comes from i, so an empty entry leaves a blank row here, whereas
        // DrawStocks closes such gaps.
        if (r.code[0] == '\0') continue;
        const std::string name = GetIndustryName(r.code);
        const CSize size = t.TextOutFmt(&dc, x1, y, Scheme(kRoleText), "%s", name.c_str());
        m_industryRects[i] = RECT{x1, y, x1 + size.cx, y + 15};
        const float amount = r.amount;
        t.TextOutRight(&dc, x3, y, Scheme(kRoleText), c, "%s", FormatValueUnitsOrDash(amount));
    }
}

void CHycjUnit::DrawStocks(CDC& dc, int top, int height)
{
    if (height < 34) return;
    CDrawTools& t = g_DrawTools;
    const int w = local.right;
    const int x1 = 3, c = (w - 6) / 3, x3 = 2 * (w - 6) / 3 + 3;
    const IndustryRankTable& table = SharedIndustryRankTable();
    // There is no heading in this part, so the whole height goes to rows: 60 pixels hold three of
    // them.
    const int rows = std::min(5, height / kRankRowHeight);
    int row = 0;
    // Two counters are needed: j walks the industry's five records and row counts those drawn.
    // When a record is not listed, the next one takes its place on screen.
    for (int j = 0; j < 5 && row < rows; ++j) {
        const int i = m_selected * 5 + j;
        const STOCKRECORD* listed = Listed(RecordCode(i));
        if (listed == nullptr) continue;
        const int y = top + row * kRankRowHeight;
        const CSize name = t.TextOutWords(
            &dc, x1, y, Scheme(IsSelfSelectStock(listed) ? kRankOwnNameRole : kRankNameRole), "%s", listed->name);
        // Stored under j, not row, because OnNameClick turns this index back into a record number.
        m_stockRects[j] = RECT{x1, y, x1 + name.cx, y + 15};
        const float amount = table.stocks[i].amount;
        t.TextOutRight(&dc, x3, y, Scheme(kRoleText), c, "%s", FormatValueUnitsOrDash(amount));
        ++row;
    }
}

}  // namespace units::panels
