// The quote table's batch dialog over the stocks of a page, rows dragged out of a user list onto a rich
// edit and onto a composite view, the owner-drawn context menus, the information marks of the name column
// and the grid as a display unit.
#include "tests/tables/grid_world.h"

#include <richedit.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/blocks.h"
#include "core/categories.h"
#include "framework/app.h"
#include "framework/menu.h"
#include "res/tables_dialogs_res.h"
#include "tables/grid_batch_dlg.h"
#include "tests/app/window_capture.h"
#include "ui/drag_sources.h"
#include "ui/new_menu.h"
#include "units/unit_messages.h"

namespace {

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("批量操作测试") {}
};
TestApp theApp;

class GridBatchTest : public testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<GridWorld>();
        ASSERT_TRUE(world->loaded);
        world->shellAnswers->message = [this](HWND, const char* text, const char*, unsigned) {
            told.push_back(text);
            return answer;
        };
        view = world->OpenFrame();
        ASSERT_NE(view, nullptr);
        world->Pump();
    }
    CHqGridUnit& Unit() { return view->Unit(); }
    // The self-selected list holding the first n stocks of the table, shown unsorted.
    std::vector<short> ShowSelfSelected(int n)
    {
        std::vector<short> stocks;
        for (short i = 0; static_cast<int>(stocks.size()) < n && i < 200; ++i)
            if (g_StockData->GetStockByIndex(i)) stocks.push_back(i);
        EXPECT_EQ(SaveStocksToBlock(stocks.data(), static_cast<int>(stocks.size()), 0, false), BlockError::None);
        Unit().ResetScroll();
        Unit().SetGridTypeAndSort(-1, GT_SELF, 0, 0, 0);
        world->Pump();
        return stocks;
    }
    // A batch dialog made modeless over the view, for the test to drive.
    std::unique_ptr<CBatchOperateDlg> OpenBatch(const std::vector<short>& stocks, int listCode, int category,
                                                bool forbidden = false, bool clipboard = false)
    {
        auto dialog = std::make_unique<CBatchOperateDlg>(*world->session, view);
        dialog->SetStocks(stocks.data(), static_cast<int>(stocks.size()));
        dialog->m_listCode = listCode;
        dialog->m_categoryCode = category;
        dialog->m_removalForbidden = forbidden;
        dialog->m_clipboardMode = clipboard;
        EXPECT_TRUE(dialog->Create(IDD_GRID_BATCH, view));
        return dialog;
    }

    std::unique_ptr<GridWorld> world;
    CGridView* view = nullptr;
    std::vector<std::string> told;
    int answer = IDCANCEL;
};

std::string WindowText(HWND h)
{
    char text[128] = {};
    GetWindowTextA(h, text, sizeof text);
    return text;
}

}  // namespace

TEST_F(GridBatchTest, RemovalIsOfferedOnlyForTheScreensOwnUserList)
{
    const std::vector<short> stocks = {0, 1, 2};
    struct Case {
        int listCode, category;
        bool forbidden, clipboard, enabled;
    };
    const Case cases[] = {
        {14, -1, false, false, true},                                   // the self-selected stocks
        {15, -1, false, false, true},                                   // the condition stocks
        {-1, 5, false, false, true},                                    // user block 5
        {14, -1, true, false, false},                                   // the caller forbids removal
        {-1, 205, false, false, false},                                 // an industry
        {-1, 120, false, false, false},                                 // a region
        {6, -1, false, false, false},                                   // a category
        {16, -1, false, false, false},  {60, -1, false, false, false},  // an extended market
        {100, 3, false, false, false},                                  // a custom page: no block of its own
        {14, -1, false, true, false},                                   // the clipboard
    };
    for (const Case& c : cases) {
        auto dialog = OpenBatch(stocks, c.listCode, c.category, c.forbidden, c.clipboard);
        HWND remove = GetDlgItem(dialog->m_hWnd, IDC_BATCH_REMOVE);
        EXPECT_EQ(IsWindowEnabled(remove) != FALSE, c.enabled) << c.listCode << "/" << c.category;
        EXPECT_EQ((GetWindowLongA(remove, GWL_STYLE) & WS_VISIBLE) != 0, !c.clipboard)
            << c.listCode << "/" << c.category;
        dialog->DestroyWindow();
    }
}

