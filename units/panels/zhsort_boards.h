// The nine boards of a composite ranking as the unit (CZhsortUnit) and the dialog (CZhsortDlg) both hold
// them: the category's stocks, the host's boards online, the local ranking offline, and the drawing of one
// board row.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "net/logic/host_codec.h"
#include "units/panels/logic/zhsort_rules.h"

class CDC;
class CStockDataMgr;
struct HostAnswer;
struct STOCKRECORD;

namespace units::panels {

class CRankBoards {
public:
    explicit CRankBoards(CStockDataMgr& stocks);

    // The category (0-13; a negative one is 6) and its stocks, read again.
    void SetCategory(int category);
    int Category() const { return m_category; }
    void LoadCategory();
    const std::vector<int16_t>& Stocks() const { return m_stocks; }

    // Offline: each board but the speed boards gets the first min(rows, stock count) stocks of its order.
    void RankLocally(int rows);
    void ClearLocal();
    float LocalValue(int board, int stockIndex) const;
    // Online: the answer into the host boards; true when it held the nine boards.
    bool TakeAnswer(CHostCodec& codec, const HostAnswer& answer);
    void ClearHost();

    const RankingBoard& Host(int board) const { return m_host[board]; }
    const std::array<int, kRankBoardRoom>& Local(int board) const { return m_local[board]; }

    // Row `row` of a board: false where the board ends; a host entry the stock table does not know gives a
    // row without a stock.
    struct Row {
        const STOCKRECORD* stock = nullptr;
        float price = kZhsortNoValue;
        float value = kZhsortNoValue;
    };
    bool RowAt(bool online, int board, int row, Row* out) const;
    // The stock index of a row, -1 none.
    int RowStock(bool online, int board, int row) const;

private:
    CStockDataMgr& m_table;
    int m_category = kRankDefaultCategory;
    std::vector<int16_t> m_stocks;
    std::array<int, kRankBoardRoom> m_local[kRankBoardCount];
    RankingBoard m_host[kRankBoardCount] = {};
};

// Where a board row is drawn: the name at nameX (the mark digit behind it), the selection frame from
// frameLeft - frameRight past the name, the price and the value right-aligned in their boxes.
struct RankRowPlace {
    int nameX = 0, y = 0;
    int frameLeft = 0, frameRight = 0, frameBelow = 1;
    int priceX = 0, priceWidth = 0;
    int valueX = 0, valueWidth = 0;
    int priceFont = -1;  // -1: the current font
    bool selected = false;
};
void DrawRankRow(CDC& dc, int board, const CRankBoards::Row& row, const RankRowPlace& place);

}  // namespace units::panels
