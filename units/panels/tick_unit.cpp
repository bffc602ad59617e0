/*
 * Fills a list of trades from three sources: a first page from a host answer or the tick cache,
 * older pages fetched on demand, and rows derived from pushed quotes by subtracting the totals
 * last seen. Load reads the quote and sets those totals, so it has to run before OnStockPushed can
 * form a row. SendOlderPage and OnOlderPage make the paging loop, held back by m_pending and
 * m_noMore; a text export drives the same loop through OlderPageTaken until its limit minute is
 * reached. m_changes grows with the rows' changes, which lets painting tell a kept picture from a
 * stale one.
 */
#include "units/panels/tick_unit.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/caches.h"
#include "core/host_clock.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/prices.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "net/logic/request_id.h"
#include "units/panels/logic/panel_figures.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

// Rows per requested page, except for the first live request of a stock that is not extended,
// which FirstTickCount sizes; also the most rows Load hands to the list.
constexpr int kTickPage = 180;
constexpr int kPushRoom = 200;
// A minute of the day, 06:00: rows at or before it do not count as having reached the export's
// limit.
constexpr int kExportFirstMinute = 360;

}  // namespace

// m_list works on this unit's m_rows and the base's m_paging, so what it loads or pushes is what
// the painters read; m_rows is declared before it and therefore exists by then.
CTickUnit::CTickUnit(const UNITINIT* init) : CPagedListUnit(init), m_list(m_rows, m_paging, kPushRoom) {}

// Decides how raw14 is packed and which columns are painted, so the push, the export and the
// painters must all ask here. A stock that is not extended is refused whatever its class.
bool CTickUnit::Futures() const
{
    if (record == nullptr || !isExtended) return false;
    const int m = record->market;
    return record->klass == 3 || (m >= 28 && m <= 30) || m == 47;
}

// Sets the totals the next pushed quote is compared with. An index is tracked by amount in whole
// hundreds, so 1234567 becomes 12345, and by price, since its price may move without new amount.
void CTickUnit::TakeBaseline()
{
    if (isIndex) {
        m_lastVolume = std::floor(m_quote.amount * 0.01);
        m_lastCount = 0;
        m_lastPrice = m_quote.last;
    } else {
        m_lastVolume = m_quote.volume;
        m_lastCount = static_cast<int32_t>(QuoteTradeCount(*record, m_quote));
    }
}

// Runs for the request and again for its answer; the quote is cleared and the rows reloaded each
// time. With neither an answer nor cached rows, n stays 0 and the list is loaded empty.
void CTickUnit::Load(bool answer, bool request, const HostAnswer* hostAnswer)
{
    OptionalRef<CHostCodec> codec = host->Codec();
    std::memset(&m_quote, 0, sizeof m_quote);
    ++m_changes;
    std::vector<TickRecord> buffer(kTickPage + kPushRoom);
    int n = 0;
    if (hisDate != 0) {
        if (answer) {
            int32_t prevClose = 0;
            if (codec && hostAnswer != nullptr)
                n = codec->ParseHistoryTicks(*hostAnswer, record, buffer.data(), kTickPage, &prevClose);
            // The answer gives the price in thousandths: 12340 becomes 12.34. A past day reads no
            // live quote, so this is the painters' one reference price.
            if (prevClose > 0) m_quote.prevClose = static_cast<float>(prevClose * 0.001);
        } else if (request) {
            RequestTag tag = {};
            if (TakeRequestTag(0, &tag) && codec->RequestHistoryTicks(tag, record, hisDate, 0, kTickPage) != 0)
                m_pending = true;
        }
    } else {
        if (isExtended)
            GetExtQuote(Stocks(), record, &m_quote, &m_dsExt);
        else
            Stocks().GetStockQuote(record, &m_quote, nullptr, &m_dsExt);
        if (answer) {
            if (codec && hostAnswer != nullptr)
                n = isExtended ? codec->ParseExtTicks(*hostAnswer, buffer.data(), kTickPage)
                               : codec->ParseTicks(*hostAnswer, record, buffer.data(), kTickPage, true);
        } else if (!Online()) {
            const int cached = ReadTickCache(record, buffer.data());
            if (cached > 0) n = cached;
        } else if (request) {
            RequestTag tag = {};
            if (isExtended) {
                if (TakeRequestTag(1, &tag) && codec->RequestExtTicks(tag, record, 0, kTickPage) != 0) m_pending = true;
            } else if (TakeRequestTag(0, &tag) &&
                       codec->RequestTicks(tag, record, 0, FirstTickCount(Big(), ScreenHeight(), flag), true) != 0) {
                m_pending = true;
            }
        }
        // Taken from the quote just read, on the answer too, so the first push afterwards counts
        // from this moment and not from the earlier request.
        TakeBaseline();
    }
    // ReadTickCache is not told the page size, so its count is cut here: 250 cached rows would
    // load as 180.
    m_list.Load(buffer.data(), std::min(n, kTickPage));
}