TEST_F(GridBatchTest, RowsTicksAndMarks)
{
    const std::vector<short> stocks = {3, 1, 4};
    auto dialog = OpenBatch(stocks, 6, -1);
    EXPECT_EQ(WindowText(dialog->m_hWnd), "批量操作本屏股票");
    ASSERT_EQ(dialog->RowCount(), 3);
    HWND list = GetDlgItem(dialog->m_hWnd, IDC_BATCH_LIST);
    char code[16] = {}, name[16] = {};
    ListView_GetItemText(list, 1, 0, code, sizeof code);
    ListView_GetItemText(list, 1, 1, name, sizeof name);
    const STOCKRECORD* second = g_StockData->GetStockByIndex(1);
    EXPECT_EQ(std::string(code), std::string(second->code));
    EXPECT_EQ(std::string(name), std::string(second->name));
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(dialog->RowTicked(row));

    // Nothing ticked: each action says what to tick and changes nothing.
    dialog->MarkTicked(2);
    dialog->MarkTicked(0);
    dialog->AddToBlock();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], "请在左边勾选需要标记的证券.");
    EXPECT_EQ(told[1], "请在左边勾选需要取消标记的证券.");
    EXPECT_EQ(told[2], "请在左边勾选需要加入板块的证券.");

    // The mark goes to the ticked stocks only; "取消标记" takes it away again.
    dialog->TickRow(0, true);
    dialog->TickRow(2, true);
    dialog->MarkTicked(3);
    EXPECT_EQ(g_StockData->GetStockByIndex(3)->mark, 3);
    EXPECT_EQ(g_StockData->GetStockByIndex(4)->mark, 3);
    EXPECT_EQ(g_StockData->GetStockByIndex(1)->mark, 0);
    SendMessageA(dialog->m_hWnd, WM_COMMAND, kBatchClearMark, 0);
    EXPECT_EQ(g_StockData->GetStockByIndex(3)->mark, 0);
    EXPECT_EQ(g_StockData->GetStockByIndex(4)->mark, 0);

    SendMessageA(dialog->m_hWnd, WM_COMMAND, IDC_BATCH_ALL, 0);
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(dialog->RowTicked(row));
    SendMessageA(dialog->m_hWnd, WM_COMMAND, IDC_BATCH_NONE, 0);
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(dialog->RowTicked(row));
    dialog->DestroyWindow();

    // From the clipboard every row starts ticked and the caption counts the stocks.
    auto clipboard = OpenBatch(stocks, 14, -1, true, true);
    EXPECT_EQ(WindowText(clipboard->m_hWnd), "从剪贴板监控到3只股票信息");
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(clipboard->RowTicked(row));
    clipboard->DestroyWindow();
}

TEST_F(GridBatchTest, TickedStocksGoToTheChosenBlockOrLeaveTheList)
{
    ScopedValue<bool> changed(LiveState().blocksChangedFlag, false);
    const std::vector<short> listed = ShowSelfSelected(4);
    ASSERT_EQ(Unit().RowCount(), 4);

    // "加入到板块": the block chooser gets the ticked stocks; its OK marks the blocks changed.
    std::vector<short> chosen;
    world->shellAnswers->addStocksToBlockDialog = [&](const short* stocks, int count) {
        chosen.assign(stocks, stocks + count);
        return IDOK;
    };
    auto dialog = OpenBatch(listed, GT_SELF, -1);
    dialog->TickRow(1, true);
    dialog->TickRow(3, true);
    dialog->AddToBlock();
    EXPECT_EQ(chosen, (std::vector<short>{listed[1], listed[3]}));
    EXPECT_TRUE(LiveState().blocksChangedFlag);
    if (IsWindow(dialog->m_hWnd)) dialog->DestroyWindow();

    // "从板块中删除": Cancel keeps the list; OK takes the ticked stocks out of its file.
    dialog = OpenBatch(listed, GT_SELF, -1);
    dialog->TickRow(0, true);
    dialog->TickRow(2, true);
    answer = IDCANCEL;
    dialog->RemoveFromList();
    EXPECT_EQ(told.back(), "你确定从当前板块中删除这些股票吗?");
    EXPECT_FALSE(dialog->m_stocksRemoved);
    int16_t left[16];
    EXPECT_EQ(ReadUserBlock(0, left, 16), 4);
    answer = IDOK;
    dialog->RemoveFromList();
    EXPECT_TRUE(dialog->m_stocksRemoved);
    ASSERT_EQ(ReadUserBlock(0, left, 16), 2);
    EXPECT_EQ(left[0], listed[1]);
    EXPECT_EQ(left[1], listed[3]);
    if (IsWindow(dialog->m_hWnd)) dialog->DestroyWindow();
}

