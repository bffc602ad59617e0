// The statistics panel: limit prices, market values and the host's CDP reference points of a stock,
// the market's capital and values for an index, the extended quote fields of a warrant-like instrument.
#include "units/panels/cdp_unit.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/number_format.h"
#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "net/logic/request_id.h"
#include "ui/draw_tools.h"
#include "units/panels/panel_inputs.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

// The CDP block of the stock record (the host's answer to the statistics request).
enum { kCdp, kNh, kNl, kAh, kAl };
// One field stands for the whole block: Load skips the request when it is filled, and DrawStandard
// shows the block's values only then.
bool HasCdpBlock(const STOCKRECORD& s) { return s.stats[kAh] > kPresent; }
// The fields lie in the order balance, stop, target, while DrawStandard puts the target above the
// stop.
float Balance(const STOCKRECORD& s) { return s.reportFields[0]; }
float Stop(const STOCKRECORD& s) { return s.reportFields[1]; }    // +72
float Target(const STOCKRECORD& s) { return s.reportFields[2]; }  // +76

}  // namespace

CCdpUnit::CCdpUnit(const UNITINIT* init) : CPanelUnit(init) {}

// Reads the quote first, because the limit prices are derived from its previous close. Parsing an
// answer and sending a request exclude each other: with parse set, request is not looked at.
void CCdpUnit::Load(bool parse, bool request, const HostAnswer* answer)
{
    CStockDataMgr& stocks = Stocks();
    if (isExtended)
        GetExtQuote(stocks, record, &m_quote, &m_dsExt);
    else
        stocks.GetStockQuote(record, &m_quote, nullptr, &m_dsExt);
    if (isIndex) {
        const AppState& state = host->Session().State();
        // The totals cover the unit's own market, except that the isCsi300 case passes 2 instead.
        m_totals =
            CalcMarketTotals(stocks, isCsi300 ? 2 : market, state.capital.hongKongRate, state.capital.dollarRate);
    }
    // The limits need only the record and the quote: offline too.
    m_limitUp = GetLimitPrice(record, m_quote.prevClose, 1);
    m_limitDown = GetLimitPrice(record, m_quote.prevClose, 0);
    if (!Online()) return;
    OptionalRef<CHostCodec> codec = host->Codec();
    if (parse) {
        // The answer is parsed into the stock record itself, which is where the drawing reads it
        // and why a filled record needs no second request.
        if (codec && answer != nullptr) codec->ParseStockStats(*answer, record);
    } else if (request && !isIndex && !HasCdpBlock(*record)) {
        RequestTag tag = {};
        // Without a tag nothing is sent, and m_requests counts only what was sent.
        if (TakeRequestTag(0, &tag)) {
            codec->RequestStockStats(tag, record);
            ++m_requests;
        }
    }
}

void CCdpUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    if (record == nullptr) return;
    if (kind == 0) {
        // Set before loading, and from then on pushed quotes are taken. Answers of another kind
        // only cause a repaint.
        m_answerArrived = 1;
        Load(true, false, &answer);
    }
    Repaint(false);
}

void CCdpUnit::OnStockPushed(int pushed)
{
    if (record != nullptr && pushed == OwnStockIndex()) RereadQuote();
}

// Pushes are ignored until an answer of kind 0 has come since the last RequestData. Only the quote
// is read again; the limit prices and the market totals stay as the last Load left them.
void CCdpUnit::RereadQuote()
{
    if (record == nullptr || !m_answerArrived) return;
    if (isExtended)
        GetExtQuote(Stocks(), record, &m_quote, &m_dsExt);
    else
        Stocks().GetStockQuote(record, &m_quote, nullptr, &m_dsExt);
    Repaint(false);
}

int CCdpUnit::RequestData(bool askHost)
{
    if (record == nullptr) return 0;
    // Starts a new round before loading, so quotes pushed meanwhile wait for the new answer. With
    // askHost false only the local data are read.
    m_answerArrived = 0;
    Load(false, askHost, nullptr);
    return 1;
}

int CCdpUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT: return OnPaintMessage([this](CDC& dc) { Draw(dc); });
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

// An extended instrument of another class goes to DrawStandard, which returns at once for it, so
// its panel stays without figures.
void CCdpUnit::Draw(CDC& dc)
{
    if (record->klass == 2 && isExtended)
        DrawExtended(dc);
    else
        DrawStandard(dc);
}

