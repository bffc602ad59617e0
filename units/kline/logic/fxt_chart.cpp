// CFxtChart: construction, the default panes, the process-wide values the K-line units share, and the
// unit's bars handed to the instances.
#include "units/kline/logic/fxt_chart.h"

#include <algorithm>
#include <cstring>

#include "settings/user_settings.h"

namespace units {

namespace {

// Sets a chart up and gives it its bars. The constructor takes the pane proportions from a cache
// shared by the process or builds default ones; SetupDefaultPanes has to run later, because it
// needs the hooks, and puts new instances into the pane slots. LoadMainBars copies a bar series
// into the head instance, and RebuildCalcBars converts the calculation bars for the formula
// engine, with m_recalc left set to ask for a calculation. The axis width is a plain global
// without a lock, so a chart that sets it changes it for every other chart as well.
int g_valueAxisWidth = kValueAxisWidth;
float g_paneTableCache[kPaneTableSize] = {};

BARRECORD MakeEmptyPattern()
{
    BARRECORD bar;
    // Every byte is filled because IsEmptyBar compares whole records with memcmp: a slot counts as
    // empty only when all its bytes match.
    std::memset(&bar, 0x7A, sizeof bar);
    return bar;
}

}  // namespace

int PeriodSlotOf(int period)
{
    // Indexed by period code: one-minute bars have code 7 but come first, at position 0, and day
    // bars, code 4, take position 5. A code outside 0-11 also gives 5.
    static const int kSlots[12] = {1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11};
    return period >= 0 && period < 12 ? kSlots[period] : 5;
}

bool IsDayTypePeriod(int period)
{
    return period == CHART_DAY || period == CHART_WEEK || period == CHART_MONTH || period == CHART_DAYN ||
           period == CHART_QUARTER || period == CHART_YEAR;
}

int ChartValueAxisWidth() { return g_valueAxisWidth; }
void SetChartValueAxisWidth(int width) { g_valueAxisWidth = width; }

const BARRECORD& EmptyBarPattern()
{
    static const BARRECORD pattern = MakeEmptyPattern();
    return pattern;
}

bool IsEmptyBar(const BARRECORD& bar) { return std::memcmp(&bar, &EmptyBarPattern(), sizeof bar) == 0; }

int ChartBatchSize(int netCondition)
{
    if (netCondition < 0 || netCondition > 3) netCondition = 1;
    return (netCondition + 1) * 130;
}

void DefaultPaneTable(float (&table)[kPaneTableSize])
{
    for (int n = 1; n <= kChartPaneRecords; ++n) {
        // For three panes the row starts at 3 and holds 0.6, 0.8 and 1.0. Each entry is the bottom
        // edge of a pane as a share of the chart height, so the last one has to be 1.
        const int row = n * (n - 1) / 2;
        for (int k = 0; k < n; ++k) table[row + k] = static_cast<float>(k + 3) / static_cast<float>(n + 2);
    }
}

float (&PaneTableCache())[kPaneTableSize] { return g_paneTableCache; }

bool InstanceHasOutputs(const INDEXINSTANCE& instance)
{
    if (HoldsBars(instance.kind)) return instance.bars != nullptr;
    for (float* output : instance.outputs)
        if (!output) return false;
    return true;
}

CFxtChart::CFxtChart(UserIniSettings& user, int batchSize, bool multi)
    : m_user(user), m_batchSize(batchSize > 0 ? batchSize : ChartBatchSize(1)), m_multi(multi)
{
    EmptyBarPattern();
    m_axisMode = multi ? AXIS_NORMAL : user.mainAxis;
    LoadPaneTable();
    // The first float is the single-pane row, 1.0 in the default table and 0 in a cache nobody has
    // stored to. The negated test also replaces a table that starts with NaN.
    if (!(m_paneTable[0] >= 0.0001f)) DefaultPaneTable(m_paneTable);
    if (multi) {
        SetChartValueAxisWidth(kMultiValueAxisWidth);
        // Entries 1 and 2 are the two-pane row: the upper pane gets 75% of the height, the lower
        // one the rest. Only this chart's copy changes here; the cache changes through
        // StorePaneTable.
        m_paneTable[1] = 0.75f;
        m_paneTable[2] = 1.0f;
    }
}

CFxtChart::~CFxtChart()
{
    // The destructor calls no hook: the output arrays go back to the engine while the unit still lives,
    // through FreeInstances in the unit's own destructor. Whatever is left here holds no engine array.
    INDEXINSTANCE* p = m_main;
    while (p) {
        INDEXINSTANCE* next = p->next;
        delete[] p->bars;
        delete p;
        p = next;
    }
    m_main = nullptr;
}

void CFxtChart::SetChartStock(int stockIndex, STOCKRECORD* record)
{
    m_stock = stockIndex;
    m_record = record;
    m_market = record ? record->market : 0;
}

int CFxtChart::InstanceCount() const
{
    int n = 0;
    for (const INDEXINSTANCE* p = m_main; p; p = p->next) ++n;
    return n;
}

const tag_INDEXINFO* CFxtChart::FormulaOf(const INDEXINSTANCE& instance)
{
    return IsFormulaKind(instance.kind) ? Formulas().GetIndexInfo(instance.kind, instance.formula) : nullptr;
}

STOCKRECORD* CFxtChart::RecordOfInstance(const INDEXINSTANCE& instance)
{
    if (instance.stock == -1 || instance.stock == m_stock) return m_record;
    return StockRecordOf(instance.stock);
}

void CFxtChart::SetupDefaultPanes()
{
    UserIniSettings& user = m_user;
    // Skipping a null instance or a full pane keeps the used slots dense from 0 to count - 1,
    // which the loops over a pane rely on.
    auto place = [this](int pane, INDEXINSTANCE* instance) {
        ChartPane& p = m_panes[pane];
        if (!instance || p.count >= kPaneSlots) return;
        p.slots[p.count++] = instance;
    };
    if (m_multi) {
        m_paneCount = 2;
        place(0, AddIndex(KIND_BARS, -1, -1));
        if (user.drawMainZb) place(0, AddIndexByName(KIND_INDICATOR, user.firstChartZb, -1));
        place(1, AddIndexByName(KIND_INDICATOR, "VOL", -1));
    } else {
        int panes = std::min(std::max(user.zbWinNum, 1), kChartMaxPanes);
        m_paneCount = panes;
        place(0, AddIndex(KIND_BARS, -1, -1));
        if (user.drawMainZb) {
            // The fallback name is written into the settings object itself, so other readers of
            // those settings see it too.
            if (!user.firstChartZb[0]) std::strcpy(user.firstChartZb, "MA2");
            place(0, AddIndexByName(KIND_INDICATOR, user.firstChartZb, -1));
        }
        place(0, AddIndex(KIND_GBBQ, 0, -1));
        place(0, AddIndex(KIND_GGBW, 0, -1));
        place(0, AddIndex(KIND_FC, 0, -1));
        place(0, AddIndex(KIND_THUNDER, 0, -1));
        for (int i = 1; i < panes; ++i) {
            const char* name = i - 1 < kFavUseZbCount ? user.favUseZb[i - 1] : "";
            INDEXINSTANCE* instance =
                i == 1 ? AddIndexForStock(KIND_INDICATOR, name, nullptr, 0) : AddIndexByName(KIND_INDICATOR, name, -1);
            if (!instance) instance = AddIndexForStock(KIND_INDICATOR, "KDJ", nullptr, 0);
            place(i, instance);  // a pane that got nothing counts nothing
        }
    }
    m_prevPaneCount = m_paneCount;
    m_currentPane = m_secondPane = m_paneCount - 1;
    m_layoutStale = 1;
}

void CFxtChart::LoadPaneTable() { std::memcpy(m_paneTable, PaneTableCache(), sizeof m_paneTable); }

void CFxtChart::StorePaneTable() { std::memcpy(PaneTableCache(), m_paneTable, sizeof m_paneTable); }

void CFxtChart::LoadMainBars(const BARRECORD* bars, int count)
{
    count = std::max(count, 0);
    // The buffers must be sized before the copy. Resizing can also move the main buffer, so
    // m_calcSource is taken from MainBars() only afterwards.
    ResizeInstances(count);
    if (m_main && m_main->bars && count > 0)
        std::memcpy(m_main->bars, bars, sizeof(BARRECORD) * static_cast<size_t>(count));
    m_barCount = count;
    m_calcSource = MainBars();
    RebuildCalcBars();
    m_recalc = 1;
}

bool CFxtChart::RebuildCalcBars()
{
    // The buffer is reset before the checks, so even after a false return it holds m_barCount
    // default entries and no values of an earlier stock.
    m_calcBars.assign(static_cast<size_t>(std::max(m_barCount, 0)), CALCBAR());
    if (!m_record || m_barCount <= 0 || !m_calcSource) return false;
    return ConvertBars(*m_record, m_period, m_calcSource, m_calcBars.data(), m_barCount);
}

}  // namespace units
