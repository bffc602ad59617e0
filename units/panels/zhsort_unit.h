// CZhsortUnit (ZHSORT_UNIT): the composite ranking of one category, up to nine boards on a 2 x 2 or 3 x 3
// grid: from the quote host online (one request for the nine boards, refreshed by the host's timer
// 0x6666), ranked from the local quotes offline. It shows no stock of its own; a selected row is the stock
// the host passes on (CurrentStock). The custom layouts keep its grid size, board order and category.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "net/logic/host_codec.h"
#include "units/panels/panel_unit.h"
#include "units/panels/zhsort_boards.h"
#include "units/panels/logic/zhsort_rules.h"

namespace units::panels {

// The unit's own messages.
constexpr UINT kZhsortSpeedMinutesChanged = 198;  // 0 / 0: the speed boards' minutes changed
constexpr UINT kZhsortCategoryChanged = 203;      // 0 / 0: the category was set; reload its stocks
constexpr UINT kZhsortSettingsCommand = 33531;    // "选项" of the unit's menu: the host's settings dialog
constexpr int kZhsortSettingsIcon = 579;

class CZhsortUnit : public CPanelUnit {
public:
    explicit CZhsortUnit(const UNITINIT* init);
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // askFirst: the boards are ranked again first (Reload).
    void Repaint(bool askFirst) override;
    int RequestData(bool = true) override { return 1; }
    int CurrentStock() const override;
    void OnAnswer(int kind, const HostAnswer& answer) override;

    // The nine-entry board order, edited in place by the settings dialog.
    int* GetBoardOrder() { return m_order; }
    // Grid size (2 or 3), the order as nine digits, the category: what the custom layout keeps.
    void GetBoardSettings(int* size, std::string* orderText, int* category) const;
    // The same set again (a size other than 3 is 2, a negative category 6, a bad order text 0..8); the
    // category's stocks are read again.
    void SetBoardSettings(int size, const std::string& orderText, int category);
    void SetGridSize(int size) { m_size = size == 3 ? 3 : 2; }
    int GridSize() const { return m_size; }
    void SetCategory(int category) { m_boards.SetCategory(category); }
    int Category() const { return m_boards.Category(); }
    // The selected cell's stock index, -1 none.
    int GetSelectedStock() const;
    // The category's stocks ranked again here and the boards asked of the host (each full repaint does it).
    void ReloadBoards() { Reload(); }

    // For the tests: the selection, the grid of the last paint, the stocks of the category, the host's and
    // the local boards, the requests sent and the answers taken.
    int Selected() const { return m_selected; }
    void Select(int cell) { m_selected = cell; }
    const RankGrid& Grid() const { return m_grid; }
    const std::vector<int16_t>& CategoryStocks() const { return m_boards.Stocks(); }
    const RankingBoard& HostBoard(int board) const { return m_boards.Host(board); }
    const std::array<int, kRankBoardRoom>& LocalBoard(int board) const { return m_boards.Local(board); }
    int RequestsSent() const { return m_requests; }
    int AnswersTaken() const { return m_answers; }
    const std::string& BoardName(int board) const { return m_names[static_cast<size_t>(board)]; }
    int BandHeight() const { return m_band; }
    int IconX() const { return m_iconX; }

private:
    void BuildBoardNames();
    void Reload();
    void Paint();
    void DrawBoard(CDC& dc, int board);
    void OnLeftButton(POINT p);
    void ShowSettingsMenu(POINT p);
    int OnKey(WPARAM key);

    int m_size = 2;
    int m_order[kRankBoardCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    CRankBoards m_boards;
    std::array<std::string, kRankBoardCount> m_names;
    RankGrid m_grid;
    int m_rows = 6;
    int m_selected = -1;
    int m_band = 0;
    int m_iconX = -1000;
    bool m_inTimer = false;
    int m_requests = 0;
    int m_answers = 0;
};

}  // namespace units::panels
