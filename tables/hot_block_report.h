// CHotBlockReportUnit: the hot-block report, page 0 of the report view. One row per block of a block
// category with the sums over its member stocks, from today's quotes (today mode) or from the day bars of
// a date range.
#pragma once

#include <string>
#include <vector>

#include "tables/logic/report_figures.h"
#include "tables/report_grid.h"

// The tabs of the six block categories send these commands to the host.
constexpr int kHotBlockCategoryCommand = 33167;

class CHotBlockReportUnit : public CReportGridUnit {
public:
    static const int ColumnCount = 10;
    struct BlockRow {
        std::string name;
        int blockId = 0;  // 0 self-selected, 1 condition stocks, 2.. user blocks, 100+ regions, 200+ industries,
                          // 300+ concept blocks, 400+ combination blocks
    };

    explicit CHotBlockReportUnit(CMarketSession& market);

    // 0 all, 1 user blocks, 2 regions, 3 industries, 4 concept blocks, 5 combination blocks (else 0).
    void SetCategory(int category);
    void Rebuild();
    // A start before the data date snaps to the Shanghai calendar (a range); otherwise today mode.
    void SetDateRange(int start, int end);
    void BuildTabs(int style) override;
    void SetAdjust(bool on) { adjust = on; }
    // The grid type and sub-index that list a block's members in the quote grid.
    static void BlockListType(int blockId, int& subIndex, int& type);

    int Category() const { return category; }
    bool TodayMode() const { return todayMode; }
    int StartDate() const { return startDate; }
    int EndDate() const { return endDate; }
    const BlockRow& Block(int row) const { return blocks[static_cast<size_t>(row)]; }
    // The block of the current row as shown; -1 without rows.
    int CurrentBlockId() const;
    const float* RowFigures(int row) const { return &figures[static_cast<size_t>(row) * HB_COUNT]; }
    static const char* CategoryTab(int category);

protected:
    int Columns() const override { return ColumnCount; }
    const char* ColumnTitle(int column) const override;
    int ColumnFactor(int column) const override;
    void DrawTitleLine(HDC dc) override;
    void DrawRowCells(HDC dc, int screenRow, int row) override;
    void Sort() override;
    std::string CaptionText() const override { return CategoryTab(category); }
    void Compute() override;

private:
    void FillBlocks();
    int startDate = 0;
    int endDate = 0;
    int dataDate = 0;
    int category = 0;
    bool todayMode = true;
    bool adjust = true;
    std::vector<BARRECORD> calendar;
    std::vector<BlockRow> blocks;
    std::vector<float> figures;  // rows x HB_COUNT
};
