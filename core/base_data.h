// The base financial data of the exchange stocks: region and industry, listing date, share capital by
// holder class and the balance-sheet and income figures, read from "base.dbf" in the user folder (a
// dBase table that the login download writes) into each stock record.
#pragma once

class CStockDataMgr;

// Every stock of markets 0 and 1: amount multiplier 1.0, ZBNB 12.0, the int32 fields +212..+223 zero.
void ResetStockBaseFields(CStockDataMgr& table);

// Reads "base.dbf" into the records of markets 0 and 1. Returns the number of rows stored;
// 0 when the table cannot be opened (a message was shown).
int LoadBaseDbf(CStockDataMgr& table);
// The same for the process's stock table (g_StockData); 0 without one.
int LoadBaseDbf();
