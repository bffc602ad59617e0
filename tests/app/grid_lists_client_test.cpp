// The lists the quote table shows, in the running client against the stand-in hosts (tests/app/command_drive.h),
// each reached as a user reaches it and read off the table's drawn rows: the 基金 and 权证 tabs list the home's
// funds and warrants and nothing else; a user block chosen in the 自定 tab's menu shows the stocks of its
// .blk file, also after the client started again; a double click on a row of 所属板块 shows that block.
#include "tests/app/command_drive_popup.h"
#include "tests/app/shown_texts.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tools/fixture/blocks_fixture.h"

namespace {

using drive::Follows;
using drive::Row;

constexpr int kGridTabBar = 194;           // the quote table's tab bar, a child of the view
constexpr UINT kHomeCategory = 32851;      // 深沪Ａ股, the quote table's list after the login
constexpr UINT kFirstUserBlock = 33896;    // + k: the k-th user block of the home's block list
constexpr UINT kStockBlocksCommand = 559;  // 所属板块
constexpr int kStockBlocksList = 1759;     // its list of the blocks that hold the stock

bool IsCode(const std::string& text)
{
    return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The codes of the table's rows as it draws them: the six-digit texts under the caption 代码.
std::vector<std::string> ShownCodes(const std::vector<ShownText>& texts)
{
    const ShownText* caption = FindShown(texts, "代码");
    std::vector<std::string> codes;
    if (!caption) return codes;
    for (const ShownText& t : texts)
        if (t.y > caption->y && std::abs(t.x - caption->x) <= 2 && IsCode(Trimmed(t.text)))
            codes.push_back(Trimmed(t.text));
    return codes;
}

// The codes of the rows that show no figures of their quote yet (fewer than three prices in their line).
std::vector<std::string> UnquotedCodes(const std::vector<ShownText>& texts)
{
    const ShownText* caption = FindShown(texts, "代码");
    std::vector<std::string> unquoted;
    if (!caption) return unquoted;
    for (const ShownText& code : texts) {
        if (code.y <= caption->y || std::abs(code.x - caption->x) > 2 || !IsCode(Trimmed(code.text))) continue;
        int prices = 0;
        for (const ShownText& t : texts) {
            const std::string v = Trimmed(t.text);
            if (std::abs(t.y - code.y) <= 2 && v.find('.') != std::string::npos &&
                v.find_first_of("0123456789") != std::string::npos)
                ++prices;
        }
        if (prices < 3) unquoted.push_back(Trimmed(code.text));
    }
    return unquoted;
}

std::string Joined(const std::vector<std::string>& codes)
{
    std::string all;
    for (const std::string& c : codes) all += (all.empty() ? "" : " ") + c;
    return all;
}

std::vector<std::string> Sorted(std::vector<std::string> codes)
{
    std::sort(codes.begin(), codes.end());
    return codes;
}

// A stock as the home's stock files list it.
struct HomeStock {
    int market;
    std::string code, name;
};

// Both markets' stock files of the home's user folder (a header, then one record a stock).
std::vector<HomeStock> HomeStocks(const std::string& home)
{
    std::vector<HomeStock> stocks;
    const char* const files[2] = {"SZex.TNF", "SHex.TNF"};
    for (int market = 0; market < 2; ++market) {
        const std::string bytes = ReadText(fixture::UserFolderOf(home) + files[market]);
        for (size_t at = sizeof(STOCKFILEHEADER); at + sizeof(STOCKRECORD) <= bytes.size(); at += sizeof(STOCKRECORD)) {
            STOCKRECORD r;
            std::memcpy(&r, bytes.data() + at, sizeof r);
            stocks.push_back({market, std::string(r.code, strnlen(r.code, sizeof r.code)),
                              std::string(r.name, strnlen(r.name, sizeof r.name))});
        }
    }
    return stocks;
}

bool CodeStarts(const HomeStock& s, std::initializer_list<const char*> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const char* p) { return s.code.rfind(p, 0) == 0; });
}

// The exchanges' code families of the kinds: the Shenzhen funds and ETFs 15xxxx-18xxxx and the Shanghai funds
// 5xxxxx but the warrants 58xxxx; the Shenzhen warrants 03xxxx and 08xxxx.
bool IsFund(const HomeStock& s)
{
    return s.market == 0 ? CodeStarts(s, {"15", "16", "17", "18"}) : CodeStarts(s, {"5"}) && !CodeStarts(s, {"58"});
}
bool IsWarrant(const HomeStock& s) { return s.market == 0 ? CodeStarts(s, {"03", "08"}) : CodeStarts(s, {"58"}); }

