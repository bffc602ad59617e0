// The news view over a recording codec and fixture folders: the folder kinds on a Sunday (Friday's files),
// the day lists, the urgent notice, a host category of 37 titles in three list requests cached once and
// read offline, a host text in pieces, the file service, the search results row and the full window.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/frame.h"
#include "framework/view.h"
#include "info/logic/info_files.h"
#include "info/logic/info_rules.h"
#include "info/news_view.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tests/net/codec_fakes.h"

namespace {

using info::CNewsView;
using info::NewsSource;

// The date is year, month and day in one number. The fixture files are named around it: 1211 is
// the Friday, 1212 the Saturday and 261210 the Thursday before.
constexpr int kSunday = 20261213;

// Answers the view from public fields, so a test can change a setting between two calls and the
// view meets it at its next question. It keeps only a reference to the codec, which must outlive
// it.
class TestNewsHost final : public info::INewsViewHost {
public:
    explicit TestNewsHost(CHostCodec& codec) : m_codec(codec) { look = DefaultDrawToolsSettings(); }

    void ViewOpened(CView&, const char* title) override { opened.push_back(title); }
    void ViewClosing(CView&) override {}
    void ViewActivated(CView&, BOOL, bool) override {}
    CHostCodec* Codec() override { return &m_codec; }
    bool Online() override { return online; }
    const DrawToolsSettings& Look() override { return look; }
    std::string UserFolder() override { return user; }
    std::vector<NewsSource> Sources() override { return sources; }
    int ConfiguredCount() override { return configured; }
    std::string FileServiceName() override { return "资讯港"; }
    int Today() override { return today; }
    std::vector<std::string> Keywords() override { return keywords; }
    void ShowWarning(const char* text) override { warnings.push_back(text); }
    void RunKeyWizard(CWnd&, char) override {}
    bool AskSearch(CWnd&, const char*, const char*, int* scope, std::string* text,
                   std::vector<std::string>* words) override
    {
        *scope = 1;
        *text = searchText;
        *words = info::SplitKeywords(searchText);
        // Kept so that Keywords() returns the words of this search from here on.
        keywords = *words;
        return !searchText.empty();
    }
    // The scan to its end at once.
    std::unique_ptr<info::IScanRun> RunScan(CWnd&, int, std::unique_ptr<info::CKeywordScan> scan,
                                            std::function<void(int)> done) override
    {
        while (scan->NextFile()) scan->TestFile();
        // The scan is closed before the callback runs, so the callback works on a finished scan.
        // Null goes back because nothing is left to drive, and the scan object itself ends with
        // this call.
        scan->Close();
        done(scan->Found());
        return nullptr;
    }
    bool ChooseResult(CWnd&, int* row, const std::vector<std::string>& names) override
    {
        resultNames = names;
        *row = 0;
        return true;
    }
    std::string searchText;
    std::vector<std::string> resultNames;