namespace {

// Closes the batch dialog the grid opens, after noting its rows and whether removal was offered, ticking
// two rows and keeping a picture of it (screens\grid_batch_dialog.bmp).
struct BatchWatcher {
    static BatchWatcher* active;
    int rows = -1;
    bool removal = false;
    int seen = 0;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND dialog = FindWindowA(nullptr, "批量操作本屏股票");
        if (!active || !dialog || !IsWindowVisible(dialog)) return;
        HWND list = GetDlgItem(dialog, IDC_BATCH_LIST);
        if (active->seen++ == 0) {
            for (int row : {0, 2}) ListView_SetItemState(list, row, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
            RedrawWindow(dialog, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            return;
        }
        CaptureWindow(dialog, "grid_batch_dialog");
        active->rows = ListView_GetItemCount(list);
        active->removal = IsWindowEnabled(GetDlgItem(dialog, IDC_BATCH_REMOVE)) != FALSE;
        active = nullptr;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
};
BatchWatcher* BatchWatcher::active = nullptr;

}  // namespace

TEST_F(GridBatchTest, TheGridOpensTheDialogOverThePageShown)
{
    const std::vector<short> listed = ShowSelfSelected(5);
    ASSERT_EQ(Unit().RowCount(), 5);
    BatchWatcher watcher;
    BatchWatcher::active = &watcher;
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, &BatchWatcher::Tick);
    SendMessageA(view->m_hWnd, WM_COMMAND, 7010, 0);
    KillTimer(nullptr, timer);
    BatchWatcher::active = nullptr;
    EXPECT_EQ(watcher.rows, std::min(Unit().RowCount(), Unit().VisibleRows()));
    EXPECT_TRUE(watcher.removal);
}

namespace {

// A stand-in for the composite view: a top-level window that takes dropped stocks.
class DropView : public CWnd, public IComViewDropTarget {
public:
    int LocateStock(int, const char*) override { return 1; }
    void ClearStockList() override { list.clear(); }
    void SetStockList(const short* stocks, int count, int current) override
    {
        list.assign(stocks, stocks + count);
        shown = current;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == UM_COM_DROPSTOCK)
            dropped = std::string(g_ComDropStock.code) + "/" + std::to_string(g_ComDropStock.market);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<short> list;
    int shown = -1;
    std::string dropped;
};

// The page that holds a rich-edit control: its parent gets the stock dropped on the control.
class RichPage : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == UM_TXT_DROPSTOCK)
            dropped = std::string(g_TxtDropStock.code) + "/" + std::to_string(g_TxtDropStock.market);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::string dropped;
};

constexpr int kTargetSize = 160;

// A topmost target window at the bottom right of the screen, away from the grid's frame.
CRect TargetRect(int slot)
{
    const int right = GetSystemMetrics(SM_CXSCREEN) - 10 - slot * (kTargetSize + 10);
    const int bottom = GetSystemMetrics(SM_CYSCREEN) - 10;
    return CRect(right - kTargetSize, bottom - kTargetSize, right, bottom);
}

}  // namespace