// Draws from top to bottom and returns at the first section the height cannot hold, so a low panel
// loses its lower rows instead of cutting through them.
void CCdpUnit::DrawStandard(CDC& dc)
{
    const int height = local.bottom, width = local.right;
    if (height <= 19 || width <= 79 || isExtended) return;
    CDrawTools& t = g_DrawTools;
    const int W = m_options.fixedWidth;
    // Values fill the right half with a margin of 3 pixels on both sides: a width of 200 gives x
    // 103 and 94 pixels.
    const int bx = W / 2 + 3, bw = W / 2 - 6;
    const COLORREF text = Scheme(9), value = Scheme(18);
    const float pc = m_quote.prevClose;
    // Without a previous close or a value the number is left out and the label stands alone.
    auto price = [&](int y, float v) {
        if (pc > kPresent && v > kPresent) t.DrawPrice(&dc, bx, y, v, pc, decimals, bw, 0);
    };
    t.TextOutFmt(&dc, 3, 3, text, "%s", "涨停价");
    price(3, m_limitUp);
    if (height <= 40) return;
    t.TextOutFmt(&dc, 3, 22, text, "%s", "跌停价");
    price(22, m_limitDown);
    if (height <= 61) return;
    DrawLine(&dc, 0, 41, width, 41);
    // An index ends here with the four market sums, so the reference points below are for stocks
    // only.
    if (isIndex) {
        t.TextOutFmt(&dc, 3, 43, text, "%s", "总股本 ");
        t.DrawRightText(&dc, bx, 43, value, bw, FormatWanAmount(static_cast<uint32_t>(m_totals.totalCapital)));
        t.TextOutFmt(&dc, 3, 62, text, "%s", "总流通盘 ");
        t.DrawRightText(&dc, bx, 62, value, bw, FormatWanAmount(static_cast<uint32_t>(m_totals.circCapital)));
        t.TextOutFmt(&dc, 3, 81, text, "%s", "总市值 ");
        t.DrawRightText(&dc, bx, 81, value, bw, FormatValueUnitsOrDash(m_totals.totalValue));
        t.TextOutFmt(&dc, 3, 100, text, "%s", "流通市值 ");
        t.DrawRightText(&dc, bx, 100, value, bw, FormatValueUnitsOrDash(m_totals.circValue));
        return;
    }
    // Before the first trade the previous close of the record stands in, so the market values are
    // not zero.
    const float last = m_quote.last >= kPresent ? m_quote.last : record->prevClose;
    t.TextOutFmt(&dc, 3, 43, text, "%s", "总市值 ");
    // The factor 10000 scales the stored share counts: 5000 at a price of 10 gives 500,000,000.
    t.DrawRightText(&dc, bx, 43, value, bw,
                    FormatAmount((record->base[BF_ZGB] - record->base[BF_HG]) * last * 10000.0f));
    t.TextOutFmt(&dc, 3, 62, text, "%s", "流通市值 ");
    t.DrawRightText(&dc, bx, 62, value, bw, FormatAmount(record->LTAG * last * 10000.0f));
    if (height <= 101) return;
    DrawLine(&dc, 0, 81, width, 81);
    const bool block = HasCdpBlock(*record);
    struct Row {
        int y, limit;
        const char* label;
        float v;
    } rows[] = {
        {83, 101, "ＡＨ", record->stats[kAh]},     {102, 120, "ＮＨ", record->stats[kNh]},
        {121, 139, "ＣＤＰ", record->stats[kCdp]}, {140, 158, "ＮＬ", record->stats[kNl]},
        {159, 177, "ＡＬ", record->stats[kAl]},
    };
    // Each limit is the row's y plus 18. The return leaves the whole method, so the lines below
    // are dropped too. Labels appear even while the block is still missing.
    for (const Row& r : rows) {
        if (height <= r.limit) return;
        t.TextOutFmt(&dc, 3, r.y, text, "%s", r.label);
        if (block) price(r.y, r.v);
    }
    if (height <= 199) return;
    DrawLine(&dc, 0, 178, width, 178);
    // Only the wording of the two labels depends on this flag; the fields they show stay the same.
    const bool longSide = record->reportByte != 0;
    t.TextOutFmt(&dc, 3, 181, text, "%s", "多空平衡");
    if (block) price(181, Balance(*record));
    if (height <= 218) return;
    t.TextOutFmt(&dc, 3, 200, text, "%s", longSide ? "多头获利" : "空头回补");
    if (block) price(200, Target(*record));
    if (height <= 237) return;
    t.TextOutFmt(&dc, 3, 219, text, "%s", longSide ? "多头止损" : "空头止损");
    if (block) price(219, Stop(*record));
}

void CCdpUnit::DrawExtended(CDC& dc)
{
    if (local.bottom < 20 || (record->market < 31 || record->market > 33)) return;
    // The three text buffers must live until DrawValueRows has run, because the entries keep only
    // pointers to them.
    char spread[40];
    std::snprintf(spread, sizeof spread, "%.3f/%.3f", m_dsExt.spreadPrice[0], m_dsExt.spreadPrice[1]);
    char marketValue[40];
    std::snprintf(marketValue, sizeof marketValue, "%s", FormatValueUnitsOrDash(m_dsExt.value12.marketValue));
    char expiry[sizeof m_dsExt.expiry + 1] = {};
    std::memcpy(expiry, m_dsExt.expiry, sizeof m_dsExt.expiry);
    std::vector<ValueRowEntry> rows;
    // Adds two entries per line, the label and the value that ends the row. The label is cut to
    // its field, and the zeroed entry keeps it terminated. Kind 8 goes with a text, the other
    // kinds used here with a number.
    auto pair = [&](const char* label, int kind, float v, const char* s) {
        ValueRowEntry l = {};
        std::strncpy(l.label, label, sizeof l.label - 1);
        l.kind = 12;
        rows.push_back(l);
        ValueRowEntry e = {};
        e.kind = static_cast<uint8_t>(kind);
        e.rowEnd = 1;
        e.value = v;
        e.text = s;
        rows.push_back(e);
    };
    const auto& f = m_dsExt.value32.figures;
    pair("买卖差价", 8, 0, spread);
    pair("参考价", 5, m_dsExt.referencePrice, nullptr);
    pair("参考量", 5, m_dsExt.referenceVolume, nullptr);
    pair("市值", 8, 0, marketValue);
    pair("收益率", 5, m_dsExt.yield, nullptr);
    pair("市盈", 5, m_dsExt.value4, nullptr);
    pair("溢价", 2, f[0], nullptr);
    pair("贡杆比率", 5, f[1], nullptr);
    pair("行使价", 5, f[2], nullptr);
    pair("换购比率", 5, f[3], nullptr);
    pair("到期日", 8, 0, expiry);
    // The count is that of entries, not of lines: eleven pairs make 22.
    DrawValueRows(&dc, local.right, local.bottom, 1, static_cast<int>(rows.size()), rows.data(),
                  static_cast<int16_t>(decimals), m_quote.prevClose, 18, 18);
}

}  // namespace units::panels