    DrawToolsSettings look{};
    bool online = true;
    std::string user;
    std::vector<NewsSource> sources;
    int configured = 0;
    int today = kSunday;
    std::vector<std::string> keywords;
    std::vector<std::string> opened, warnings;

private:
    CHostCodec& m_codec;
};

// The request code is the first two body bytes, low byte first: BE 02 gives 0x02BE, which is 702.
// The body must hold at least two bytes.
uint16_t NewsCodeOf(const SentRequest& sent) { return static_cast<uint16_t>(sent.body[0] | sent.body[1] << 8); }
uint16_t NewsU16(const SentRequest& sent, size_t at)
{
    return static_cast<uint16_t>(sent.body[at] | sent.body[at + 1] << 8);
}

// Builds one reply to a title list request: the total of the whole list in two bytes, then count
// records of 74 bytes, each a title padded with zeros. With total 37, first 36 and count 1 the
// body is 76 bytes and its one title ends in 37.
std::vector<uint8_t> TitleChunkBody(int total, int first, int count)
{
    std::vector<uint8_t> body(2 + static_cast<size_t>(count) * 74, 0);
    body[0] = static_cast<uint8_t>(total), body[1] = static_cast<uint8_t>(total >> 8);
    for (int i = 0; i < count; ++i) {
        const std::string title = "公告标题" + std::to_string(first + i + 1);
        std::memcpy(body.data() + 2 + i * 74, title.data(), title.size());
    }
    return body;
}

std::vector<uint8_t> NewsLengthBody(int32_t length)
{
    std::vector<uint8_t> body(5, 0);
    std::memcpy(body.data(), &length, 4);
    return body;
}

// A text piece goes out behind its own two-byte length, so it must stay below 65536 bytes; the
// largest used here is 2048.
std::vector<uint8_t> NewsPieceBody(const std::string& piece)
{
    std::vector<uint8_t> body(2 + piece.size(), 0);
    const uint16_t length = static_cast<uint16_t>(piece.size());
    std::memcpy(body.data(), &length, 2);
    std::memcpy(body.data() + 2, piece.data(), piece.size());
    return body;
}

std::vector<uint8_t> HarbourBody(const std::string& text)
{
    std::vector<uint8_t> body(4 + text.size(), 0);
    const uint32_t length = static_cast<uint32_t>(text.size());
    std::memcpy(body.data(), &length, 4);
    std::memcpy(body.data() + 4, text.data(), text.size());
    return body;
}

std::string NoEnds(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

class NewsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(codec.Init(), 1);
        host.user = state.folder;
        ASSERT_FALSE(host.user.empty());
        folder = host.user + "news\\";
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    }
    void TearDown() override
    {
        // The windows go here, while the host and codec they refer to still exist: the fixture's
        // members are destroyed only after TearDown.
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
    // Each test fills the host's sources before calling this. The view is created inside the frame
    // and made active before the initial update is sent, and the frame is shown last.
    void Open()
    {
        view = new CNewsView(host);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "公告消息", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 560), frame, FW_IDW_PANE_FIRST));
        frame->SetActiveView(view);
        view->SendMessage(FW_WM_INITIALUPDATE, 0, 0);
        frame->ShowWindow(SW_SHOW);
    }
    // Hands the view a reply to the newest request, carrying that request's own id and answer
    // type. A failed assertion here leaves only this helper, not the test that called it.
    void Answer(const std::vector<uint8_t>& body)
    {
        ASSERT_FALSE(link.sent.empty());
        link.SetAnswer(body);
        HostAnswer answer = link.Answer();
        answer.header.requestId = link.sent.back().tag.requestId;
        answer.header.answerType = link.sent.back().tag.answerType;
        view->TakeAnswer(answer);
    }
    uint16_t LastCode() const { return link.sent.empty() ? 0 : NewsCodeOf(link.sent.back()); }
    // A configured source, then the urgent notice and one host category.
    void Sources(const NewsSource& configured)
    {
        // These are rows 0, 1 and 2 of the source list. The file service follows at row 3 and the
        // search results at row 4, and the tests below use these numbers.
        host.sources = {configured, {"紧急通告", 130, 0, host.user + "urgent.dat"}, {"上市公司公告", 124, 0, "1213"}};
        host.configured = 2;
    }

    // The order of the members matters: the codec is built from the link and the shell, and the
    // host from the codec, so each is declared after what it refers to.
    CodecStateGuard state{"news_view_codec"};
    FakeHostLink link;
    FakeCodecShell shell;
    CHostCodec codec{link, shell};
    TestNewsHost host{codec};
    std::string folder;
    CNewsView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

}  // namespace

