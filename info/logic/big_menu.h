// The big-font menu (大字菜单): its 17 pages and item table, the item layout in one or two columns, the
// keys of the menu and of the block picker, the back stack of pages and the action of every item code.
// Windows-free, also in the native build.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace info {

constexpr int kBigMenuPageCount = 17;
constexpr int kBigMenuOneColumnItems = 13;  // a page of more items draws in two columns
constexpr int kBigMenuMaxItems = 50;
constexpr int kBigMenuBackDepth = 10;
constexpr int kBigMenuInfoPage = 8;
constexpr int kBigMenuIndicatorPage = 5;

// Item types: 1-16 open that page (5 and 13 remember the code first), 30 runs the code, 31 and 32 open
// the block picker in mode 0 (quote table) or 1 (multi-stock view).
constexpr int kMenuRunCode = 30;
constexpr int kMenuPickBlock = 31;
constexpr int kMenuPickBlockMulti = 32;

struct BigMenuItem {
    std::string text;
    int type = 0;
    int code = 0;
};

struct BigMenuPage {
    std::string title;
    std::vector<BigMenuItem> items;
};

// What the information page is built from: the configured sources' names and the three optional entries.
struct BigMenuInfoSources {
    std::vector<std::string> sources;
    bool infoTree = false;     // 财经资讯树 (command 620)
    bool webInfo = false;      // 网站资讯 (command 33308)
    bool outsideInfo = false;  // 外挂资讯 (command 33310)
};

// The pages as stored; the root page's title is the program title.
std::vector<BigMenuPage> BigMenuPages(const std::string& programTitle);
// Page 8 from the information sources: each item "n、name" (from 10 "n.name") with the code 4300 + n - 1.
std::vector<BigMenuItem> BigMenuInfoItems(const BigMenuInfoSources& info);
// The commands of page 8's appended entries, in the order built.
std::vector<int> BigMenuInfoCommands(const BigMenuInfoSources& info);
// The indicator name of each technical-analysis item (codes 3401-3422), as the formula engine knows it.
const char* BigMenuIndicatorName(int item);
constexpr int kBigMenuIndicatorCount = 22;
// The technical-analysis item's text from the engine: name and description, at most 20 bytes; "未知指标"
// when the engine has no such formula (found false).
std::string BigMenuIndicatorText(bool found, const std::string& name, const std::string& description);

// ---- layout and keys of the menu panel ----

int BigMenuColumns(int itemCount);
struct BigMenuPlace {
    int x = 0;
    int y = 0;
};
// Where each item's text starts over a panel panelWidth wide with the widest text widest pixels wide.
std::vector<BigMenuPlace> BigMenuLayout(int itemCount, int widest, int panelWidth);

enum class MenuKey { Up, Down, Left, Right, PageUp, PageDown };
// The selection after a key on a page of count items.
int BigMenuStep(int selected, int count, MenuKey key);

// The back stack of (page, selected item): at most ten pairs, a push beyond them is ignored.
class CBigMenuBackStack {
public:
    void Push(int page, int selected);
    bool Pop(int* page, int* selected);
    void Clear() { m_pairs.clear(); }
    size_t Size() const { return m_pairs.size(); }

private:
    std::vector<std::pair<int, int>> m_pairs;
};

// ---- the block picker ----

struct PickerLayout {
    int columns = 1;
    int rows = 1;
    int pageSize = 1;
    int pages = 1;
    bool scrollBar = false;
    int gap = 44;  // horizontal gap between cells
};
PickerLayout LayoutBlockPicker(int panelWidth, int panelHeight, int total);

struct PickerPosition {
    int page = 0;
    int selected = 0;
};
// The first and last entry of the page.
int PickerPageFirst(const PickerLayout& layout, int page);
int PickerPageLast(const PickerLayout& layout, int page, int total);
// The position after a key (names fill a page row by row).
PickerPosition PickerStep(const PickerLayout& layout, int total, PickerPosition at, MenuKey key);
// The position after the scroll bar went to page (clamped): the page's first name selected.
PickerPosition PickerScrollTo(const PickerLayout& layout, int total, int page);

// ---- the actions of item codes ----

struct BigMenuAction {
    enum Kind {
        None,
        View,         // ShowViewByType(viewType, function)
        Command,      // WM_COMMAND id, sent
        PostCommand,  // WM_COMMAND id, posted
        CloseMain,    // WM_CLOSE posted to the main window
        MultiStock,   // multi-stock view category and block, then view (2, 900)
        GridRanking,  // message 2260 (wParam ranking, lParam value) to the open "Grid" view
    };
    Kind kind = None;
    int first = 0;   // view type, command id, category or ranking
    int second = 0;  // function, block or value
};
// ranking: the ranking chosen on page 6 (its code + 201); sources and commands: page 8's as built.
BigMenuAction BigMenuCodeAction(int code, int ranking, int sourceCount, const std::vector<int>& infoCommands);

}  // namespace info