// The text of a cell of a list view of the client's process (LVM_GETITEMTEXT writes into that process).
std::string ListCellText(HANDLE process, HWND list, int row)
{
    struct Remote {
        LVITEMA item;
        char text[128];
    };
    auto* remote = static_cast<Remote*>(VirtualAllocEx(process, nullptr, sizeof(Remote), MEM_COMMIT, PAGE_READWRITE));
    if (!remote) return std::string();
    Remote local = {};
    local.item.iSubItem = 0;
    local.item.cchTextMax = sizeof local.text;
    local.item.pszText = remote->text;
    WriteProcessMemory(process, remote, &local, sizeof local, nullptr);
    DWORD_PTR length = 0;
    SendMessageTimeoutA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&remote->item),
                        SMTO_NORMAL, 5000, &length);
    ReadProcessMemory(process, remote, &local, sizeof local, nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    local.text[sizeof local.text - 1] = 0;
    return local.text;
}

// The screen point at the middle of a list view's row (LVM_GETITEMRECT writes into the list's process).
POINT ListRowCentre(HANDLE process, HWND list, int row)
{
    RECT rect = {LVIR_LABEL, 0, 0, 0};
    void* remote = VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
    if (remote) {
        WriteProcessMemory(process, remote, &rect, sizeof rect, nullptr);
        DWORD_PTR found = 0;
        if (SendMessageTimeoutA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote),
                                SMTO_NORMAL, 5000, &found) &&
            found)
            ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr);
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(list, &centre);
    return centre;
}

// A real double click at the screen point once it is the target's.
bool DoubleClick(HWND target, POINT screen)
{
    const bool there = pointer::PointIsOf(target, screen);
    INPUT inputs[5] = {pointer::MouseInput(screen, 0), pointer::MouseInput(screen, MOUSEEVENTF_LEFTDOWN),
                       pointer::MouseInput(screen, MOUSEEVENTF_LEFTUP),
                       pointer::MouseInput(screen, MOUSEEVENTF_LEFTDOWN),
                       pointer::MouseInput(screen, MOUSEEVENTF_LEFTUP)};
    SendInput(5, inputs, sizeof(INPUT));
    return there;
}

class GridListsDrive : public testing::Test {
protected:
    void SetUp() override
    {
        // The home's block list names the user's blocks whose files the market fixture writes.
        d.beforeLogIn = [this](const std::string& folder) {
            home = folder;
            std::vector<uint8_t> bytes;
            for (const BlockCfgRecord& r : fixture::FixtureBlockCfg()) {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
                bytes.insert(bytes.end(), p, p + sizeof r);
            }
            fixture::WriteBytes(fixture::UserFolderOf(folder) + "Block.cfg", bytes);
        };
        std::string error;
        ASSERT_TRUE(d.Start("grid_lists_client", &error)) << error;
    }
    void TearDown() override { d.Stop(); }

    // The tab of the quote table's tab bar that shows the text, as the place a left click on it is given
    // (in the view's client area); false when the bar shows no such tab.
    bool TabPlace(const std::string& text, drive::PopupPlace* place)
    {
        HWND bar = GetDlgItem(popup.Pane(), kGridTabBar);
        if (!bar) return false;
        for (const ShownText& tab : texts.Of(bar, 0)) {
            if (tab.text != text) continue;
            POINT at = {tab.x, tab.y};
            MapWindowPoints(bar, popup.Pane(), &at, 1);
            *place = {"the tab", at, false, false, true};
            return true;
        }
        return false;
    }

    std::vector<std::string> TableCodes() { return ShownCodes(texts.Of(popup.Pane(), 0)); }

    // Waits until the active view is titled so and its rows are the codes (in any order when `ordered` is false).
    void ExpectList(const std::string& title, const std::vector<std::string>& codes, bool ordered, const char* what)
    {
        EXPECT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == title; }, kWindowWaitMs))
            << what << ": the active view is \"" << drive::CommandDrive::TitleOf(d.Active()) << "\", not \"" << title
            << "\"";
        std::vector<std::string> shown;
        const bool listed = PumpUntil(
            [&] {
                shown = TableCodes();
                return ordered ? shown == codes : Sorted(shown) == Sorted(codes);
            },
            kWindowWaitMs);
        EXPECT_TRUE(listed) << what << ": the table lists " << shown.size() << " rows (" << Joined(shown)
                            << "), not the " << codes.size() << " of " << (ordered ? "the file" : "the home's files")
                            << " (" << Joined(codes) << ")";
    }

    // Back to the home list through the view's own command.
    void PutBackHomeList()
    {
        PostMessageA(popup.Pane(), WM_COMMAND, kHomeCategory, 0);
        EXPECT_TRUE(
            PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == "行情图-深沪Ａ股"; }, kWindowWaitMs));
        d.Settle();
    }

    // The codes a user block's file lists, in its order (the market's digit, then the code, a line each).
    std::vector<std::string> BlockCodes(const BlockCfgRecord& block) const
    {
        std::vector<std::string> codes;
        const std::string text = ReadText(fixture::UserFolderOf(home) + "blocknew\\" + block.shortName + ".blk");
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find_first_of("\r\n", at);
            if (end == std::string::npos) end = text.size();
            const std::string line = Trimmed(text.substr(at, end - at));
            if (line.size() > 1) codes.push_back(line.substr(1));
            at = end + 1;
        }
        return codes;
    }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    ShownTextsReceiver texts;
    std::string home;
};

}  // namespace

