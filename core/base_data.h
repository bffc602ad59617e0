// The base financial data of the exchange stocks: region and industry, listing date, share capital by
// holder class and the balance-sheet and income figures, read from "base.dbf" in the user folder (a
// dBase table that the login download writes) into each stock record.
#pragma once

#include "core/user_message.h"

class CStockDataMgr;

// The outcome of LoadBaseDbf: the rows stored, and whether the table opened at all. It compares with
// an int as the row count.
struct BaseDataLoad {
    int rows = 0;
    bool opened = true;

    // "打开base.dbf文件失败!" when the table did not open, else nothing.
    UserMessage Message() const;

    friend bool operator==(const BaseDataLoad& r, int rows) { return r.rows == rows; }
    friend bool operator==(int rows, const BaseDataLoad& r) { return r.rows == rows; }
    friend bool operator!=(const BaseDataLoad& r, int rows) { return r.rows != rows; }
    friend bool operator!=(int rows, const BaseDataLoad& r) { return r.rows != rows; }
};

// Every stock of markets 0 and 1: amount multiplier 1.0, ZBNB 12.0, the int32 fields +212..+223 zero.
void ResetStockBaseFields(CStockDataMgr& table);

// Reads "base.dbf" into the records of markets 0 and 1; shows nothing. The rows stored; none, and not
// opened, when the table cannot be opened.
BaseDataLoad LoadBaseDbf(CStockDataMgr& table);
// The same for the process's stock table (g_StockData); no rows without one.
BaseDataLoad LoadBaseDbf();
