// The K-line unit's loading: when it loads (asked, deferred behind a parked page refresh, the host's answers,
// older batches), and the same preparation after every load: the adjustment, the rise-fall merge, the
// engine's bars, the bars elapsed today, the markers, the overlaid series and the calculation. The reads, the
// batch requests and the merge of the answers are its CFxtLoader's (fxt_loader.cpp); the unit's side of that
// loader is at the end.
#include "units/kline/fxt_unit.h"

#include <algorithm>
#include <cstring>

#include "core/caches.h"
#include "core/capital_table.h"
#include "core/stock_class.h"
#include "core/market_session.h"
#include "core/sessions.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/logic/request_id.h"
#include "settings/user_settings.h"
#include "units/kline/logic/fxt_load_rules.h"
#include "units/unit_messages.h"

namespace units {

namespace {

constexpr int kMaxCapitalEvents = 500;
constexpr int kMaxFormerNames = 100;

int TodayFromClock()
{
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}

// The last index of [from, to) where the month-day word falls below the bar before; -1 when none.
int LastYearBoundary(const BARRECORD* bars, int from, int to)
{
    int boundary = -1;
    for (int i = from + 1; i < to; ++i)
        if (bars[i].time.monthDay < bars[i - 1].time.monthDay) boundary = i;
    return boundary;
}

int FormerNameDate(const FORMERNAMERECORD& r)
{
    int32_t date = 0;
    std::memcpy(&date, reinterpret_cast<const uint8_t*>(&r) + 17, sizeof date);
    return date;
}

}  // namespace

int AdjustHeldBars(CStockDataMgr& table, const STOCKRECORD* stock, BARRECORD* bars, int count, int mode, int period)
{
    CCapitalTable* capital = table.GetCapitalTable();
    if (capital == nullptr || stock == nullptr || bars == nullptr || count <= 0 || IsIndexStock(stock) ||
        (!IsForwardMode(mode) && !IsBackwardMode(mode)) || capital->LoadGbbq() < 0)
        return count;
    if (IsDayTypePeriod(period)) {
        capital->AdjustDayBars(stock, bars, 0, count - 1, count, mode, period);
        return count;
    }
    // Intraday bars carry no year: the newest year runs from the last boundary, the one before it ahead.
    const int boundary = LastYearBoundary(bars, 0, count);
    if (boundary < 0) {
        capital->AdjustIntradayBars(stock, bars, 0, count - 1, count, mode, 0);
        return count;
    }
    capital->AdjustIntradayBars(stock, bars, boundary, count - 1, count, mode, 0);
    const int previous = LastYearBoundary(bars, 0, boundary);
    capital->AdjustIntradayBars(stock, bars, previous < 0 ? 0 : previous, boundary - 1, count, mode, 1);
    return count;
}

bool CFxtUnit::Online() const { return host != nullptr && host->Session().State().quoteHostOnline && Codec(); }

OptionalRef<CHostCodec> CFxtUnit::Codec() const { return host != nullptr ? host->Codec() : OptionalRef<CHostCodec>(); }

CSendQueue* CFxtUnit::QuoteQueue() const
{
    OptionalRef<CHostCodec> codec = Codec();
    return codec ? codec->Link().Queue(kQuoteHost) : nullptr;
}

bool CFxtUnit::PageRefreshParked() const
{
    CSendQueue* quotes = QuoteQueue();
    return quotes != nullptr && quotes->GetSlotState() == CSendQueue::SLOT_PARKED;
}

void CFxtUnit::Notify(int code, LPARAM value)
{
    if (host != nullptr && ::IsWindow(host->HostWindow()))
        ::SendMessageA(host->HostWindow(), UM_UNITNOTIFY, static_cast<WPARAM>(code), value);
}

int CFxtUnit::OnRequestData(bool askHost)
{
    if (record == nullptr) return 0;
    // While a page refresh of the quote table waits parked behind another, the chart does not load.
    if (PageRefreshParked()) {
        m_deferredLoad = askHost ? 0 : 1;
        return 0;
    }
    m_deferredLoad = -1;
    if (!Online()) {
        m_loaded = true;
        ReadData(true);
        m_layoutStale = 1;
        return 1;
    }
    m_waiting = true;
    m_exhausted = false;
    m_loaded = false;
    if (m_user.initKNum >= 5) m_visibleCount = std::min(m_user.initKNum, m_batchSize);
    if (m_visibleCount > 0)
        m_initialZoomCount = std::min(std::max(m_visibleCount + 1, m_user.initKNum >= 5 ? 5 : 45), m_batchSize);
    if (askHost) {
        if (CSendQueue* quotes = QuoteQueue()) quotes->ResetSlotState();
        m_zoomCount = 0;
        ReadData(false);
    } else {
        m_barCount = 0;
        m_zoomCount = m_initialZoomCount + kEmptyRightSlots;
        m_visibleCount = 0;
    }
    m_layoutStale = 1;
    return 1;
}

void CFxtUnit::OnBarAnswer(const HostAnswer& answer)
{
    if (!m_waiting && m_loaded) {
        // An answer nobody waits for on a loaded chart is a fresh load.
        m_waiting = true;
        m_exhausted = false;
        m_loaded = false;
        m_zoomCount = 0;
    }
    ReadData(true, &answer);
    m_loaded = true;
    m_waiting = false;
    m_zoomCount = m_zoomCount > 0 ? m_barCount + kEmptyRightSlots : m_initialZoomCount + 2;
    m_layoutStale = 1;
    RereadQuoteAndUpdate(false);
    Paint();
}

// The host's refresh tick: a load that came while the page refresh was parked is made now, once the slot has
// moved on (else a chart opened at that moment would never ask its bars).
void CFxtUnit::OnRefreshTick()
{
    if (m_deferredLoad < 0) return;
    if (PageRefreshParked()) return;
    OnRequestData(m_deferredLoad == 0);
    Paint();
}

bool CFxtUnit::RequestOlderBars()
{
    if (!Online() || m_exhausted || m_waiting || !m_loaded) return false;
    return ReadData(false) == 1 && m_waiting;
}

int CFxtUnit::EffectiveAdjustMode() const
{
    const int mode = host != nullptr ? host->Session().State().capital.adjustType : 0;
    return mode == 3 && m_user.partTQ ? 4 : mode;
}

int CFxtUnit::ReadData(bool answer, const HostAnswer* hostAnswer) { return m_loader.ReadData(answer, hostAnswer); }

void CFxtUnit::PrepareLoadedBars()
{
    m_lastVisible = std::max(m_barCount - 1, 0);
    RebuildAfterAdjust();

    if (host != nullptr && record != nullptr) {
        const AppState& state = host->Session().State();
        SessionTable sessions;
        GetSessionTable(market, &sessions);
        m_barsElapsed = GetBarCountNow(m_period, sessions, state.multiMinuteUnits);
        CStockDataMgr& table = host->Session().StockData();
        m_capitalEvents.assign(kMaxCapitalEvents, CAPITALEVENT());
        m_capitalEvents.resize(static_cast<size_t>(
            std::max(0, table.GetCapitalEvents(record, m_capitalEvents.data(), kMaxCapitalEvents))));
        m_formerNames.assign(kMaxFormerNames, FORMERNAMERECORD());
        m_formerNames.resize(
            static_cast<size_t>(std::max(0, table.GetFormerNames(record, m_formerNames.data(), kMaxFormerNames))));
    }
    FillMarkers();

    m_recalc = 1;
    FormatBarValues(m_barCount - 1);
    NotifyDataWindow();
    if (m_cursorBar > m_barCount - 1 || m_cursorBar < m_barCount - 1 - m_visibleCount)
        m_cursorBar = std::max(m_barCount - 1, 0);
    AlignOverlays();
    CalcIndexes();
    ApplyMineMarkers(false);
    if (!m_firstLoadDone) {
        RestoreSignals();
        m_firstLoadDone = true;
    }
    m_layoutStale = 1;
}

// The adjustment of the held bars from the unadjusted copy, the rise-fall merge, and the engine's bars.
void CFxtUnit::RebuildAfterAdjust()
{
    BARRECORD* bars = MainBars();
    const int mode = EffectiveAdjustMode();
    if (bars != nullptr && record != nullptr && mode > 0 && m_barCount > 0 &&
        static_cast<int>(m_unadjusted.size()) >= m_barCount) {
        std::memcpy(bars, m_unadjusted.data(), static_cast<size_t>(m_barCount) * sizeof(BARRECORD));
        AdjustHeldBars(host->Session().StockData(), record, bars, m_barCount, mode, m_period);
    }
    ApplyRiseFall();
    m_calcSource = MainBars();
    RebuildCalcBars();
}

void CFxtUnit::UndoRiseFall()
{
    if (m_unmerged.empty() || MainBars() == nullptr) return;
    const int n = std::min(static_cast<int>(m_unmerged.size()), m_main->room);
    std::memset(static_cast<void*>(m_main->bars), 0, static_cast<size_t>(m_barCount) * sizeof(BARRECORD));
    std::memcpy(m_main->bars, m_unmerged.data(), static_cast<size_t>(n) * sizeof(BARRECORD));
    m_barCount = n;
    std::swap(m_firstVisible, m_savedFirstVisible);
    std::swap(m_lastVisible, m_savedLastBar);
    m_unmerged.clear();
}

void CFxtUnit::ApplyRiseFall()
{
    if ((m_chartKind != 1 && m_chartKind != 2) || MainBars() == nullptr || m_barCount <= 0) return;
    m_unmerged.assign(m_main->bars, m_main->bars + m_barCount);
    std::swap(m_firstVisible, m_savedFirstVisible);
    std::swap(m_lastVisible, m_savedLastBar);
    m_barCount = MergeRiseFall(m_main->bars, m_barCount);
    if (m_lastVisible < 1 || m_lastVisible > m_barCount - 1) m_lastVisible = std::max(m_barCount - 1, 0);
}

void CFxtUnit::FillMarkers()
{
    const BARRECORD* bars = MainBars();
    const int dataDate = host != nullptr ? host->Session().State().dataDate : 0;
    const bool dayType = IsDayTypePeriod(m_period);
    const int today = TodayFromClock();
    std::vector<int> capitalDates, nameDates;
    // The records are packed: each date is copied out, never bound where it lies.
    for (const CAPITALEVENT& e : m_capitalEvents) capitalDates.push_back(static_cast<int>(e.date));
    for (const FORMERNAMERECORD& r : m_formerNames) nameDates.push_back(FormerNameDate(r));
    for (int i = 0; i < m_panes[0].count; ++i) {
        INDEXINSTANCE* in = m_panes[0].slots[i];
        if (in == nullptr || !InstanceHasOutputs(*in) || in->room < m_barCount) continue;
        const MarkerOutputs out{in->outputs[0], in->outputs[1]};
        if (in->kind == KIND_GBBQ) {
            if (dayType)
                MarkDayRecords(bars, m_barCount, capitalDates, out);
            else
                MarkIntradayCapital(bars, m_barCount, capitalDates, today, out);
        } else if (in->kind == KIND_FC && !nameDates.empty()) {
            if (dayType)
                MarkDayRecords(bars, m_barCount, nameDates, out);
            else
                MarkIntradayFormerNames(bars, m_barCount, nameDates, today, out);
        } else if (in->kind == KIND_GGBW) {
            MarkDiaryRecords(bars, m_barCount, m_diaryDates, dataDate, out);
        }
    }
}

// Overlaid instruments follow the main bars by date; the unit's own stock as an overlay shows nothing.
void CFxtUnit::AlignOverlays()
{
    if (host == nullptr || MainBars() == nullptr) return;
    CStockDataMgr& table = host->Session().StockData();
    const int mode = EffectiveAdjustMode();
    const int units = GetPeriodUnits(m_period);
    for (INDEXINSTANCE* in = m_main->next; in != nullptr; in = in->next) {
        if (in->kind != KIND_BARS || in->bars == nullptr || in->room < m_barCount) continue;
        STOCKRECORD* other = StockRecordOf(in->stock);
        if (other == nullptr || in->stock == stock) {
            for (int i = 0; i < m_barCount; ++i) in->bars[i] = EmptyBarPattern();
            continue;
        }
        const int count = table.GetLocalBarCount(other, m_period, units);
        std::vector<BARRECORD> theirs(static_cast<size_t>(count) + 1);
        QUOTERECORD quote = {};
        void* scratch = nullptr;  // the overlay read keeps the unit's bars-elapsed count as it is
        int n = table.ReadBars(other, theirs.data(), count + 1, m_period, &quote, &scratch, units);
        if (mode > 0 && n > 0) AdjustHeldBars(table, other, theirs.data(), n, mode, m_period);
        AlignOverlayBars(MainBars(), m_barCount, theirs.data(), n, EmptyBarPattern(), in->bars);
    }
}

// ----- IFxtLoaderHost: the loader's way back into the unit -----

bool CFxtUnit::LoaderOnline() const { return Online(); }

OptionalRef<CHostCodec> CFxtUnit::LoaderCodec() const { return Codec(); }

CStockDataMgr& CFxtUnit::LoaderStockData() { return host->Session().StockData(); }

STOCKRECORD* CFxtUnit::LoaderRecord() const { return record; }

bool CFxtUnit::LoaderExtended() const { return IsExtended(); }

QUOTERECORD* CFxtUnit::LoaderQuote() { return &m_quote; }

uint16_t CFxtUnit::LoaderRequestId() { return host->RequestIds().RequestId(); }

uint16_t CFxtUnit::LoaderAnswerType(int kind) const { return MakeUnitAnswerType(index, kind); }

void CFxtUnit::BeforeLoad()
{
    ApplyAutoOverlays(false);
    UndoRiseFall();
    Notify(5, 0);
    ClearCursorStateIfMine();
}

// The unit's decimals come from the stock's code when its stock is set (the decimals byte of a record the
// login's code tables made is 0).
void CFxtUnit::StartFreshLoad() { m_threeDecimals = decimals == 3; }

void CFxtUnit::RereadLoadDiary() { ReReadDiary(); }

void CFxtUnit::AskLoadMineTitles() { RequestMineTitles(); }

void CFxtUnit::PrepareLoaded() { PrepareLoadedBars(); }

bool CFxtUnit::LoadLoaded() const { return m_loaded; }

void CFxtUnit::SetLoadLoaded(bool loaded) { m_loaded = loaded; }

void CFxtUnit::SetLoadWaiting(bool waiting) { m_waiting = waiting; }

bool CFxtUnit::LoadExhausted() const { return m_exhausted; }

void CFxtUnit::SetLoadExhausted(bool exhausted) { m_exhausted = exhausted; }

}  // namespace units
