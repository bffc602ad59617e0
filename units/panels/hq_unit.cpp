// CHqUnit, the quote panel (units/panels/hq_unit.h): its construction, the quote's request, answer and
// re-read with the figures, the push test, the replay of the intraday chart's minute, the mouse and the
// related stocks here; its painters live in
//   hq_unit_draw.cpp  the standard, bar-book and large layouts, the index and extended-market panels
#include "units/panels/hq_unit.h"

#include <cstring>
#include <vector>

#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/sessions.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "net/logic/request_id.h"
#include "units/panels/panel_inputs.h"
#include "units/panels/logic/panel_rows.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

constexpr UINT kMainRelatedDialog = 6042;  // to the main frame: the instrument rating dialog
constexpr UINT kCmdExRights = 33687;       // "权息资料"
constexpr UINT kCmdBuyerSeats = 23285;     // "买家券商席位"
constexpr UINT kCmdBigOrders = 23284;      // "主力大单/筹码分布"
constexpr int kHqMenu = 455;
constexpr int kHqMenuPlace = 15;

}  // namespace

CHqUnit::CHqUnit(const UNITINIT* init, int variant) : CPanelUnit(init), m_variant(variant) {}

// Refreshes the quote from the stock table alone; nothing is sent to the host.
void CHqUnit::ReadQuote()
{
    if (record == nullptr) return;
    if (isExtended)
        GetExtQuote(Stocks(), record, &m_quote, &m_dsExt);
    else
        Stocks().GetStockQuote(record, &m_quote, &m_quoteExt, &m_dsExt);
}

// Reads the stock table first, then lays a host answer over it or sends a request, and last
// derives the figures. While a request is under way the panel therefore already has the table's
// values to show.
void CHqUnit::RequestQuote(bool fromAnswer, bool maySend, const HostAnswer* answer)
{
    if (record == nullptr) return;
    ReadQuote();
    CStockDataMgr& stocks = Stocks();
    if (isIndex) {
        // Has to precede ComputeFigures below, which hands m_totals on to the index figures.
        const AppState& state = host->Session().State();
        m_totals = CalcMarketTotals(stocks, IndexMarketSelector(*record), state.capital.hongKongRate,
                                    state.capital.dollarRate);
    }
    OptionalRef<CHostCodec> codec = host->Codec();
    if (fromAnswer) {
        if (codec && answer != nullptr) {
            if (isExtended) {
                STOCKKEY key = {};
                codec->ParseExtQuote(*answer, &m_quote, &m_dsExt, &key);
            } else {
                TakeQuoteAnswer(*answer, &m_quote, &m_quoteExt);
            }
        }
    } else if (!Online()) {
        ReadQuote();
    } else if (maySend) {
        RequestTag tag = {};
        // The tag's number comes back as the kind in OnAnswer, so the two must agree: 2 for
        // extended markets, 0 for the rest.
        if (TakeRequestTag(isExtended ? 2 : 0, &tag)) {
            if (isExtended)
                codec->RequestExtQuote(tag, record);
            else
                AskQuote(tag);
        }
    }
    ComputeFigures();
    m_gradeCount = stocks.GetStockGrades(record->code, m_grades, 100);
    // A negative result becomes zero, since the click handler and the loop in NextRelated take
    // these counts as sizes.
    if (m_gradeCount < 0) m_gradeCount = 0;
    m_relatedCount = stocks.GetRelatedStocks(record, m_related, 100);
    if (m_relatedCount < 0) m_relatedCount = 0;
}

// Derives the index or the stock figures from m_quote; an extended instrument has neither. Read or
// parse the quote before calling.
void CHqUnit::ComputeFigures()
{
    if (record == nullptr || isExtended) return;
    FigureInputs in;
    in.replay = m_replay != 0;
    in.tradeMinutes = GetTradeMinutesNow(sessions);
    if (isIndex) {
        ReadMarketQuotes(Stocks(), m_marketQuotes);
        in.marketQuotes = m_marketQuotes;
        in.totals = m_totals;
        // Empties the set that does not apply, here and in the stock branch, so no figures of the
        // other sort remain.
        std::memset(&m_figures, 0, sizeof m_figures);
        ComputeIndexFigures(*record, m_quote, in, &m_index);
        return;
    }
    FillCoreInputs(Stocks(), *record, m_quote, &in);
    std::memset(&m_index, 0, sizeof m_index);
    ComputeStockFigures(*record, m_quote, in, &m_figures);
}