void CTickUnit::ShowRows(const TickRecord* rows, int n)
{
    ++m_changes;
    m_list.Load(rows, n);
}

// Asks for the page that starts after the rows held: with 180 loaded the offset is 180. The tag is
// taken last in the test, so a refused call uses none up. False means that nothing was sent.
bool CTickUnit::SendOlderPage()
{
    OptionalRef<CHostCodec> codec = host->Codec();
    RequestTag tag = {};
    if (!Online() || m_pending || m_noMore || !codec || !TakeRequestTag(hisDate != 0 ? 2 : 1, &tag)) return false;
    const int start = m_paging.loaded;
    int sent = 0;
    if (hisDate != 0)
        sent = codec->RequestHistoryTicks(tag, record, hisDate, start, kTickPage);
    else if (isExtended)
        sent = codec->RequestExtTicks(tag, record, start, kTickPage);
    else
        sent = codec->RequestTicks(tag, record, start, kTickPage, true);
    m_pending = sent != 0;
    return m_pending;
}

bool CTickUnit::OnOlderPage(int kind, const HostAnswer& answer)
{
    // Without a codec the page counts as empty: the list asks no further.
    OptionalRef<CHostCodec> codec = host->Codec();
    std::vector<TickRecord> page(kTickPage);
    int32_t prevClose = 0;
    int n = 0;
    if (codec && kind == 2)
        n = codec->ParseHistoryTicks(answer, record, page.data(), kTickPage, &prevClose);
    else if (codec)
        n = isExtended ? codec->ParseExtTicks(answer, page.data(), kTickPage)
                       : codec->ParseTicks(answer, record, page.data(), kTickPage, false);
    // A page that adds nothing ends the paging, which also lets a waiting export write what it
    // has. The previous close parsed with an older page is not used.
    if (!m_list.TakeOlder(page, n)) {
        m_noMore = true;
        return true;
    }
    ++m_changes;
    return true;
}

// Turns the growth of the day's totals since the last push into one row. Pushes before the first
// answer are ignored, as the answer reloads the rows and the baseline anyway.
void CTickUnit::OnStockPushed(int pushed)
{
    if (record == nullptr) return;
    if (hisDate != 0 || !Online() || m_rows.capacity() == 0 || !m_answerArrived || pushed != OwnStockIndex()) return;
    if (isExtended)
        GetExtQuote(Stocks(), record, &m_quote, &m_dsExt);
    else
        Stocks().GetStockQuote(record, &m_quote, nullptr, &m_dsExt);
    TickRecord row = {};
    if (isIndex) {
        const double amount = std::floor(m_quote.amount * 0.01);
        // An index gets a row when its price moved or its amount grew; other stocks need more
        // volume.
        if (std::fabs(m_quote.last - m_lastPrice) < 0.0001f && amount <= m_lastVolume) return;
        row.volume = static_cast<int32_t>(amount - m_lastVolume);
        m_lastVolume = amount;
        m_lastPrice = m_quote.last;
        row.count = 0;
        row.raw14 = 2;
    } else {
        if (m_quote.volume <= m_lastVolume) return;
        const int32_t count = static_cast<int32_t>(QuoteTradeCount(*record, m_quote));
        row.volume = static_cast<int32_t>(m_quote.volume - m_lastVolume);
        row.count = count - m_lastCount;
        m_lastVolume = m_quote.volume;
        m_lastCount = count;
        // For these funds count carries a value in thousandths, rounded, instead of a number of
        // trades: 1.234 is stored as 1234, which DrawRow scales back.
        if (isLowFund) row.count = static_cast<int32_t>(m_quote.value28 * 1000 + 0.5);
        if (Futures()) {
            const int32_t* v = m_dsExt.value32.futuresVolumes;
            const long long all = static_cast<long long>(v[0]) + v[1] + v[2] + v[3];
            const int share = all > 0 ? static_cast<int>((static_cast<long long>(v[1]) + v[3]) * 1000 / all) : 0;
            // Packs two figures into 16 bits: the low two bits of raw140 times 10000, plus a share
            // in thousandths. Volumes 100, 300, 200 and 400 give (300 + 400) * 1000 / 1000 = 700,
            // so code 1 is stored as 10700; the largest result, 31000, still fits.
            row.raw14 = static_cast<uint16_t>((m_quote.raw140 & 3) * 10000 + share);
        } else {
            row.raw14 = static_cast<uint16_t>(m_quote.raw140 & 3);
        }
    }
    row.time = static_cast<uint16_t>(isExtended ? GetExtMarketMinute(0) : GetMinuteOfDay(0));
    row.price = static_cast<int32_t>(PriceToInt(m_quote.last, record, 0));
    ++m_changes;
    if (!m_list.Push(row, m_replay != 0, PushedRowView::NewestIfAtEnd)) return;
    m_locateMinute = -1;
    Repaint(false);
}