TEST_F(GridBatchTest, RowsDroppedOnARichEditAndOnTheCompositeView)
{
    const std::vector<short> listed = ShowSelfSelected(6);
    ASSERT_GE(Unit().VisibleRows(), 3);
    LoadLibraryA("riched20.dll");
    RichPage page;
    ASSERT_TRUE(page.CreateEx(WS_EX_TOPMOST, nullptr, "资料", WS_POPUP | WS_VISIBLE, TargetRect(0), nullptr, 0));
    HWND rich = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE, 0, 0, kTargetSize, kTargetSize,
                                page.m_hWnd, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(rich, nullptr);
    DropView composite;
    ASSERT_TRUE(composite.CreateEx(WS_EX_TOPMOST, nullptr, "组合", WS_POPUP | WS_VISIBLE, TargetRect(1), nullptr, 0));
    world->Pump();

    // Press on a row, move past the threshold and release over the target (all in the view's coordinates).
    auto drag = [&](int row, const CRect& target) {
        const RECT unit = Unit().GetRect();
        const int y = unit.top + Unit().HeaderHeight() + (row - Unit().FirstRow()) * Unit().RowHeight() + 5;
        const int x = unit.left + 60;
        SendMessageA(view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        POINT at = target.CenterPoint();
        ScreenToClient(view->m_hWnd, &at);
        SendMessageA(view->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageA(view->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        world->Pump();
    };
    auto key = [](short stock) {
        const STOCKRECORD* s = g_StockData->GetStockByIndex(stock);
        return std::string(s->code) + "/" + std::to_string(s->market);
    };

    drag(1, TargetRect(0));
    EXPECT_EQ(page.dropped, key(listed[1]));
    EXPECT_EQ(GetCapture(), nullptr);

    // The composite view shows the stock and pages on through the rows from the first shown.
    Unit().SetTopRow(2);
    world->Pump();
    drag(3, TargetRect(1));
    EXPECT_EQ(composite.dropped, key(listed[3]));
    EXPECT_EQ(composite.list, std::vector<short>(listed.begin() + 2, listed.end()));
    EXPECT_EQ(composite.shown, listed[3]);
    // Neither drop moved a stock within the list.
    int16_t kept[16];
    ASSERT_EQ(ReadUserBlock(0, kept, 16), 6);
    EXPECT_TRUE(std::equal(listed.begin(), listed.end(), kept));

    composite.DestroyWindow();
    page.DestroyWindow();
}

namespace {

// While a pop-up menu is open: notes whether all its items are owner-drawn, then closes it.
struct MenuWatcher {
    static MenuWatcher* active;
    int items = 0;
    int ownerDrawn = 0;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HMENU menu = CMenu::GetTrackedPopup();
        if (!active || !menu) return;
        active->items = GetMenuItemCount(menu);
        active->ownerDrawn = 0;
        for (int i = 0; i < active->items; ++i) {
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            if (GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info) && (info.fType & MFT_OWNERDRAW))
                ++active->ownerDrawn;
        }
        active = nullptr;
        EndMenu();
    }
};
MenuWatcher* MenuWatcher::active = nullptr;

}  // namespace

TEST_F(GridBatchTest, ContextMenusAreTheClientsOwnerDrawnMenus)
{
    const RECT unit = Unit().GetRect();
    struct Case {
        const char* what;
        int y;
    };
    const Case cases[] = {{"row menu", Unit().HeaderHeight() + Unit().RowHeight() / 2},
                          {"column menu", Unit().RowHeight() / 2}};
    for (const Case& c : cases) {
        MenuWatcher watcher;
        MenuWatcher::active = &watcher;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, &MenuWatcher::Tick);
        // Right-click the first scrolled column.
        int width = 0;
        const int x = Unit().GetColumnPos(Unit().FirstColumn() + 2, &width) + width / 2;
        SendMessageA(view->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(unit.left + x, unit.top + c.y));
        KillTimer(nullptr, timer);
        MenuWatcher::active = nullptr;
        EXPECT_GT(watcher.items, 3) << c.what;
        EXPECT_EQ(watcher.ownerDrawn, watcher.items) << c.what;
    }
}

