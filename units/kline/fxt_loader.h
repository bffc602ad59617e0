// CFxtLoader: the K-line chart's loading of its bars. Offline it reads the whole local history at once;
// online it grows the history backwards from the newest bar one batch at a time: it asks the next older
// batch (served at once by the codec from local files, or asked of the host) and merges the host's answer
// in front of the bars held. After every load the unit prepares the bars (the adjustment, the rise-fall
// merge, the markers, the calculation). It keeps what only loading needs: the count of the trailing empty
// bars dropped from the batches, which the offsets of the next asks add.
//
// The unit (CFxtUnit) owns one; the bars and their buffers are the chart model's (CFxtChart); what needs
// the unit's stock, the host and its links, the load flags or the preparation goes back to the unit
// through IFxtLoaderHost.
#pragma once

#include <cstdint>

#include "base/optional_ref.h"
#include "core/records.h"
#include "units/kline/logic/fxt_chart.h"

class CHostCodec;
class CStockDataMgr;
struct HostAnswer;

namespace units {

// What the loader needs of the unit that owns it.
class IFxtLoaderHost {
public:
    // The quote host is online (with a codec), and its codec.
    virtual bool LoaderOnline() const = 0;
    virtual OptionalRef<CHostCodec> LoaderCodec() const = 0;
    virtual CStockDataMgr& LoaderStockData() = 0;
    // The unit's stock record (null none); the stock is an extended-market one; the unit's quote copy.
    virtual STOCKRECORD* LoaderRecord() const = 0;
    virtual bool LoaderExtended() const = 0;
    virtual QUOTERECORD* LoaderQuote() = 0;
    // A new request id of the host, and the answer type of the unit's request of a kind (FxtRequestKind).
    virtual uint16_t LoaderRequestId() = 0;
    virtual uint16_t LoaderAnswerType(int kind) const = 0;
    // Before every load: the automatic overlays refreshed, the rise-fall merge undone, the host told, the
    // published cursor state cleared when it is the unit's.
    virtual void BeforeLoad() = 0;
    // A fresh load (offline, or online before the first batch): the unit's view of the bars starts over.
    virtual void StartFreshLoad() = 0;
    // The diary entries read again (the assist pages following the chart).
    virtual void RereadLoadDiary() = 0;
    // After the first batch: the stock's information-mine titles.
    virtual void AskLoadMineTitles() = 0;
    // After every load: the bars prepared (adjustment, rise-fall merge, markers, overlays, calculation).
    virtual void PrepareLoaded() = 0;
    // The load flags: the bars are loaded; a batch is awaited; the history is complete.
    virtual bool LoadLoaded() const = 0;
    virtual void SetLoadLoaded(bool loaded) = 0;
    virtual void SetLoadWaiting(bool waiting) = 0;
    virtual bool LoadExhausted() const = 0;
    virtual void SetLoadExhausted(bool exhausted) = 0;

protected:
    ~IFxtLoaderHost() = default;
};

class CFxtLoader {
public:
    CFxtLoader(CFxtChart& chart, IFxtLoaderHost& host) : m_chart(chart), m_host(host) {}
    CFxtLoader(const CFxtLoader&) = delete;
    CFxtLoader& operator=(const CFxtLoader&) = delete;

    // 0 when nothing was loaded because the history is complete; 1 otherwise. answer: take the bars
    // (online the answer being delivered, offline the local history); otherwise start a load.
    int ReadData(bool answer, const HostAnswer* hostAnswer);
    // The trailing empty bars dropped from the batches so far.
    int DroppedBars() const { return m_droppedBars; }

private:
    // Every instance sized for `bars` (the chart adds its reserve) and the unadjusted copy made anew, zeroed.
    void EnsureBuffers(int bars);
    // The host's answer merged in front of the bars held.
    void TakeAnswer(const HostAnswer* hostAnswer);
    // The whole local history read at once.
    void ReadLocal();
    // Asks the next older batch.
    void SendBarRequest();

    CFxtChart& m_chart;
    IFxtLoaderHost& m_host;
    int m_droppedBars = 0;
};

}  // namespace units
