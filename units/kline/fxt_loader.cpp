// CFxtLoader, the K-line chart's loading of its bars (units/kline/fxt_loader.h): all its members are here.
#include "units/kline/fxt_loader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/caches.h"
#include "core/stock_table.h"
#include "net/host_connection.h"
#include "net/logic/host_codec.h"
#include "net/logic/request_id.h"
#include "units/kline/fxt_unit.h"
#include "units/kline/logic/fxt_load_rules.h"

namespace units {

namespace {

// Spare room on top of the bars a load needs: with 500 held and a batch of 300, SendBarRequest
// sizes the buffers for 1400.
constexpr int kSpareBars = 600;

}  // namespace

// The unadjusted copy loses its old contents here, so a caller that still needs the held bars
// moves them out first, as SendBarRequest does. A negative count gives an empty copy. Pointers to
// the main bars are taken again after this call, since the resize may move them.
void CFxtLoader::EnsureBuffers(int bars)
{
    m_chart.ResizeInstances(bars);
    m_chart.m_unadjusted.assign(static_cast<size_t>(std::max(bars, 0)), BARRECORD());
}

// Online a batch takes two calls: one without answer sends the request, and a later one with
// answer merges what the host sent. Offline a call with answer reads the local history, and one
// without it only resets and prepares.
int CFxtLoader::ReadData(bool answer, const HostAnswer* hostAnswer)
{
    CFxtChart& c = m_chart;
    m_host.BeforeLoad();
    const bool online = m_host.LoaderOnline();
    // Offline each call starts over, because ReadLocal reads everything again. Online the reset is
    // repeated until the loaded flag is up; after that the held bars must survive, since older
    // ones are merged in front of them.
    if (!online || !m_host.LoadLoaded()) {
        c.m_barCount = 0;
        c.m_visibleCount = 0;
        c.m_firstVisible = 0;
        c.m_lastVisible = 0;
        // Cleared before the test below, which would otherwise end a fresh load at once.
        m_host.SetLoadExhausted(false);
        m_droppedBars = 0;
        m_host.StartFreshLoad();
        c.m_selectedBar = -1;
    }
    if (m_host.LoadExhausted()) return 0;
    m_host.RereadLoadDiary();

    if (answer && online)
        TakeAnswer(hostAnswer);
    else if (answer)
        ReadLocal();
    else if (online)
        SendBarRequest();
    // The number dropped is not asked for here: offline no further batch is requested, so no
    // offset depends on it.
    if (!online) c.m_barCount = DropTrailingEmptyBars(c.MainBars(), c.m_barCount, nullptr);
    m_host.PrepareLoaded();
    return 1;
}

void CFxtLoader::TakeAnswer(const HostAnswer* hostAnswer)
{
    CFxtChart& c = m_chart;
    OptionalRef<CHostCodec> link = m_host.LoaderCodec();
    // Nothing can be merged, but the wait still has to end; the bars already held stay as they
    // are.
    if (hostAnswer == nullptr || c.MainBars() == nullptr || !link) {
        m_host.SetLoadWaiting(false);
        return;
    }
    CHostCodec& codec = *link;
    STOCKRECORD* record = m_host.LoaderRecord();
    const bool extended = m_host.LoaderExtended();
    // The merge is given both buffers with one capacity, so the smaller of the two sets the limit.
    const int capacity = std::min(c.m_main->room, static_cast<int>(c.m_unadjusted.size()));
    // The offset counts dropped bars too, because the source served them although they are no
    // longer held: 298 held and 2 dropped give 300.
    const int start = c.m_barCount + m_droppedBars;
    const BarMerge merged =
        MergeOlderBars(units::HeldBars{c.m_main->bars, c.m_unadjusted.data(), capacity}, c.m_barCount, c.m_batchSize,
                       [&](BARRECORD* out, int room) {
                           return extended ? codec.ParseExtBars(*hostAnswer, record, out, room, c.m_period, 0)
                                           : codec.ParseBars(*hostAnswer, record, out, room, c.m_period, start);
                       });
    if (merged.exhausted) m_host.SetLoadExhausted(true);
    // The first answer: the stock's information-mine titles are asked for.
    if (merged.held <= c.m_batchSize) m_host.AskLoadMineTitles();
    // Older bars go in front of those held: the cursor and the selection stay on their bars.
    if (c.m_barCount > 0 && merged.added > 0) {
        // With 300 bars added in front, the bar at index 10 is now at 310. A selection of -1 means
        // none and must not be shifted into a real index.
        c.m_cursorBar += merged.added;
        if (c.m_selectedBar >= 0) c.m_selectedBar += merged.added;
    }
    int dropped = 0;
    c.m_barCount = DropTrailingEmptyBars(c.m_main->bars, merged.held, &dropped);
    // Added up over the batches, since both request and answer offsets need the total.
    m_droppedBars += dropped;
    m_host.SetLoadWaiting(false);
}

void CFxtLoader::ReadLocal()
{
    CFxtChart& c = m_chart;
    CStockDataMgr& table = m_host.LoaderStockData();
    STOCKRECORD* record = m_host.LoaderRecord();
    const int units = GetPeriodUnits(c.m_period);
    // Without a stock record the load still completes, with zero bars and the loaded flag up.
    const int load = record != nullptr ? table.GetLocalBarCount(record, c.m_period, units) : 0;
    EnsureBuffers(load + kSpareBars);
    int n = 0;
    if (record != nullptr && c.MainBars() != nullptr) {
        void* scratch = nullptr;
        // One bar more than the local count is allowed for, within the room of the buffer: a count
        // of 500 asks for at most 501.
        n = table.ReadBars(record, c.m_main->bars, std::min(load + 1, c.m_main->room), c.m_period, m_host.LoaderQuote(),
                           &scratch, units);
        // A negative result becomes 0, and the upper limit keeps the copy below inside the
        // unadjusted buffer.
        n = std::max(0, std::min(n, static_cast<int>(c.m_unadjusted.size())));
        std::memcpy(c.m_unadjusted.data(), c.m_main->bars, static_cast<size_t>(n) * sizeof(BARRECORD));
    }
    m_host.SetLoadLoaded(true);
    c.m_barCount = n;
}

// The held bars wait at the batch offset of both buffers while the codec may serve the batch at once into
// the front; otherwise they go back to the front until the answer comes.
void CFxtLoader::SendBarRequest()
{
    CFxtChart& c = m_chart;
    // Raised before the request and left up only when it was sent and nothing was served at once;
    // each other way out lowers it again.
    m_host.SetLoadWaiting(true);
    const int held = c.m_barCount;
    const int batch = c.m_batchSize;
    std::vector<BARRECORD> aside;
    // EnsureBuffers wipes the unadjusted copy, so the held bars are taken out first. Both buffers
    // are then refilled from them, which also puts unadjusted prices back into the main bars.
    aside.swap(c.m_unadjusted);
    EnsureBuffers(held + batch + kSpareBars);
    BARRECORD* bars = c.m_main != nullptr ? c.m_main->bars : nullptr;
    OptionalRef<CHostCodec> codec = m_host.LoaderCodec();
    STOCKRECORD* record = m_host.LoaderRecord();
    if (bars == nullptr || !codec || record == nullptr) {
        m_host.SetLoadWaiting(false);
        m_host.SetLoadExhausted(true);
        return;
    }
    const bool moved = !aside.empty() && held > 0;
    if (moved) {
        // With 500 held and a batch of 300, the held bars go to 300..799 and leave 0..299 free for
        // the older ones.
        std::memcpy(c.m_unadjusted.data() + batch, aside.data(), static_cast<size_t>(held) * sizeof(BARRECORD));
        std::memcpy(bars + batch, aside.data(), static_cast<size_t>(held) * sizeof(BARRECORD));
    }
    aside.clear();

    const uint16_t tag = m_host.LoaderRequestId();
    const int units = GetPeriodUnits(c.m_period);
    const bool extended = m_host.LoaderExtended();
    if (c.m_multi) {
        const int kind = extended ? FXT_EXT_QUOTE : FXT_QUOTE;
        const RequestTag quoteTag{tag, m_host.LoaderAnswerType(kind), 1};
        if (extended)
            codec->RequestExtQuote(quoteTag, record);
        else
            codec->RequestQuote(quoteTag, record);
    }
    const int start = held + m_droppedBars;
    // Stays -1 unless RequestBars sets it. The extended request has no such output, so its bars
    // are always awaited as an answer.
    int served = -1;
    bool sent = false;
    if (extended) {
        const RequestTag t{tag, m_host.LoaderAnswerType(held > 0 ? FXT_EXT_BARS_OLDER : FXT_EXT_BARS_FIRST), 1};
        // The two requests report success differently: 0 here, 1 for RequestBars below.
        sent = codec->RequestExtBars(t, record, static_cast<uint16_t>(c.m_period), static_cast<uint16_t>(units), start,
                                     static_cast<uint16_t>(batch)) == 0;
    } else {
        const RequestTag t{tag, m_host.LoaderAnswerType(held > 0 ? FXT_BARS_OLDER : FXT_BARS_FIRST), 1};
        sent = codec->RequestBars(t, record, start, batch, c.m_period, units, bars, &served) == 1;
    }
    if (sent && served >= 0) {
        // Served at once (no bars at all too): merged as an answer is.
        const int n = std::min(served, batch);
        // A short batch means there is nothing older. The gap is closed by moving the held bars
        // down: batch 300, 120 served and 500 held gives 620 bars in a row. The ranges can
        // overlap, hence memmove.
        if (n < batch) {
            std::memmove(bars + n, bars + batch, static_cast<size_t>(held) * sizeof(BARRECORD));
            std::memmove(c.m_unadjusted.data() + n, c.m_unadjusted.data() + batch,
                         static_cast<size_t>(held) * sizeof(BARRECORD));
            m_host.SetLoadExhausted(true);
        }
        if (held + n <= batch) m_host.AskLoadMineTitles();
        // The codec was given only the main buffer, so the new front is copied to the unadjusted
        // one as well.
        std::memcpy(c.m_unadjusted.data(), bars, static_cast<size_t>(n) * sizeof(BARRECORD));
        // Without this flag the next ReadData would take the load for a fresh one and drop the
        // bars.
        m_host.SetLoadLoaded(true);
        c.m_zoomCount = c.m_zoomCount != 0 ? held + n + kEmptyRightSlots : c.m_initialZoomCount + 2;
        int dropped = 0;
        c.m_barCount = DropTrailingEmptyBars(bars, held + n, &dropped);
        m_droppedBars += dropped;
        m_host.SetLoadWaiting(false);
        return;
    }
    // While the answer is awaited the bars must be at 0..held-1 again, where the chart indexes
    // them and where TakeAnswer expects them.
    if (moved) {
        std::memmove(bars, bars + batch, static_cast<size_t>(held) * sizeof(BARRECORD));
        std::memmove(c.m_unadjusted.data(), c.m_unadjusted.data() + batch,
                     static_cast<size_t>(held) * sizeof(BARRECORD));
    }
    if (!sent) {
        // The request did not go: no answer will come, so nothing waits and the history ends here. The load
        // is over with what is held, so the keys that change the period go on working.
        m_host.SetLoadExhausted(true);
        m_host.SetLoadWaiting(false);
        m_host.SetLoadLoaded(true);
    }
}

}  // namespace units
