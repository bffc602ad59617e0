// The news view (公告消息) in the running client against the stand-in quote host: the login's bulletin
// categories become sources after the configured ones; the category of 37 titles takes three list
// requests and shows 37 rows with its first text; offline the same category lists its 37 titles once
// each from the day's cache without a host; a host turned hostile leaves the text and news caches bounded.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/quote_host/info_texts.h"

namespace {

constexpr UINT kOpenNewsCommand = 32998;
constexpr UINT kNewsViewCommand = WM_USER + 1205;
constexpr int kNewsSourcesId = 166;
constexpr int kNewsTitlesId = 140;
constexpr int kNewsTextId = 141;

struct NewsChildren {
    HWND sources = nullptr;
    HWND titles = nullptr;
    HWND text = nullptr;
};

BOOL CALLBACK FindNewsChild(HWND window, LPARAM data)
{
    auto* found = reinterpret_cast<NewsChildren*>(data);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    const int id = GetDlgCtrlID(window);
    HWND parent = GetParent(window);
    // The view's lists and text are siblings: the source list beside a title list.
    if (id == kNewsSourcesId && std::strcmp(className, WC_LISTVIEWA) == 0 && GetDlgItem(parent, kNewsTitlesId)) {
        found->sources = window;
        found->titles = GetDlgItem(parent, kNewsTitlesId);
        found->text = GetDlgItem(parent, kNewsTextId);
    }
    return TRUE;
}

NewsChildren FindNews(HWND frame)
{
    NewsChildren found;
    EnumChildWindows(frame, FindNewsChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

int Rows(HWND list)
{
    DWORD_PTR count = 0;
    if (!list || !SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &count))
        return -1;
    return static_cast<int>(count);
}

int SeenCount(quotehost::CQuoteHost& host, uint16_t code)
{
    const std::vector<uint16_t> seen = host.SeenCodes();
    return static_cast<int>(std::count(seen.begin(), seen.end(), code));
}

// The rows of the source list: the configured ones (the urgent notice among them), the host's
// categories, the file service and the search results. The first host category's row.
int FirstHostRow(int rows) { return rows - 2 - standin_info::kBulletinCategories; }

}  // namespace

TEST(NewsViewInTheClient, TheLoginsBulletinCategoriesAreSourcesListedOnlineAndFromTheirCacheOffline)
{
    quotehost::Switches switches;
    switches.infoBulletins = true;
    OnlineHome online;
    ASSERT_TRUE(online.Make("news_client", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nCurrentJBM=0\r\n");
    // The category of 37 titles is the second host source; the last one is one text.
    const int titleCount = standin_info::BulletinTitleCount(1);
    ASSERT_EQ(titleCount, 37);

    int onlineRows = 0;
    {
        ClientProcess client;
        HWND frame = LogIn(client, online.home);
        ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
        PostMessageA(frame, WM_COMMAND, kOpenNewsCommand, 0);
        NewsChildren news;
        ASSERT_TRUE(PumpUntil([&] { return (news = FindNews(frame)).sources != nullptr; }, 60000))
            << "no 公告消息 view";
        // The urgent notice at least, both host categories, the file service and the results.
        EXPECT_TRUE(PumpUntil(
            [&] { return (onlineRows = Rows(news.sources)) >= 1 + standin_info::kBulletinCategories + 2; }, 60000));
        ASSERT_GE(onlineRows, 1 + standin_info::kBulletinCategories + 2);

        const int before = SeenCount(online.host, 702);
        PostMessageA(GetParent(news.sources), kNewsViewCommand, 701 + FirstHostRow(onlineRows) + 1, 0);
        EXPECT_TRUE(PumpUntil([&] { return Rows(news.titles) == titleCount; }, 60000)) << Rows(news.titles);
        EXPECT_TRUE(PumpUntil([&] { return SeenCount(online.host, 702) - before == 3; }, 30000))
            << SeenCount(online.host, 702) - before;
        // The first title is selected and its text comes.
        const std::string first = NoLineEnds(standin_info::BulletinText(1, 0));
        EXPECT_TRUE(PumpUntil([&] { return NoLineEnds(CopiedViewText(news.text)) == first; }, 60000))
            << CopiedViewText(news.text).substr(0, 200);
        EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
        EXPECT_TRUE(CaptureWindow(frame, "news_view_host_category"));
        EXPECT_EQ(SeenCount(online.host, 702) - before, 3) << "no further list requests";

        // The second category is one text (117): its text 0 shows without a title list.
        PostMessageA(GetParent(news.sources), kNewsViewCommand, 701 + FirstHostRow(onlineRows) + 2, 0);
        const std::string single = NoLineEnds(standin_info::BulletinText(2, 0));
        EXPECT_TRUE(PumpUntil([&] { return NoLineEnds(CopiedViewText(news.text)) == single; }, 60000))
            << CopiedViewText(news.text).substr(0, 200);
        EXPECT_EQ(SeenCount(online.host, 702) - before, 3);
    }
    // The stand-in's day is a fixed one of its market (the login takes the host's date); offline the
    // client's day is the machine's. The day list goes under the machine's year, as a host of the same
    // day would have had it named.
    std::vector<std::string> lists;
    {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((online.user + "Ycinfo\\*.LST").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do lists.push_back(data.cFileName);
            while (FindNextFileA(find, &data));
            FindClose(find);
        }
    }
    ASSERT_EQ(lists.size(), 1u) << "one day list for the category of 37 titles";
    SYSTEMTIME now;
    GetLocalTime(&now);
    char year[3];
    std::snprintf(year, sizeof year, "%02d", now.wYear % 100);
    const std::string local = std::string(year) + lists[0].substr(2);
    const std::string folder = online.user + "Ycinfo\\";
    if (local != lists[0]) {
        ASSERT_TRUE(CopyFileA((folder + lists[0]).c_str(), (folder + local).c_str(), FALSE));
    }
    {
        ClientProcess client;
        HWND frame = StartClientOffline(client, online.home);
        ASSERT_NE(frame, nullptr);
        PostMessageA(frame, WM_COMMAND, kOpenNewsCommand, 0);
        NewsChildren news;
        ASSERT_TRUE(PumpUntil([&] { return (news = FindNews(frame)).sources != nullptr; }, 60000));
        EXPECT_TRUE(PumpUntil([&] { return Rows(news.sources) == onlineRows; }, 30000))
            << Rows(news.sources) << " rows: offline the host's categories come from the last login";
        PostMessageA(GetParent(news.sources), kNewsViewCommand, 701 + FirstHostRow(onlineRows) + 1, 0);
        EXPECT_TRUE(PumpUntil([&] { return Rows(news.titles) == titleCount; }, 30000)) << Rows(news.titles);
        EXPECT_TRUE(CaptureWindow(frame, "news_view_host_category_offline"));
    }
    online.host.Stop();
    WSACleanup();
}

namespace {

// The files of a folder of the home: name and size.
std::vector<std::pair<std::string, uint64_t>> FilesOf(const std::string& folder)
{
    std::vector<std::pair<std::string, uint64_t>> files;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.emplace_back(data.cFileName, (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// The host turned hostile after the login (counts far above what its answers carry, text pieces that never
// end): the company-information and news views take what it sends, the client keeps answering, and the caches
// they write stay bounded: the text cache ends within a piece of the length the host announced, the news
// caches stay small, and nothing grows while the host keeps sending.
TEST(NewsViewInTheClient, AHostileHostLeavesBoundedCaches)
{
    quotehost::Switches switches;
    switches.infoBulletins = true;
    switches.infoTitles = true;
    OnlineHome online;
    ASSERT_TRUE(online.Make("news_client_hostile", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nCurrentJBM=0\r\n");

    ClientProcess client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
    switches = online.host.GetSwitches();
    switches.hostileCounts = true;
    switches.endlessInfoPieces = true;
    online.host.SetSwitches(switches);

    // 个股资料: the text of the current stock, its pieces full for ever.
    const int textPieces = SeenCount(online.host, 707) + SeenCount(online.host, 715);
    PostMessageA(frame, WM_COMMAND, 622, 0);
    EXPECT_TRUE(
        PumpUntil([&] { return SeenCount(online.host, 707) + SeenCount(online.host, 715) > textPieces; }, 60000))
        << "the view asked for no text";
    const std::vector<std::string> folders = {online.home + "RemoteSZ\\", online.home + "RemoteSH\\",
                                              online.user + "Ycinfo\\"};
    auto snapshot = [&] {
        std::vector<std::pair<std::string, uint64_t>> all;
        for (const std::string& folder : folders)
            for (const auto& file : FilesOf(folder)) all.emplace_back(folder + file.first, file.second);
        return all;
    };
    auto textCached = [&] {
        for (const auto& file : snapshot())
            if (file.first.find("\\Remote") != std::string::npos && file.first.size() > 4 &&
                file.first.compare(file.first.size() - 4, 4, ".Txt") == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(textCached, 60000)) << "the view cached no text";
    // The text is cached first: answers go to the active view, whose place the news view takes next.
    // 公告消息: the category of 37 titles, its count now far above the titles the answers carry.
    PostMessageA(frame, WM_COMMAND, kOpenNewsCommand, 0);
    NewsChildren news;
    ASSERT_TRUE(PumpUntil([&] { return (news = FindNews(frame)).sources != nullptr; }, 60000)) << "no 公告消息 view";
    // The source list is filled once the view is made; a loaded client may not have answered yet.
    int rows = -1;
    EXPECT_TRUE(
        PumpUntil([&] { return (rows = Rows(news.sources)) >= 1 + standin_info::kBulletinCategories + 2; }, 60000));
    ASSERT_GE(rows, 1 + standin_info::kBulletinCategories + 2);
    const int lists = SeenCount(online.host, 702);
    PostMessageA(GetParent(news.sources), kNewsViewCommand, 701 + FirstHostRow(rows) + 1, 0);
    EXPECT_TRUE(PumpUntil([&] { return SeenCount(online.host, 702) > lists; }, 60000))
        << "the view asked for no titles";

    // The client answers, and the caches settle: the same files with the same sizes a while later.
    std::vector<std::pair<std::string, uint64_t>> after;
    DWORD changedAt = GetTickCount();
    EXPECT_TRUE(PumpUntil(
        [&] {
            std::vector<std::pair<std::string, uint64_t>> now = snapshot();
            if (now != after) {
                after = std::move(now);
                changedAt = GetTickCount();
            }
            return !after.empty() && GetTickCount() - changedAt >= 3000;
        },
        120000))
        << "the caches still grow";
    DWORD_PTR ignored = 0;
    EXPECT_NE(SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_NORMAL, ScaledDeadline(10000), &ignored), 0)
        << "the client does not answer";
    size_t texts = 0;
    for (const auto& file : after) {
        const std::string& path = file.first;
        EXPECT_LE(file.second, 64u * 1024u) << path;
        const size_t slash = path.rfind('\\');
        const std::string name = path.substr(slash + 1);
        if (path.find("\\Remote") != std::string::npos && name.size() == 12 && name[6] == '.' &&
            name.substr(8) == ".Txt") {
            // A text cache ("code.N.Txt", one a source): at most one full piece past the length announced for
            // its stock.
            ++texts;
            EXPECT_LE(file.second, standin_info::StockText(name.substr(0, 6)).size() + 10240) << path;
        }
    }
    EXPECT_GE(texts, 1u) << "no text was cached";
    EXPECT_LE(after.size(), 300u);
    EXPECT_TRUE(CaptureWindow(frame, "news_view_hostile_host"));
    online.host.Stop();
    WSACleanup();
}