// An index panel also shows figures drawn from three market indices, so a push for one of those
// must refresh it too.
bool CHqUnit::PushMatches(int pushed) const
{
    if (pushed == OwnStockIndex()) return true;
    if (!isIndex || record == nullptr) return false;
    const int first = FirstMarketIndexSlot(*record);
    for (int k = first; k < first + 3; ++k) {
        const uint16_t i = Stocks().FindStockIndex(kMarketIndexCodes[k]);
        // An index missing from the table yields NO_STOCK, which must not be compared as if it
        // were a real position.
        if (i != NO_STOCK && i == pushed) return true;
    }
    return false;
}

// Kind 0 runs the full RequestQuote path. Kind 2 just parses the extended quote, as ComputeFigures
// has nothing to work out for it.
void CHqUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    if (record == nullptr) return;
    if (kind == 0) {
        m_answerArrived = 1;
        RequestQuote(true, true, &answer);
    } else if (kind == 2) {
        m_answerArrived = 1;
        if (OptionalRef<CHostCodec> codec = host->Codec()) {
            STOCKKEY key = {};
            codec->ParseExtQuote(answer, &m_quote, &m_dsExt, &key);
        }
    }
    Repaint(false);
}

void CHqUnit::OnStockPushed(int pushed)
{
    if (record != nullptr && PushMatches(pushed)) RereadQuote();
}

// Lighter than RequestQuote: the market totals, grades and related stocks stay as last loaded.
void CHqUnit::RereadQuote()
{
    if (record == nullptr) return;
    ReadQuote();
    ComputeFigures();
    Repaint(false);
}

int CHqUnit::RequestData(bool askHost)
{
    if (record == nullptr) return 0;
    m_answerArrived = 0;
    RequestQuote(false, askHost, nullptr);
    return 1;
}

int CHqUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The mouse handlers below use record without testing it and depend on this check.
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT: return OnPaintMessage([this](CDC& dc) { Draw(dc); });
    case WM_MOUSEMOVE: OnMouseMove(UnitPoint(lParam)); return 1;
    case WM_LBUTTONDOWN: OnClick(UnitPoint(lParam)); return 1;
    case WM_RBUTTONUP: OnContextMenu(lParam); return 1;
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

// Switching on just sets the flag, and ReplayToMinute does the drawing; switching off repaints at
// once.
bool CHqUnit::SetFollow(bool on)
{
    if (record == nullptr) return false;
    m_replay = on ? 1 : 0;
    if (m_replay == 0) Repaint(true);
    return true;
}

bool CHqUnit::Following() const { return record != nullptr && m_replay != 0; }

void CHqUnit::ReplayToMinute(int minute)
{
    if (record == nullptr) return;
    // The flag must be set before ComputeFigures, which passes it on as in.replay.
    if (m_replay == 0) SetFollow(true);
    m_replayMinute = static_cast<short>(minute);
    ComputeFigures();
    Repaint(false);
}

namespace {

bool PlainStock(int isExtended, int isIndex, int isWarrant, int isDebt)
{
    return !isExtended && !isIndex && !isWarrant && !isDebt;
}

}  // namespace

// The hand marks the same zones that OnClick acts on, so change both together. In a panel 300 high
// the bottom strip covers y from 251 to 299.
void CHqUnit::OnMouseMove(POINT p)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    const int height = local.bottom;
    if (PlainStock(isExtended, isIndex, isWarrant, isDebt) && flag == 0) {
        if (p.y > height - 50 && p.y < height) ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    } else if (isExtended && record->klass == 2 && m_options.welmora) {
        // Two stacked zones; y 126 itself belongs to neither.
        if ((p.y >= 36 && p.y < 126) || (p.y > 126 && p.y < 216)) ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    }
}

