// Condition formulas of the conditional alerts through the formula engine (cond_alert_formula.h).
#include "app/cond_alert_formula.h"

#include <windows.h>

#include <cmath>
#include <cstring>

#include "libs/ZCalc/calc_interface.h"

namespace {

// The engine's period code of a period index in display order ("1分钟" first); -1 outside 0-11.
int EnginePeriodCode(int periodIndex)
{
    static const int kCodes[12] = {7, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    return periodIndex >= 0 && periodIndex < 12 ? kCodes[periodIndex] : -1;
}

// A condition holds on a value that is there and whose magnitude exceeds 0.1.
bool HoldsCondition(float value) { return !IsCalcNoData(value) && std::fabs(value) > 0.1f; }

// The slot's values become the formula's parameters 1-6 for the period (the record is the engine's).
void WriteSlotParams(tag_INDEXINFO& record, int periodCode, const float (&values)[6])
{
    if (periodCode < 0 || periodCode >= CALC_PERIOD_COUNT) return;
    for (int p = 0; p < 6 && p < record.paramCount && p < CALC_MAX_PARAMS; ++p)
        record.params[p].value[periodCode] = values[p];
}

// The engine's output line, freed with the engine's own allocator.
class OutputLine {
public:
    explicit OutputLine(CalcInterface& calc) : m_calc(calc) {}
    ~OutputLine() { Free(); }
    OutputLine(const OutputLine&) = delete;
    OutputLine& operator=(const OutputLine&) = delete;
    float* Renew(int count)
    {
        Free();
        m_data = m_calc.Allocfloat(static_cast<uint16_t>(count > 65535 ? 65535 : count));
        return m_data;
    }

private:
    void Free()
    {
        if (m_data) m_calc.Freefloat(m_data);
        m_data = nullptr;
    }
    CalcInterface& m_calc;
    float* m_data = nullptr;
};

bool NewBarSince(int lastMinute, const CondAlertClock& clock, int periodCode)
{
    return GetBarCountAt(clock.nowMinute, periodCode, clock.sessions, 1) !=
           GetBarCountAt(lastMinute, periodCode, clock.sessions, 1);
}

}  // namespace

void CheckFormulaAlerts(CondAlertMonitor& monitor, CalcInterface& calc, AlertCondSlot (&slots)[kAlertCondSlots],
                        const STOCKRECORD& stock, int stockIndex, const QUOTERECORD& quote, const PriceAlert& alert,
                        const CondAlertClock& clock, std::vector<int>& raised)
{
    OutputLine output(calc);
    int loadedPeriod = -1;
    int barCount = 0;
    for (int i = 0; i < kAlertCondSlots; ++i) {
        CondFormulaSlot slot = NamedCondSlot(slots[i]);
        if (slot.number < 0 || !slot.enabled) continue;
        const tag_INDEXINFO* named = calc.GetIndexInfo(1, slot.name);
        if (!named) {
            slot.number = -1;
            slot.periodIndex = 5;
            slots[i] = StoredCondSlot(slot);
            continue;
        }
        slot.number = named->number;
        slots[i] = StoredCondSlot(slot);
        const int periodCode = EnginePeriodCode(slot.periodIndex);
        if (periodCode < 0) continue;
        const bool newBar = !IsIntradayPeriod(slot.periodIndex) ||
                            NewBarSince(monitor.LastEvaluatedMinute(i, stockIndex), clock, periodCode);
        if (!monitor.IsCondAlertDue(i, stockIndex, quote, clock.nowMinute, newBar)) continue;
        if (periodCode != loadedPeriod) {
            barCount = calc.InputDataInfo(stock.code, stock.market, periodCode, -1, 1, 0);
            loadedPeriod = periodCode;
        }
        if (barCount <= 0) continue;
        float* line = output.Renew(barCount);
        tag_INDEXINFO* record = calc.GetIndexInfo(1, slot.number);
        if (!record || !line) break;
        float params[6];  // the slot is packed: its values are copied out before use
        std::memcpy(params, slot.params, sizeof params);
        WriteSlotParams(*record, periodCode, params);
        float* outputs[CALC_MAX_LINES] = {line};
        if (calc.Calc(1, slot.number, outputs) != -1 && HoldsCondition(line[barCount - 1])) {
            const int sub =
                monitor.RaiseCondAlert(stockIndex, quote, COND_FORMULA_BASE + slot.number, alert, clock.now);
            if (sub >= 0) raised.push_back(sub);
        }
    }
    monitor.StoreQuote(stockIndex, quote);
}
