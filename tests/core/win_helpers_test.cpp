// The helpers that stand on Windows: the message box, the .BMP writer, folders and INI lists,
// keyword search, the combo history, the message pump, the local-data check and the view hand-offs.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/view_helpers.h"
#include "core/bitmap_file.h"
#include "core/categories.h"
#include "base/win/file_helpers.h"
#include "core/local_data_check.h"
#include "bar_test_util.h"
#include "ui/message_pump.h"
#include "ui/ui_helpers.h"
#include "tests/harness/scoped_value.h"

namespace {

// These tests run the Windows helpers against real bitmaps, windows, INI files and temporary
// folders, and replace the shell's dialogs and views with plain functions. Those functions note
// their arguments in globals or static members and return an answer the test has set, so a test
// sets the answer, calls the helper, then reads back what arrived. Much of the state is global,
// such as LiveState, g_StockData and the keyword lists; tests hold it with KeepValue or put it
// back by hand, so that one test does not change the next.
std::string g_caption;
HWND g_owner;
// Stands in for the shell's message box. It returns 2, the value of IDCANCEL, so the test can see
// the hook's result come back through ShowMessageBox.
int CaptureCaption(HWND owner, const char*, const char* caption, unsigned)
{
    g_caption = caption;
    g_owner = owner;
    return 2;
}

TEST(MessageBox, HookSeesTextTitleAndFlags)
{
    MessageRecorder messages;
    // The recorder's answer decides the result: IDCANCEL makes the confirmation false, IDOK makes
    // it true.
    messages.Answer(IDCANCEL);
    SetProgramTitle("甲乙证券分析交易系统");
    EXPECT_FALSE(ConfirmAutoPageTurn(nullptr));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last(), "你确认自动换页吗?");
    EXPECT_EQ(messages.Shown()[0].flags, 49u);
    messages.Answer(IDOK);
    EXPECT_TRUE(ConfirmAutoPageTurn(nullptr));

    ShellAnswers shell;
    shell->message = CaptureCaption;
    // The call passes no caption, so the hook must receive the one given to SetProgramTitle above.
    // The owner handle is just a marker to compare; it names no real window, which works because
    // the hook opens no box.
    EXPECT_EQ(ShowMessageBox(reinterpret_cast<HWND>(0x1234), nullptr, MBX_INFORMATION), 2);
    EXPECT_EQ(g_caption, "甲乙证券分析交易系统");
    EXPECT_EQ(g_owner, reinterpret_cast<HWND>(0x1234));
}

// Gives each test its own folder, whose path is used directly as a prefix for file names.
// googletest runs TearDown even after a failed ASSERT, so the folder is removed then too.
class TempFolder : public testing::Test {
protected:
    void SetUp() override { m_dir = fixture::MakeTempFolder("win"); }
    void TearDown() override { fixture::RemoveFolder(m_dir); }
    std::string m_dir;
};