TEST_F(NewsViewTest, OnASundayADayFolderListsFridaysFilesAndTheLastExchangeBulletin)
{
    // The title of a dated file is its second line, but that of a "jy" file is its first, which is
    // why the fixture files differ in shape.
    WriteText(folder + "1211a.txt", "第一行\r\n周五的公告\r\n正文甲");
    // On the Sunday the list goes back to Friday, so this newer Saturday file must not appear.
    WriteText(folder + "1212b.txt", "第一行\r\n周六的公告\r\n");
    WriteText(folder + "jy261210.txt", "周四交易所公告\r\n内容");
    Sources({"本地公告", 118, 0, folder});
    Open();
    EXPECT_EQ(view->SourceRows(), 5);
    view->SendMessage(info::kUmNewsViewCommand, 701, 0);
    EXPECT_EQ(view->Titles(), (std::vector<std::string>{"周五的公告", "周四交易所公告"}));
    view->ShowTitle(0);
    EXPECT_EQ(NoEnds(view->Text()), "第一行周五的公告正文甲");
    view->ShowTitle(1);
    EXPECT_EQ(NoEnds(view->Text()), "周四交易所公告内容");
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(NewsViewTest, DayListsWeekdayPatternsAndAMissingFile)
{
    // The name is the Friday's date and the source number, 261211 and 02. The first line is too
    // short and is skipped; in the second the title follows 12 digits and five blanks.
    WriteText(folder + "26121102.lst", "这一行太短\r\n000000000001     今日要闻\r\n");
    WriteText(folder + "N261211.TXT", "a");
    WriteText(folder + "N261207.TXT", "b");
    // Eleven days before the Sunday, while N261207 is six days before it and still listed.
    WriteText(folder + "N261202.TXT", "too old");
    host.sources = {{"日表一", 124, 0, folder},
                    {"日表", 124, 0, folder},
                    {"七日", 126, 0, folder + "nYYMMDD.txt"},
                    {"紧急通告", 130, 0, host.user + "urgent.dat"}};
    host.configured = 4;
    Open();
    view->ShowSource(1);  // the second source: its day list is number 02
    EXPECT_EQ(view->Titles(), std::vector<std::string>{"今日要闻"});
    view->ShowTitle(0);
    // No text file belongs to the listed title, so the view shows its fixed notice that there is
    // only a headline.
    EXPECT_EQ(view->Text(), "该报道仅为标题新闻!");
    view->ShowSource(2);
    EXPECT_EQ(view->Titles(), (std::vector<std::string>{"N261211.TXT", "N261207.TXT"}));
    view->ShowTitle(1);
    EXPECT_EQ(NoEnds(view->Text()), "b");
}

TEST_F(NewsViewTest, AnExpiredUrgentNoticeShowsItsTitleOnly)
{
    // The record has fixed places: title at 0, source at 91, date at 122, body at 126. The zero
    // fill ends each text, as memcpy adds no terminator.
    std::string record(info::kUrgentRecordBytes, '\0');
    std::memcpy(&record[0], "停牌通告", 8);
    std::memcpy(&record[91], "交易所", 6);
    int32_t date = 20261212;
    std::memcpy(&record[122], &date, 4);
    std::memcpy(&record[126], "通告正文", 8);
    WriteBytes(host.user + "urgent.dat", record.data(), record.size());
    Sources({"本地公告", 118, 0, folder});
    Open();
    view->ShowSource(1);
    EXPECT_EQ(NoEnds(view->Text()), "停牌通告");
    // Only the host's date changes, and the same view now shows the whole notice, so the date is
    // asked for again when a source is shown.
    host.today = 20261212;
    view->ShowSource(1);
    EXPECT_NE(view->Text().find("通告来源：交易所"), std::string::npos);
    EXPECT_NE(view->Text().find("通告正文"), std::string::npos);
}

TEST_F(NewsViewTest, ThirtySevenHostTitlesTakeThreeListRequestsAreCachedOnceAndListedOffline)
{
    Sources({"本地公告", 118, 0, folder});
    Open();
    // The second pass asks the host again although the list is cached by then; the cache must
    // still hold 37 titles and not 74.
    for (int fetch = 0; fetch < 2; ++fetch) {
        link.sent.clear();
        view->ShowSource(2);
        for (int chunk = 0; chunk < 3; ++chunk) {
            ASSERT_EQ(LastCode(), 702) << chunk;
            EXPECT_EQ(NewsU16(link.sent.back(), 2), 0);
            // The request names the first title wanted: 0, 18, then 36, where the last reply
            // brings the one title left.
            EXPECT_EQ(NewsU16(link.sent.back(), 4), chunk * 18);
            Answer(TitleChunkBody(37, chunk * 18, chunk < 2 ? 18 : 1));
        }
        EXPECT_EQ(view->Titles().size(), 37u);
        // The first title is selected: its text is asked for.
        EXPECT_EQ(LastCode(), 710);
    }
    const std::string list = ReadText(host.user + "Ycinfo\\261213" + "01.LST");
    const std::vector<info::ListedTitle> cached =
        info::ReadHostTitleList(reinterpret_cast<const uint8_t*>(list.data()), list.size(), 256);
    ASSERT_EQ(cached.size(), 37u);
    EXPECT_EQ(cached[36].title, "公告标题37");
    EXPECT_EQ(cached[0].item, "12130101.TXT");

    host.online = false;
    link.sent.clear();
    // Leaving the category first makes the next call rebuild its list, and offline that can come
    // only from the cache.
    view->ShowSource(0);
    view->ShowSource(2);
    EXPECT_EQ(view->Titles().size(), 37u);
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(NewsViewTest, AHostTextComesInPiecesIntoItsCacheAndShowsOfflineFromIt)
{
    Sources({"本地公告", 118, 0, folder});
    Open();
    view->ShowSource(2);
    Answer(TitleChunkBody(2, 0, 2));
    ASSERT_EQ(LastCode(), 710);
    EXPECT_EQ(NewsU16(link.sent.back(), 4), 0);
    // One two-byte character past a full piece: the length is 2050, so the view must ask for a
    // second piece after the first 2048 bytes.
    const std::string text = std::string(2048, 'a') + "尾";
    Answer(NewsLengthBody(static_cast<int32_t>(text.size())));
    ASSERT_EQ(LastCode(), 706);
    Answer(NewsPieceBody(text.substr(0, 2048)));
    ASSERT_EQ(LastCode(), 706);
    Answer(NewsPieceBody(text.substr(2048)));
    EXPECT_EQ(LastCode(), 706);
    const std::string cachePath = host.user + "Ycinfo\\12130101.TXT";
    // The cache file holds the pieces joined, without their length bytes.
    EXPECT_EQ(ReadText(cachePath), text);
    EXPECT_EQ(NoEnds(view->Text()), text);

    host.online = false;
    view->ShowSource(0);
    view->ShowSource(2);
    EXPECT_EQ(NoEnds(view->Text()), text);
}

TEST_F(NewsViewTest, TheFileServiceListsItsLinesAndShowsAFile)
{
    Sources({"本地公告", 118, 0, folder});
    Open();
    view->ShowSource(3);
    ASSERT_EQ(LastCode(), 1721);
    // The middle line has no bar and so no file name; it is left out of the titles.
    Answer(HarbourBody("市场周报|weekly.txt\r\n没有文件的行\r\n行业简报|brief.txt\r\n"));
    EXPECT_EQ(view->Titles(), (std::vector<std::string>{"市场周报", "行业简报"}));
    ASSERT_EQ(LastCode(), 1721);
    // The file name starts at byte 10 of the request and is read as a zero-ended string. The view
    // asked for it without a ShowTitle call, as it selects the first title itself.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.sent.back().body.data()) + 10), "weekly.txt");
    Answer(HarbourBody("周报正文"));
    EXPECT_EQ(view->Text(), "周报正文");
    // Shown again from what the view keeps.
    const size_t sent = link.sent.size();
    view->ShowTitle(1);
    view->ShowTitle(0);
    EXPECT_EQ(view->Text(), "周报正文");
    // One request for brief.txt and none for weekly.txt, whose text was kept.
    EXPECT_EQ(link.sent.size(), sent + 1);
}

TEST_F(NewsViewTest, TheResultsRowReadsNewsFindAndTheFullWindowHidesTheLists)
{
    Sources({"本地公告", 118, 0, folder});
    Open();
    view->ShowSource(4);
    EXPECT_TRUE(view->Titles().empty());
    WriteText(folder + "hit.txt", "检索命中");
    // Source 0 labels its record with that source's name. Source 7 lies past the three sources, so
    // its record is labelled 本地缓存, and it is listed although its file does not exist.
    const std::string file = info::FindFileHeader("命中") + info::FindFileRecord(0, folder + "hit.txt", 258) +
                             info::FindFileRecord(7, folder + "gone.txt", 258);
    WriteBytes(host.user + "NewsFind.dat", file.data(), file.size());
    view->ShowResult(0);
    EXPECT_EQ(view->Titles(),
              (std::vector<std::string>{"本地公告: " + folder + "hit.txt", "本地缓存: " + folder + "gone.txt"}));
    EXPECT_EQ(NoEnds(view->Text()), "检索命中");

    // The same command switches the full window on and then off again.
    view->SendMessage(WM_COMMAND, 32963, 0);
    EXPECT_TRUE(view->FullWindow());
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(view->m_hWnd, info::kNewsSourceListId)));
    view->SendMessage(WM_COMMAND, 32963, 0);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(view->m_hWnd, info::kNewsSourceListId)));
}