namespace {

struct InfoMarks : IInfoMarkSource {
    bool connected = true;
    std::vector<int> marks = std::vector<int>(kMaxGridRows, 0);
    bool InfoConnected() const override { return connected; }
    int InfoMark(int stock) const override { return stock >= 0 && stock < kMaxGridRows ? marks[stock] : 0; }
};

// Prints the first page of the grid into a white bitmap and counts, per shown row, the pixels of a colour
// in the right half of the name column.
std::vector<int> NameCellPixels(CHqGridUnit& unit, COLORREF colour, int rows)
{
    const int width = 1200, height = 900;
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof bi.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    unit.BeginPrint(all);
    unit.PrintPage(dc, 0);
    int nameWidth = 0;
    const int nameLeft = unit.GetColumnPos(1, &nameWidth);
    const uint32_t want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    std::vector<int> counts;
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int r = 0; r < rows; ++r) {
        int n = 0;
        const int top = unit.HeaderHeight() + r * unit.RowHeight();
        for (int y = top; y < top + unit.RowHeight() && y < height; ++y)
            for (int x = nameLeft + nameWidth / 2; x < nameLeft + nameWidth && x < width; ++x)
                n += (pixels[y * width + x] & 0xFFFFFF) == want;
        counts.push_back(n);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return counts;
}

}  // namespace

TEST_F(GridBatchTest, NameCellsCarryTheInformationMarks)
{
    ScopedValue<bool> option(TheGridOptions.infoMarks, true);
    // The names' own pixels of the two colours, without marks.
    const std::vector<int> plainNew = NameCellPixels(Unit(), kInfoMarkNew, 3);
    const std::vector<int> plainRead = NameCellPixels(Unit(), kInfoMarkRead, 3);
    InfoMarks marks;
    marks.marks[Unit().Item(0)] = 2;   // new notes
    marks.marks[Unit().Item(2)] = -1;  // notes already read
    Unit().SetInfoMarks(&marks);
    const std::vector<int> fresh = NameCellPixels(Unit(), kInfoMarkNew, 3);
    const std::vector<int> read = NameCellPixels(Unit(), kInfoMarkRead, 3);
    EXPECT_GT(fresh[0] - plainNew[0], 10);
    EXPECT_EQ(fresh[1], plainNew[1]);
    EXPECT_EQ(fresh[2], plainNew[2]);
    EXPECT_GT(read[2] - plainRead[2], 10);
    EXPECT_EQ(read[0], plainRead[0]);
    EXPECT_EQ(read[1], plainRead[1]);

    // No marks while the library is not connected, or with the option off.
    marks.connected = false;
    EXPECT_EQ(NameCellPixels(Unit(), kInfoMarkNew, 1)[0], plainNew[0]);
    marks.connected = true;
    TheGridOptions.infoMarks = false;
    EXPECT_EQ(NameCellPixels(Unit(), kInfoMarkNew, 1)[0], plainNew[0]);
    Unit().SetInfoMarks(nullptr);
}

TEST_F(GridBatchTest, TheGridIsADisplayUnit)
{
    // Placed through the unit's size message: position and size in the host's coordinates.
    units::CUnitBase& base = Unit();
    base.ProcessMsg(WM_SIZE, MAKEWPARAM(10, 20), MAKELPARAM(600, 400));
    const RECT placed = Unit().GetRect();
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 20);
    EXPECT_EQ(placed.right, 610);
    EXPECT_EQ(placed.bottom, 420);
    EXPECT_EQ(base.Area().right, 610);
    // The unit's stock question answers with the current row's stock.
    EXPECT_EQ(base.CurrentStock(), Unit().GetCurrentStock());
    RECT client;
    GetClientRect(view->m_hWnd, &client);
    SendMessageA(view->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    EXPECT_EQ(Unit().GetRect().right, client.right);
}