TEST_F(TempFolder, BitmapFileRoundTripsAndNeverLeavesAPartialPicture)
{
    HDC screen = GetDC(nullptr);
    // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 13, 7);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 13, 7};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    SetPixel(dc, 2, 3, RGB(0, 0, 255));
    // A bitmap can be selected into only one DC at a time, so it is released here before
    // SaveBitmapFile gets it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    DeleteObject(red);

    std::string path = m_dir + "shot.bmp";
    ASSERT_TRUE(SaveBitmapFile(bitmap, path.c_str()));
    std::vector<char> bytes = ReadAll(path);
    // The two headers take 14 + 40 = 54 bytes.
    ASSERT_GE(bytes.size(), 54u);
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER info;
    // Copied out rather than cast, since the info header starts at offset 14, which is not aligned
    // for its DWORD fields.
    memcpy(&file, bytes.data(), sizeof(file));
    memcpy(&info, bytes.data() + sizeof(file), sizeof(info));
    EXPECT_EQ(file.bfType, 0x4D42);
    EXPECT_EQ(file.bfSize, bytes.size());
    EXPECT_EQ(info.biWidth, 13);
    // A positive height means that the rows are stored from the bottom up.
    EXPECT_EQ(info.biHeight, 7);
    EXPECT_EQ(info.biPlanes, 1);
    EXPECT_EQ(info.biXPelsPerMeter, 1000);
    // Rows are padded to 4 bytes. At 24 bits a pixel, 13 pixels take 39 bytes: (312 + 31) / 32 =
    // 10, times 4 gives 40. The odd width makes the padding count.
    const DWORD row = (13 * info.biBitCount + 31) / 32 * 4;
    EXPECT_EQ(info.biSizeImage, row * 7);
    // The pixels run from bfOffBits to the end of the file, with nothing after them.
    EXPECT_EQ(file.bfOffBits + info.biSizeImage, file.bfSize);

    // The system reads the file back with the same pixels.
    HBITMAP loaded = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(loaded, nullptr);
    HDC check = CreateCompatibleDC(nullptr);
    old = SelectObject(check, loaded);
    EXPECT_EQ(GetPixel(check, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(check, 2, 3), RGB(0, 0, 255));
    SelectObject(check, old);
    DeleteDC(check);
    DeleteObject(loaded);

    // A failing write keeps the old picture and leaves no temporary file.
    std::string missing = m_dir + "no such folder\\shot.bmp";
    EXPECT_FALSE(SaveBitmapFile(bitmap, missing.c_str()));
    // A null bitmap must fail before the existing picture at this path is touched; the byte
    // comparison below proves it.
    EXPECT_FALSE(SaveBitmapFile(nullptr, path.c_str()));
    EXPECT_EQ(ReadAll(path), bytes);
    // FileExists takes wildcards, so one call finds a leftover .tmp file whatever its name.
    EXPECT_FALSE(FileExists((m_dir + "*.tmp").c_str()));
    DeleteObject(bitmap);
}

TEST_F(TempFolder, FoldersIniListsAndKeywords)
{
    std::string sub = m_dir + "cache";
    CreateDirectoryA(sub.c_str(), nullptr);
    CreateDirectoryA((sub + "\\deep").c_str(), nullptr);
    // One file at the top, one in a subfolder and one whose name starts with a dot.
    // DeleteFolderContents removes the first two and the subfolder, but keeps the dot file and the
    // folder it was given.
    for (const char* name : {"\\a.day", "\\deep\\b.day", "\\.keep"}) WriteFileOfText(sub + name, "x");
    EXPECT_TRUE(FileExists((sub + "\\*.day").c_str()));
    EXPECT_TRUE(CanOpenFile((sub + "\\a.day").c_str()));
    DeleteFolderContents(sub.c_str());
    EXPECT_FALSE(FileExists((sub + "\\*.day").c_str()));
    EXPECT_FALSE(Exists(sub + "\\deep"));
    EXPECT_TRUE(Exists(sub + "\\.keep"));
    EXPECT_TRUE(Exists(sub));
    EXPECT_FALSE(CanOpenFile((sub + "\\a.day").c_str()));

    char path[300] = "C:\\folder";
    AppendBackslash(path, sizeof(path));
    EXPECT_STREQ(path, "C:\\folder\\");
    AppendBackslash(path, sizeof(path));
    EXPECT_STREQ(path, "C:\\folder\\");
    // Three characters and the closing zero fill the buffer, so there is no room for a backslash
    // and the text must stay as it is.
    char full[4] = "abc";
    AppendBackslash(full, sizeof(full));
    EXPECT_STREQ(full, "abc");
    char module[MAX_PATH];
    GetModuleDir(module, sizeof(module));
    // The running test is itself an .exe, so its module's folder must contain at least one.
    EXPECT_TRUE(FileExists((std::string(module) + "\\*.exe").c_str()));

    std::string ini = m_dir + "list.ini";
    ListRow rows[4] = {"first", "second", "third"};
    // Only 3 of the 4 rows are written, and the count is stored with two digits, as "03".
    WriteIniList(rows, "Item", "History", 3, "Count", ini.c_str());
    char text[16];
    ReadIniString("History", "Count", "", text, sizeof(text), ini.c_str());
    EXPECT_STREQ(text, "03");
    // The padded key for row 4 is left blank and the unpadded one holds text. The reader must fall
    // back to Item4, which shows once the count no longer stops it at 3 rows.
    WritePrivateProfileStringA("History", "Item04", "", ini.c_str());
    WritePrivateProfileStringA("History", "Item4", "fourth", ini.c_str());
    // A control character ends the value when it is read, so this row comes back as "thi".
    WritePrivateProfileStringA("History", "Item03", "thi\x01rd", ini.c_str());
    ListRow got[4] = {};
    EXPECT_EQ(ReadIniList(got, "Item", "History", 4, "Count", ini.c_str()), 3);
    EXPECT_STREQ(got[0], "first");
    EXPECT_STREQ(got[2], "thi");
    // A null value deletes the key. Without a stored count the reader goes up to the limit passed
    // in, so row 4 now appears.
    WritePrivateProfileStringA("History", "Count", nullptr, ini.c_str());
    EXPECT_EQ(ReadIniList(got, "Item", "History", 4, "Count", ini.c_str()), 4);
    EXPECT_STREQ(got[3], "fourth");

    std::string news = m_dir + "news.txt";
    WriteFileOfText(news, "甲金科技 年度报告 分红");
    // A file matches only if it contains every keyword of the list: both of these are in the text,
    // while the second word of list 1 is not.
    SearchKeywordLists[0] = {"年度报告", "分红"};
    SearchKeywordLists[1] = {"年度报告", "增发"};
    EXPECT_EQ(FileMatchesKeywords(news.c_str(), 0), 1);
    EXPECT_EQ(FileMatchesKeywords(news.c_str(), 1), 0);
    SearchKeywordLists[1].clear();
    // This test puts no keywords in list 7, and the file counts as a match; a missing file, below,
    // does not.
    EXPECT_EQ(FileMatchesKeywords(news.c_str(), 7), 1);
    EXPECT_EQ(FileMatchesKeywords((m_dir + "missing.txt").c_str(), 0), 0);
    // The lists are global, so they are emptied for the tests that follow.
    SearchKeywordLists[0].clear();
}

TEST(ComboHistory, NewTextGoesFirstAndAKnownTextSwapsWithTheFirstRow)
{
    HWND combo = CreateWindowA("COMBOBOX", "", CBS_DROPDOWN | WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(combo, nullptr);
    for (const char* item : {"alpha", "beta", "gamma"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    ListRow rows[3];
    // The blanks around the text are trimmed. As a new text it goes first and pushes the others
    // down, and "gamma" drops out because there are only 3 rows.
    SetWindowTextA(combo, "  delta ");
    ASSERT_EQ(GetComboHistoryList(rows, combo, 3), 3);
    EXPECT_STREQ(rows[0], "delta");
    EXPECT_STREQ(rows[1], "alpha");
    EXPECT_STREQ(rows[2], "beta");
    // The combo's own items are still alpha, beta, gamma, since the call above changed only the
    // rows. The known text trades places with the first: gamma, beta, alpha.
    SetWindowTextA(combo, "gamma");
    ASSERT_EQ(GetComboHistoryList(rows, combo, 3), 3);
    EXPECT_STREQ(rows[0], "gamma");
    EXPECT_STREQ(rows[2], "alpha");
    SetWindowTextA(combo, "Gamma");  // another text, though equal without case
    // CB_FINDSTRINGEXACT ignores case, so a lookup that relied on it alone would return "gamma"
    // here instead of the text as typed.
    ASSERT_EQ(GetComboHistoryList(rows, combo, 3), 3);
    EXPECT_STREQ(rows[0], "Gamma");
    DestroyWindow(combo);
}

int g_dispatched;
// Counts a single private message, so whatever else the system sends the window does not affect
// the total.
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER + 7) ++g_dispatched;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

TEST(MessagePump, DispatchesWhileTheFrameLivesAndKeepsAQuitRequest)
{
    const auto keepMainFrameAlive = KeepValue(LiveState().mainFrameAlive);
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PumpTestWindow";
    RegisterClassA(&wc);
    HWND w = CreateWindowA("PumpTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    MSG drain;
    // The queue belongs to the thread, not to the window, so messages left by window creation or
    // earlier tests are removed before counting starts.
    while (PeekMessageA(&drain, nullptr, 0, 0, PM_REMOVE)) {}

    LiveState().mainFrameAlive = true;
    g_dispatched = 0;
    PostMessageA(w, WM_USER + 7, 0, 0);
    PostMessageA(w, WM_USER + 7, 0, 0);
    // One call empties the queue: both posted messages are dispatched and the result is 1.
    EXPECT_EQ(PumpMessages(), 1);
    EXPECT_EQ(g_dispatched, 2);

    LiveState().mainFrameAlive = false;
    PostMessageA(w, WM_USER + 7, 0, 0);
    // With the main frame gone the pump returns 0 and dispatches nothing, so the count stays at 2.
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(g_dispatched, 2);

    LiveState().mainFrameAlive = true;
    PostQuitMessage(5);
    // A quit request also makes the pump return 0, but it must stay in the queue with its exit
    // code so that an outer message loop can still end.
    EXPECT_EQ(PumpMessages(), 0);
    MSG msg;
    // This takes the quit message out again as well, so it cannot end a message loop in a later
    // test.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
    LiveState().mainFrameAlive = false;

    RECT from{10, 10, 20, 20}, to{0, 0, 100, 80};
    AnimateRectZoom(w, from, to);  // draws and returns
    // Nothing is measured for the animation; both calls only have to return. The switch is global
    // and goes back on right after.
    AnimateZoomEnabled = false;
    AnimateRectZoom(w, from, to);
    AnimateZoomEnabled = true;
    DestroyWindow(w);
}

// The Shanghai composite's local day and 5-minute files, as the local-data check reads them, and the
// shell's answers to its questions.
struct LocalData {
    // Static because the shell's hooks are plain function pointers with no object behind them. The
    // values therefore outlive a LocalData object, and a test must set them before it relies on
    // them.
    static inline int downloadRan;
    static inline bool autoDownload;
    static inline std::string question;
    // Keeps the question and returns downloadRan: 0 means that no download took place, 1 that it
    // did.
    static int Ask(HWND, const char* q)
    {
        question = q;
        return downloadRan;
    }
    static bool Auto() { return autoDownload; }
    static int Required() { return 20240607; }

    explicit LocalData(const BarFolder& folder)
        : dayFile(folder.Vipdoc() + "sh\\lday\\sh000001.day"), lc5File(folder.Vipdoc() + "sh\\fzline\\sh000001.lc5")
    {}
    // days bars, the newest dated lastDay.
    void Days(int days, int lastDay) const
    {
        // All bars but the last carry the same old date; only their number and the newest date
        // vary between cases. days must be at least 1, because back() on an empty vector is
        // undefined.
        std::vector<BARRECORD> bars(static_cast<size_t>(days), DayBar(20200102, 1));
        bars.back().date = lastDay;
        WriteBars(dayFile, bars);
    }
    // The newest 5-minute bar on the data date 20240607: the day's last bar when complete.
    void Lc5(bool complete) const { WriteBars(lc5File, {FiveMinuteBar(607, complete ? 900 : 800, 1)}); }

    const std::string dayFile, lc5File;
};

TEST(LocalDataCheck, AsksOnlyWhenTheLocalBarsFallShort)
{
    const auto keepQuoteHostOnline = KeepValue(LiveState().quoteHostOnline);
    const auto keepDownloadRanThisSession = KeepValue(LiveState().downloadRanThisSession);
    const auto keepTodayDate = KeepValue(LiveState().todayDate);
    const auto keepDataDate = KeepValue(LiveState().dataDate);
    const KeepSessionTable keepSessions(1);
    BarFolder folder;
    const LocalData local(folder);
    LiveState().todayDate = 20240607;
    LiveState().dataDate = 20240607;
    SetSessionTable(1, DefaultSessionTable());
    MessageRecorder messages;
    TheTestShell.askDownloadData = LocalData::Ask;
    TheTestShell.autoDownloadAllowed = LocalData::Auto;
    TheTestShell.requiredDate = LocalData::Required;

    // Enough bars, ending on the required date: the check passes without a message.
    local.Days(500, 20240607);
    EXPECT_TRUE(CheckLocalData(nullptr, 0));
    EXPECT_TRUE(messages.Shown().empty());
    // Up to date but too few: the user is warned, yet the check still passes.
    local.Days(99, 20240607);
    EXPECT_TRUE(CheckLocalData(nullptr, 0));
    EXPECT_EQ(messages.Last(), "本地数据太少,可能会导致结果不精确!");

    // Files that end the weekday before the required date are complete (the day still trades); a day older is not.
    local.Days(500, 20240606);
    // Last() would still return the earlier warning, so silence is proved by comparing the number
    // of messages.
    const size_t before = messages.Shown().size();
    EXPECT_TRUE(CheckLocalData(nullptr, 0));
    EXPECT_EQ(messages.Shown().size(), before);

    // These bars end two days before the required date, so the user is asked and the answer
    // decides: IDCANCEL stops, IDOK goes on with the data as it is.
    local.Days(99, 20240605);
    messages.Answer(IDCANCEL);
    EXPECT_FALSE(CheckLocalData(nullptr, 0));
    EXPECT_NE(messages.Last().find("补充日线数据"), std::string::npos);
    messages.Answer(IDOK);
    EXPECT_TRUE(CheckLocalData(nullptr, 0));

    // With the quote host online and automatic download allowed, the question goes to the
    // askDownloadData hook and no message box opens. The bars are still the old ones, so the
    // result follows downloadRan alone.
    LiveState().quoteHostOnline = true;
    LocalData::autoDownload = true;
    LocalData::downloadRan = 0;
    const size_t shown = messages.Shown().size();
    EXPECT_FALSE(CheckLocalData(nullptr, 0));
    EXPECT_EQ(LocalData::question, "本地数据可能不全,需要使用完整的数据,\n是否下载?");
    LocalData::downloadRan = 1;
    EXPECT_TRUE(CheckLocalData(nullptr, 0));
    EXPECT_EQ(messages.Shown().size(), shown);
    LiveState().quoteHostOnline = false;

    // The day file still ends on 20240605, so a silent pass shows that kind 1 looks at the
    // 5-minute file instead. A single bar is enough here.
    local.Lc5(true);
    EXPECT_TRUE(CheckLocalData(nullptr, 1));
    EXPECT_EQ(messages.Shown().size(), shown);
    local.Lc5(false);
    messages.Answer(IDCANCEL);
    EXPECT_FALSE(CheckLocalData(nullptr, 1));
    EXPECT_NE(messages.Last().find("补充5分钟线数据"), std::string::npos);
    // The bars are still incomplete and the recorder would still answer IDCANCEL, so passing now
    // is due to the download flag alone.
    LiveState().downloadRanThisSession = true;
    EXPECT_TRUE(CheckLocalData(nullptr, 1));
    LiveState().downloadRanThisSession = false;
}

struct ViewCalls {
    static inline int kind, command, changed, dialogAnswer;
    static inline std::string code;
    static void Open(const ComViewRequest& request)
    {
        kind = request.kind;
        command = request.command;
        // Building a std::string from a null pointer is undefined, so a request without a code is
        // stored as empty text.
        code = request.code ? request.code : "";
    }
    // Reports success for any real index, which tells ShowStockInView that the layout view has
    // taken the stock.
    static bool Change(int index)
    {
        changed = index;
        return index >= 0;
    }
    static int Dialog(const char* c, int)
    {
        code = c;
        return dialogAnswer;
    }
};

TEST(ViewHelpers, HandOffsReachTheShell)
{
    ShellAnswers shell;
    const auto keepBlocksChangedFlag = KeepValue(LiveState().blocksChangedFlag);
    const auto keepStockData = KeepValue(g_StockData);
    // No stock table is set yet: the index must be -1 and showing a code must return 0.
    EXPECT_EQ(GetCurrentStockIndex(), -1);
    EXPECT_EQ(ShowCodeInActiveView("600000"), 0);
    ShowStockInView("600000", 1, true);  // nothing to open yet, and nothing breaks

    MarketFolder market;
    CStockDataMgr table;
    ASSERT_EQ(table.LoadStockTables(false), 1);
    // The global now points at a local object, so it has to be cleared before the table goes out
    // of scope, as the last line of the test does.
    g_StockData = &table;
    shell->openComView = ViewCalls::Open;
    // With no layout hook set, the stock goes to openComView; the last argument selects kind 2
    // with command 501, or kind 0.
    ShowStockInView("999999", 1, true);
    EXPECT_EQ(ViewCalls::kind, 2);
    EXPECT_EQ(ViewCalls::command, 501);
    ShowStockInView("999999", 1, false);
    EXPECT_EQ(ViewCalls::kind, 0);
    shell->changeStockInLayoutView = ViewCalls::Change;
    // A marker no request here uses. It must still be there afterwards, because a layout view that
    // accepts the stock keeps openComView from being called.
    ViewCalls::kind = -1;
    ShowStockInView("999999", 1, false);
    EXPECT_EQ(ViewCalls::changed, table.GetStockIndex("999999", 1));
    EXPECT_EQ(ViewCalls::kind, -1);

    shell->stockBlocksDialog = ViewCalls::Dialog;
    LiveState().blocksChangedFlag = false;
    ViewCalls::dialogAnswer = IDOK;
    // The dialog answers IDOK both times, but blocksChangedFlag is set only when the second
    // argument is 1.
    ShowStockBlocksDlg(table.GetStockIndex("999999", 1), 0);
    EXPECT_FALSE(LiveState().blocksChangedFlag);
    EXPECT_EQ(ViewCalls::code, "999999");
    ShowStockBlocksDlg(table.GetStockIndex("999999", 1), 1);
    EXPECT_TRUE(LiveState().blocksChangedFlag);
    LiveState().blocksChangedFlag = false;
    // Cleared so that any call to the dialog would leave a trace; an index of -1 must not reach
    // it.
    ViewCalls::code.clear();
    ShowStockBlocksDlg(-1, 1);
    AddStockToBlockDlg(3, 1);  // no add dialog yet
    EXPECT_TRUE(ViewCalls::code.empty());
    EXPECT_FALSE(LiveState().blocksChangedFlag);

    // The values sit on the edges of the ranges: 0, 13, 50 and 99 are list categories, while 14
    // and 100, each just past an upper edge, are not.
    EXPECT_TRUE(IsListCategory(0));
    EXPECT_TRUE(IsListCategory(13));
    EXPECT_FALSE(IsListCategory(14));
    EXPECT_TRUE(IsListCategory(50));
    EXPECT_TRUE(IsListCategory(99));
    EXPECT_FALSE(IsListCategory(100));
    g_StockData = nullptr;
}

}  // namespace