bool CTickUnit::ShowMinute(int minute) { return m_list.ShowMinute(minute); }

void CTickUnit::ExportText(const char* path, int option, int limitMinute, ExportDone done)
{
    m_exportPath.assign(path != nullptr ? path : "", 0, 259);
    m_exportOption = option;
    m_exportLimit = limitMinute;
    m_exportDone = std::move(done);
    m_exporting = true;
    ContinueExport();
}

// Runs once at the start and again after each older page. The order of the final test matters: a
// page is requested only if the limit is not reached yet. With limit 570 a row of minute 569 ends
// the search, one of minute 571 does not.
void CTickUnit::ContinueExport()
{
    bool found = false;
    for (int i = m_paging.loaded - 1; i >= 0 && !found; --i)
        found = m_list.Minute(i) > kExportFirstMinute && m_list.Minute(i) <= m_exportLimit;
    // Once the rows reach the limit minute, or no older page can come, the rows held are written.
    if (found || m_noMore || !SendOlderPage()) WriteExport();
}

void CTickUnit::WriteExport()
{
    TickExportInput in;
    in.date = hisDate != 0 ? hisDate : host->Session().State().dataDate;
    in.name.assign(record->name, strnlen(record->name, sizeof record->name));
    in.code.assign(record->code, strnlen(record->code, sizeof record->code));
    in.sideLetters = !isIndex && !Futures();
    const STOCKRECORD* stock = record;
    in.price = [stock](int32_t v) { return static_cast<double>(ScalePrice(v, stock, 0)); };
    const std::string text = TickExportText(in, m_rows.data(), m_paging.loaded);
    bool written = false;
    if (FILE* f = std::fopen(m_exportPath.c_str(), "wb")) {
        written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // fclose comes first in the expression so that the file is closed even after a short
        // write; its result counts because buffered bytes may fail only then.
        written = std::fclose(f) == 0 && written;
    }
    if (!written) {
        std::string message = "文件创建错误!\n";
        message += std::strerror(errno);
        ShowMessageBox(host->HostWindow(), message.c_str(), MBX_EXCLAMATION);
    }
    // The callback is moved out and the export state cleared before the call, so the callback sees
    // Exporting() as false and can start another export.
    ExportDone done = std::move(m_exportDone);
    m_exporting = false;
    m_exportPath.clear();
    m_exportOption = 0;
    m_exportLimit = 0;
    m_exportDone = nullptr;
    if (done) done(written);
}

void CTickUnit::OlderPageTaken()
{
    if (m_exporting) ContinueExport();
}

int CTickUnit::RequestData(bool askHost)
{
    if (record == nullptr) return 0;
    Reload(askHost);
    return 1;
}

int CTickUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        const uint64_t key = PaintKey({m_changes, m_paging.loaded, m_paging.shown, m_paging.firstVisible,
                                       m_paging.lastVisible, m_paging.perPage, static_cast<int64_t>(m_rows.size()),
                                       static_cast<int64_t>(m_quote.prevClose * 100000)});
        // A big list lower than 20 pixels takes the other branch, where Draw paints no rows.
        if (Big() && local.bottom >= 20)
            PaintBig();
        else
            PaintPanelKept(&key, [this](CDC& dc) { Draw(dc); });
        return 1;
    }
    case WM_KEYDOWN: return ListKey(wParam, m_paging, Big(), [this] { SendOlderPage(); });
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

void CTickUnit::ReplayToMinute(int minute)
{
    if (record == nullptr) return;
    // Following is switched on before the first replay step, so that ReplayTo works on a list
    // already in replay.
    if (m_replay == 0) FollowRows(true);
    m_list.ReplayTo(minute);
    Repaint(false);
}

void CTickUnit::SyncMinute(int minute)
{
    if (record != nullptr && !Big()) Locate(minute);
}

}  // namespace units::panels
