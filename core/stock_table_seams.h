// Hooks through which the stock table drives the loaders and tables that live beside it: the extended
// markets, the base financial data, the system blocks, the capital changes with the relation groups,
// the information list of offline mode and the stock marks. Each hook starts empty (nothing to do, or
// "none" as each comment says); the owner of that data sets it once at start-up, before the stock
// table is loaded.
#pragma once

#include <cstdint>

#include "core/records.h"

class CStockDataMgr;
class CCapitalTable;
struct DSQUOTEEXT;

// Size of the extended-market quote extension, zero-filled by CStockDataMgr::GetStockQuote.
constexpr int kDsQuoteExtSize = 140;

struct StockTableSeams {
    // --- Load order of CStockDataMgr::LoadStockTables, after both market tables are in memory. ---
    // "base.dbf" into every stock record's base figures.
    void (*LoadBaseData)(CStockDataMgr& table) = nullptr;
    // The system blocks of "block.dat", then the second block table emptied.
    void (*LoadSystemBlocks)(CStockDataMgr& table) = nullptr;
    void (*ClearExtraBlocks)() = nullptr;
    // The capital-change table that the stock table owns: created, loaded and finally deleted here.
    CCapitalTable* (*CreateCapitalTable)(CStockDataMgr& table) = nullptr;
    void (*DeleteCapitalTable)(CCapitalTable* capital) = nullptr;
    // The host's information list saved in "RXXM.CFG"; called only in offline mode.
    void (*LoadRxxmConfig)() = nullptr;
    // Every stock's mark byte from "mark.dat".
    void (*LoadMarks)(CStockDataMgr& table) = nullptr;

    // --- Relation groups of the capital table (warrants and their underlying stocks). ---
    // Writes the (market, code) keys of every relation group that holds the stock, up to capacity;
    // returns the number written. None: the stock has no related stocks.
    int (*GetRelatedStocks)(CStockDataMgr& table, const STOCKRECORD& stock, STOCKKEY* out,
                            int capacity) = nullptr;

    // --- Extended markets. The records, quotes and stock map live in CStockDataMgr; these hooks
    //     cover what the extended-market tables keep beside them. ---
    // Copies the quote of an extended stock and, when asked, its extension. None: the quote table
    // of CStockDataMgr is copied and the extension stays zero.
    void (*GetExtQuote)(CStockDataMgr& table, STOCKRECORD& stock, QUOTERECORD* quote,
                        DSQUOTEEXT* dsExt) = nullptr;
    // Stores a quote of an extended stock. None: the quote is dropped.
    void (*SetExtQuote)(CStockDataMgr& table, STOCKRECORD& stock, const QUOTERECORD& quote) = nullptr;
    // Number of entries of the extended-market table. None: 0.
    int (*GetExtMarketCount)() = nullptr;
    // Name of the market entry of an extended stock. None: "".
    const char* (*GetExtMarketName)(const STOCKRECORD& stock) = nullptr;
    // Writes the extended quote snapshot at exit (called only while the extended markets are on).
    void (*SaveDsSnapshot)(CStockDataMgr& table) = nullptr;
    // Frees what the extended-market tables keep beside the records when the stock table goes.
    void (*FreeExtTables)(CStockDataMgr& table) = nullptr;
};

// The one set of hooks of the process.
extern StockTableSeams g_StockTableSeams;