TEST_F(NewsViewTest, TheNewsSearchScansTheSourcesAndShowsTheFirstResult)
{
    WriteText(folder + "1211a.txt", "第一行\r\n增发公告\r\n本公司增发");
    WriteText(folder + "1211b.txt", "第一行\r\n其他\r\n");
    ASSERT_TRUE(CreateDirectoryA((host.user + "Ycinfo").c_str(), nullptr));
    WriteText(host.user + "Ycinfo\\12130101.TXT", "主站增发消息");
    Sources({"本地公告", 118, 0, folder});
    host.searchText = "增发";
    Open();
    // The whole search ends inside this call, since the test host asks, scans and chooses without
    // waiting, so the result file can be read at once.
    view->SendMessage(WM_COMMAND, 33228, 0);
    const std::string bytes = ReadText(host.user + "NewsFind.dat");
    const info::FindFile file =
        info::ReadFindFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info::kNewsFindRecordBytes);
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[0].path, folder + "1211a.txt");
    EXPECT_EQ(file.records[0].source, 0);
    // The view spells the folder YcInfo while the test made Ycinfo. Windows takes both as one
    // folder, but this comparison needs the exact spelling.
    EXPECT_EQ(file.records[1].path, host.user + "YcInfo\\12130101.TXT");
    EXPECT_EQ(host.resultNames, (std::vector<std::string>{"本地公告", "紧急通告"}));
    EXPECT_EQ(view->CurrentSource(), 4);
    EXPECT_EQ(view->Titles().size(), 2u);
    EXPECT_EQ(NoEnds(view->Text()), "第一行增发公告本公司增发");
}
