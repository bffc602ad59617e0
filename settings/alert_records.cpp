// The named views of the stored alert records (see alert_records.h).
#include "settings/alert_records.h"

PriceAlert NamedPriceAlert(const PriceAlertRecord& stored)
{
    PriceAlert a = RecordAs<PriceAlert>(stored);
    a.code[sizeof a.code - 1] = '\0';
    return a;
}

CondFormulaSlot NamedCondSlot(const AlertCondSlot& stored)
{
    CondFormulaSlot s = RecordAs<CondFormulaSlot>(stored);
    s.name[sizeof s.name - 1] = '\0';
    return s;
}

AlertCondSlot StoredCondSlot(const CondFormulaSlot& slot) { return RecordAs<AlertCondSlot>(slot); }