// A click on the 基金 tab lists every fund of the home's files and nothing else, and so does 权证 with the
// warrants (the stand-in market has both).
TEST_F(GridListsDrive, TheFundAndWarrantTabsListTheirKind)
{
    const std::vector<HomeStock> stocks = HomeStocks(home);
    ASSERT_FALSE(stocks.empty()) << "no stock files in " << home;
    struct Tab {
        const char* text;
        const char* title;
        std::function<bool(const HomeStock&)> kind;
        const char* picture;
    };
    const Tab tabs[] = {{"基金", "行情图-深沪基金", IsFund, "grid_lists_funds"},
                        {"权证", "行情图-深沪权证", IsWarrant, "grid_lists_warrants"}};
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.text);
        std::vector<std::string> expected;
        for (const HomeStock& s : stocks)
            if (tab.kind(s)) expected.push_back(s.code);
        ASSERT_FALSE(expected.empty()) << "the home has no stock of the tab's kind";
        drive::PopupPlace place;
        ASSERT_TRUE(TabPlace(tab.text, &place)) << "the tab bar shows no tab " << tab.text;
        ASSERT_TRUE(d.SettledInFront()) << d.FrontReport();
        ASSERT_TRUE(popup.Click(popup.ScreenPoint(place), true)) << "the tab is covered";
        ExpectList(tab.title, expected, false, tab.text);
        // Each row shows its quote's figures (the host quotes every kind it lists).
        std::vector<std::string> unquoted;
        EXPECT_TRUE(
            PumpUntil([&] { return (unquoted = UnquotedCodes(texts.Of(popup.Pane(), 0))).empty(); }, kWindowWaitMs))
            << "rows without their figures: " << Joined(unquoted);
        PumpUntil([&] { return Painted(d.frame); }, kWindowWaitMs);
        CaptureWindow(d.frame, tab.picture);
        PutBackHomeList();
    }
}

// Each user block of the home's block list, chosen in the 自定 tab's menu by the keyboard, shows the stocks of
// its .blk file in their order (the second one none: its file is empty); the client started again in the same
// home does the same.
TEST_F(GridListsDrive, AUserBlockOpensFromTheCustomTabAlsoAfterARestart)
{
    const std::vector<BlockCfgRecord> blocks = fixture::FixtureBlockCfg();
    ASSERT_FALSE(blocks.empty());
    ASSERT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const BlockCfgRecord& b) {
        return !BlockCodes(b).empty();
    })) << "no block's file lists a stock";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "started again");
        if (run == 1) {
            std::string error;
            ASSERT_TRUE(d.Restart(&error)) << error;
        }
        for (size_t k = 0; k < blocks.size(); ++k) {
            const std::string name = blocks[k].name;
            SCOPED_TRACE(name);
            const std::vector<std::string> codes = BlockCodes(blocks[k]);
            drive::PopupPlace place;
            ASSERT_TRUE(TabPlace("自定▲", &place)) << "the tab bar shows no tab 自定";
            const std::string item = "自定→" + name;
            const Row row{item.c_str(), kFirstUserBlock + static_cast<UINT>(k), Follows::View};
            std::string why;
            HMENU menu = popup.Open(place, row.command, drive::PopupDrive::Opening::Click, {}, &why);
            ASSERT_NE(menu, nullptr) << why;
            ASSERT_TRUE(popup.Choose(row, menu, &why)) << why;
            ExpectList("行情图-" + name, codes, true, item.c_str());
            if (run == 1 && k == 0) {
                PumpUntil([&] { return Painted(d.frame); }, kWindowWaitMs);
                CaptureWindow(d.frame, "grid_lists_user_block");
            }
            PutBackHomeList();
        }
    }
}

// 所属板块 says "双击查看板块行情.": a double click on its first block shows that block in the quote table.
TEST_F(GridListsDrive, ADoubleClickInTheStocksBlocksShowsTheBlock)
{
    PostMessageA(popup.Pane(), WM_COMMAND, kStockBlocksCommand, 0);
    HWND dialog = ExpectWindow(d.client.Id(), WindowIs::OfClass("#32770").CaptionHolding("所属板块").OwnedBy(d.frame));
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, kStockBlocksList);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0; }, kWindowWaitMs))
        << "the stock is in no block";
    const std::string block = ListCellText(d.client.process.hProcess, list, 0);
    ASSERT_FALSE(block.empty());
    const std::string before = drive::CommandDrive::TitleOf(d.Active());
    ASSERT_NE(before, "行情图-" + block);
    ASSERT_TRUE(DoubleClick(list, ListRowCentre(d.client.process.hProcess, list, 0))) << "the row is covered";
    EXPECT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()) == "行情图-" + block; }, kWindowWaitMs))
        << "the double click on \"" << block << "\" left the table at \"" << drive::CommandDrive::TitleOf(d.Active())
        << "\"";
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ExpectClosed(dialog);
}
