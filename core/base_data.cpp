#include "core/base_data.h"

#include <windows.h>

#include <cerrno>
#include <cfloat>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/logic/app_state.h"
#include "core/message_box.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "base/text_helpers.h"
#include "libs/Dbf/dbf.h"

namespace {

const char* const kMsgOpenFailed = "打开base.dbf文件失败!";

// The figures from ZZC to WFPLY are stored in the table ten times larger than the record keeps them.
const char* const kWholeFigures[] = {"ZGB", "GJG", "FQRFRG", "FRG", "BG", "HG", "ZGG"};
const char* const kTenthFigures[] = {"ZZC",   "LDZC",  "GDZC",   "WXZC", "CQTZ", "LDFZ", "CQFZ",
                                     "ZBGJJ", "JZC",   "ZYSY",   "ZYLY", "QTLY", "YYLY", "TZSY",
                                     "BTSY",  "YYWSZ", "SNSYTZ", "LYZE", "SHLY", "JLY",  "WFPLY"};
static_assert(sizeof(kWholeFigures) / sizeof(kWholeFigures[0]) == BF_ZZC, "figures up to ZGG");
static_assert(BF_ZZC + sizeof(kTenthFigures) / sizeof(kTenthFigures[0]) == BF_TZMGJZ, "figures up to WFPLY");

// Decimal conversions of field texts, as the C library reads them but kept inside the record's
// ranges: a table from outside may hold any digits.
float ToFloat(const char* text)
{
    double v = strtod(text, nullptr);
    if (!(v == v)) return 0.0f;
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

long ToLong(const char* text, long lo, long hi)
{
    long v = strtol(text, nullptr, 10);
    return v < lo ? lo : (v > hi ? hi : v);
}

int32_t ToInt32(const char* text) { return static_cast<int32_t>(ToLong(text, INT32_MIN, INT32_MAX)); }

int16_t ToInt16(const char* text) { return static_cast<int16_t>(ToLong(text, INT16_MIN, INT16_MAX)); }

struct Row {
    DBFINFO& db;
    char text[DBF_FIELD_TEXT_SIZE];

    const char* Field(const char* name)
    {
        GetFieldStr(&db, name, text);
        return text;
    }
    // Fields a table may lack: null when it does.
    const char* Optional(const char* name) { return GetFieldStr2(&db, name, text) < 0 ? nullptr : text; }
};

void StoreRow(STOCKRECORD& s, Row& row)
{
    s.LTAG = ToFloat(row.Field("LTAG"));
    s.GXRQ = ToInt32(row.Field("GXRQ"));
    const char* text = row.Optional("SSDATE");
    s.SSDATE = text ? ToInt32(text) : 0;
    s.DY = ToInt16(row.Field("DY"));
    s.HY = ToInt16(row.Field("HY"));
    text = row.Optional("ZBNB");
    float months = text ? ToFloat(text) : 0.0f;
    s.ZBNB = months < 0.0001f ? 12.0f : months;
    int f = 0;
    for (const char* name : kWholeFigures) s.base[f++] = ToFloat(row.Field(name));
    for (const char* name : kTenthFigures) s.base[f++] = ToFloat(row.Field(name)) * 0.1f;
    s.base[BF_TZMGJZ] = ToFloat(row.Field("TZMGJZ"));
}

// Bonds and repos carry no company figures: DY through ZBNB is cleared for them.
bool HasNoBaseFigures(int type)
{
    switch (type) {
    case ST_SZ_BOND_10:
    case ST_SZ_BOND_11:
    case ST_SZ_BOND_12:
    case ST_SZ_REPO:
    case ST_SH_BOND_0:
    case ST_SH_BOND_12:
    case ST_SH_BOND_1:
    case ST_SH_REPO: return true;
    default: return false;
    }
}

}  // namespace

void ResetStockBaseFields(CStockDataMgr& table)
{
    const int total = table.GetStockCount(10);
    for (int index = 0; index < total; ++index) {
        STOCKRECORD* s = table.GetStockByIndex(index);
        if (!s) continue;
        s->amountMultiplier = 1.0f;
        s->ZBNB = 12.0f;
        s->reserved212[0] = s->reserved212[1] = 0;
        s->reportValue = 0;
    }
}

UserMessage BaseDataLoad::Message() const
{
    if (opened) return {};
    return {kMsgOpenFailed, MBX_EXCLAMATION};
}

BaseDataLoad LoadBaseDbf(CStockDataMgr& table)
{
    char path[MAX_PATH];
    int n = snprintf(path, sizeof(path), "%sbase.dbf", LiveState().userFolder);
    DBFINFO db;
    memset(&db, 0, sizeof(db));
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(path) || OpenBase(&db, path, DBF_OPEN_READ) != 0) {
        BaseDataLoad failed;
        failed.opened = false;
        return failed;
    }
    const int total = table.GetStockCount(10);
    for (int index = 0; index < total; ++index) {
        if (STOCKRECORD* s = table.GetStockByIndex(index)) s->LTAG = 0.0f;
    }

    int stored = 0;
    Row row{db, {}};
    for (int r = ReadDbf(&db, 1); r != -1; r = Skip(1, &db)) {
        // A row marked deleted is no longer part of the table.
        if (db.Record && db.Record[0] == '*') continue;
        char code[DBF_FIELD_TEXT_SIZE];
        GetFieldStr(&db, "GPDM", code);
        TrimChars(code, kWhiteSpace);
        const char* market = row.Optional("SC");
        const int sc = market ? static_cast<int>(ToLong(market, -1, 255)) : -1;
        STOCKRECORD* s = table.GetStockByCode(code, sc);
        // The first row of a stock wins, unless it left the tradable capital unset.
        if (!s || s->LTAG >= 0.0001f) continue;
        StoreRow(*s, row);
        ++stored;
    }
    CloseBase(&db);

    // GJG, FQRFRG, FRG and ZGG keep their loaded values: the sibling A-share search compares GJG and
    // FRG, and the quote grid shows all four.
    for (int index = 0; index < total; ++index) {
        STOCKRECORD* s = table.GetStockByIndex(index);
        if (!s) continue;
        if (s->LTAG < 0.0001f) s->LTAG = 0.0f;
        if (s->base[BF_ZGB] < 0.0001f) s->base[BF_ZGB] = 0.0f;
        if (HasNoBaseFigures(GetStockType(s->market, s->code)))
            memset(reinterpret_cast<char*>(s) + offsetof(STOCKRECORD, DY), 0,
                   offsetof(STOCKRECORD, reserved212) - offsetof(STOCKRECORD, DY));
    }
    BaseDataLoad loaded;
    loaded.rows = stored;
    return loaded;
}

BaseDataLoad LoadBaseDbf() { return g_StockData ? LoadBaseDbf(*g_StockData) : BaseDataLoad{}; }