// Tests the zones in order and stops at the first that applies: the bottom strip, the two blocks
// of an extended instrument, then the marks in the top 20 pixels.
void CHqUnit::OnClick(POINT p)
{
    const int height = local.bottom;
    if (PlainStock(isExtended, isIndex, isWarrant, isDebt) && flag == 0 && p.y > height - 50 && p.y < height) {
        ::SendMessageA(host->MainWindow(), WM_COMMAND, kCmdExRights, 0);
        return;
    }
    if (isExtended && record->klass == 2 && m_options.welmora) {
        if (p.y >= 36 && p.y < 126) {
            ::SendMessageA(host->HostWindow(), WM_COMMAND, kCmdBuyerSeats, 0);
            return;
        }
        if (p.y > 126 && p.y < 216) {
            ::SendMessageA(host->HostWindow(), WM_COMMAND, kCmdBigOrders, 0);
            return;
        }
    }
    if (p.y < 20) {
        // The related mark sits at x 3 to 19 for an extended instrument and at 23 to 34 otherwise.
        const bool related = isExtended ? (p.x > 2 && p.x < 20) : (p.x > 22 && p.x < 35);
        if (related) {
            OptionalRef<IUnitShell> shell = host->Shell();
            if (m_relatedCount > 0 && shell) shell->ShowRelatedStocks(stock);
            // A click on the mark ends here even with no related stocks, so it does not fall
            // through to the rating test.
            return;
        }
        if (p.x < 22 && m_gradeCount > 0)
            ::PostMessageA(host->MainWindow(), kMainRelatedDialog, static_cast<WPARAM>(stock), 0);
    }
}

void CHqUnit::OnContextMenu(LPARAM lParam)
{
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kHqMenu));
    if (menu == nullptr) return;
    HMENU sub = ::GetSubMenu(menu, kHqMenuPlace);
    // The casts to short keep the sign, as coordinates can be negative on a screen left of or
    // above the main one.
    POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ClientToScreen(host->HostWindow(), &p);
    Repaint(false);
    // The chosen command goes to the main window, not to this panel. The submenu is freed together
    // with its parent.
    if (sub != nullptr) ::TrackPopupMenu(sub, TPM_RIGHTBUTTON, p.x, p.y, 0, host->MainWindow(), nullptr);
    ::DestroyMenu(menu);
}

void CHqUnit::ShowNextRelated()
{
    if (record != nullptr) NextRelated();
}

// Passes the related codes and the current one to the free function of the same name, which picks
// the next; the lambda looks up the candidates.
void CHqUnit::NextRelated()
{
    std::vector<RelatedCode> codes;
    for (int k = 0; k < m_relatedCount; ++k) codes.push_back(RelatedCode{m_related[k].market, m_related[k].code});
    CStockDataMgr& stocks = Stocks();
    // The qualifier is needed because the member function hides the free one.
    const RelatedResult r = panels::NextRelated(codes, record != nullptr ? record->code : "",
                                                [&stocks](const char* code, int market) -> const STOCKRECORD* {
                                                    // Market numbers from 2 up are found through the
                                                    // extended-market lookup, 0 and 1 through the
                                                    // ordinary one.
                                                    if (market >= 2) return FindExtStock(stocks, market, code);
                                                    return stocks.GetStockByCode(code, market);
                                                });
    if (r.step == RelatedStep::NoRelated) {
        ShowMessageBox(host->HostWindow(), "无关联品种或关联品种没有行情", MBX_INFORMATION);
        return;
    }
    OptionalRef<IUnitShell> shell = host->Shell();
    // An outcome that is neither NoRelated nor Found changes nothing and shows no message.
    if (r.step == RelatedStep::Found && shell) shell->ShowStockInView(*r.stock);
}

}  // namespace units::panels
