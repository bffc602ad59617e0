// The company-information view over a recording codec: the text chain (711, pieces 707, titles 714) into
// the cache, the cache shown before any text request and read offline, a host that sends full pieces
// forever, the category service (719, 720), the buttons and Space over them, the modes over Tab, the
// local report, keywords in red, the memo and the neighbours of a list; the host's page in the web pane.
#include <gtest/gtest.h>

#include <windows.h>
#include <richedit.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/frame.h"
#include "framework/view.h"
#include "info/logic/info_files.h"
#include "info/logic/info_rules.h"
#include "info/txt_view.h"
#include "info/logic/txt_view_pane.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tests/net/codec_fakes.h"
#include "tools/quote_host/info_texts.h"

namespace {

using info::CTxtView;
using info::TxtStock;

// The position in this array is the stock index used throughout the tests, and kNames runs
// parallel to it. MarketOf reads the market from the first digit, so indexes 4 and 5 (600012,
// 580001) are market 1 and the others market 0.
const char* const kCodes[6] = {"000010", "000011", "000013", "000015", "600012", "580001"};
const char* const kNames[6] = {"甲股份", "乙科技", "丙电力", "丁银行", "戊钢铁", "己认购"};

std::string ReadAll(const std::string& path);

// Stands in for the main window. Tests set the public fields to steer what the view is told,
// mostly before Open, and afterwards read the recorded titles, messages and pages. The codec is
// held by reference and must outlive this object.
class TestTxtHost final : public info::ITxtViewHost {
public:
    explicit TestTxtHost(CHostCodec& codec) : m_codec(codec)
    {
        look = DefaultDrawToolsSettings();
        facts.online = true;
        facts.titlesFlag = true;
        for (int i = 0; i < 6; ++i) {
            // Zeroing comes first, so that each field not set below reads as 0 and both strings
            // stay terminated.
            std::memset(&records[i], 0, sizeof records[i]);
            std::strcpy(records[i].code, kCodes[i]);
            std::strcpy(records[i].name, kNames[i]);
            records[i].GXRQ = 20261130;
            // The figures go through a zeroed array of BF_COUNT floats, so the entries not named
            // here reach the record as 0.
            float base[BF_COUNT] = {};
            base[BF_ZGB] = 10000;
            base[BF_JZC] = 40000;
            base[BF_ZZC] = 80000;
            base[BF_JLY] = 4000;
            std::memcpy(records[i].base, base, sizeof base);
        }
    }

    void ViewOpened(CView&, const char* title) override { opened.push_back(title); }
    void ViewClosing(CView&) override { ++closed; }
    void ViewActivated(CView&, BOOL, bool) override {}
    void SetViewTitle(CView&, const char* title) override { viewTitle = title; }
    CHostCodec* Codec() override { return &m_codec; }
    info::TxtHostFacts HostFacts() override { return facts; }
    const DrawToolsSettings& Look() override { return look; }
    std::string HomeFolder() override { return home; }
    std::string UserFolder() override { return home; }
    int SharedMode() override { return sharedMode; }
    void SetSharedMode(int mode) override { sharedMode = mode; }
    void CurrentStock(std::string* code, int* market) override { *code = currentCode, *market = currentMarket; }
    void SetCurrentStock(const std::string& code, int market) override { currentCode = code, currentMarket = market; }
    // A negative market matches either one. When the code is unknown, or known under the other
    // market, the result is false and *stock is left untouched.
    bool FindStock(const std::string& code, int market, TxtStock* stock) override
    {
        for (int i = 0; i < 6; ++i)
            if (code == kCodes[i] && (market < 0 || market == MarketOf(i))) return StockByIndex(i, stock);
        return false;
    }
    bool StockByIndex(int index, TxtStock* stock) override
    {
        if (index < 0 || index >= 6) return false;
        *stock = TxtStock{index, MarketOf(index), kCodes[index], kNames[index]};
        return true;
    }
    std::vector<short> AllStocks() override { return {0, 1, 2, 3, 4, 5}; }
    info::LocalReportInput ReportInput(int index) override
    {
        info::LocalReportInput input;
        // The input only points into records, so it stays valid as long as this host does.
        input.stock = &records[index];
        // Only index 5 (580001) gets type 11. The Tab test depends on this: it expects the
        // exercise price in that stock's local report and none in that of 000010.
        input.stockType = index == 5 ? 11 : 0;
        return input;
    }
    std::string Note(int which) override { return which == 1 ? note1 : std::string(); }
    std::vector<std::string> Keywords() override { return keywords; }
    void RunKeyWizard(CWnd&, char first) override { wizardChars += first; }
    LRESULT SendToFrame(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is recorded before it is acted on, so a page request with a null record
        // still shows up in frameMessages, although it loads nothing.
        frameMessages.push_back({message, wParam});
        if (message == info::kUmLoadGridPage) pageSenders.push_back(reinterpret_cast<HWND>(lParam));
        // The main window loads the page at the record's first row from the host-ranked list.
        if (message == info::kUmLoadGridPage && wParam) {
            auto* record = reinterpret_cast<info::TxtPageRecord*>(wParam);
            loadedPages.push_back(record->firstRow);
            // Fills the caller's record in place. With firstRow 4 and pageRows 2, rows 4 and 5
            // receive ranking[4] = 1 and ranking[5] = 3. The bound of 6 keeps a page that runs
            // past the end inside the ranking array.
            for (int row = record->firstRow; row < record->firstRow + record->pageRows && row < 6; ++row)
                record->stocks[row] = ranking[row];
        }
        return 0;
    }
    bool OpenLink(HWND, const ENLINK&) override { return false; }
    void ShowWarning(const char* text) override { warnings.push_back(text); }
    void AddStockToBlock(int) override {}
    void ShowStockBlocks(int) override {}
    int StockMark(int) override { return 0; }
    void SetStockMark(int, int) override {}
    bool AskSearch(CWnd&, const char*, const char*, int* scope, std::string* text,
                   std::vector<std::string>* words) override
    {
        // An empty searchText plays the user cancelling the dialog: nothing is written to the
        // outputs. Otherwise the split words also become the host's keywords, so a later
        // Keywords() call returns the words of the last search.
        if (searchText.empty()) return false;
        *scope = searchScope;
        *text = searchText;
        *words = info::SplitKeywords(searchText);
        keywords = *words;
        return true;
    }
    // The scan to its end at once, counting the files looked at.
    std::unique_ptr<info::IScanRun> RunScan(CWnd&, int, std::unique_ptr<info::CKeywordScan> scan,
                                            std::function<void(int)> done) override
    {
        // NextFile moves to the next file and TestFile examines it, so scanned counts the files
        // the scan offers, not those that match. Everything happens inside this call: done has
        // already run when the null pointer is returned, and no run is left for the caller to
        // hold.
        while (scan->NextFile()) {
            ++scanned;
            scan->TestFile();
        }
        scan->Close();
        done(scan->Found());
        return nullptr;
    }
    // Plays the result list by reading TxtFind.dat back from disk, so the view must have written
    // it by now. It takes the first record whatever row was passed in, and keeps that row in
    // shownRow for the tests. With no records it returns false and leaves both outputs alone.
    bool ChooseResult(CWnd&, int* row, info::FindRecord* record) override
    {
        const std::string bytes = ReadAll(home + "TxtFind.dat");
        const info::FindFile file =
            info::ReadFindFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info::kTxtFindRecordBytes);
        shownRow = *row;
        if (file.records.empty()) return false;
        *row = 0;
        *record = file.records[0];
        return true;
    }

    static int MarketOf(int index) { return kCodes[index][0] == '6' || kCodes[index][0] == '5' ? 1 : 0; }

    info::TxtHostFacts facts;
    DrawToolsSettings look{};
    std::string home;
    int sharedMode = 0;
    std::string currentCode;
    int currentMarket = 0;
    std::string note1;
    std::vector<std::string> keywords;
    std::vector<std::string> opened, warnings;
    std::vector<std::pair<UINT, WPARAM>> frameMessages;
    // The stock index at each row of the host-ranked list: row 0 holds stock 5, row 1 stock 2, and
    // so on. The paging test follows its steps through this order.
    short ranking[6] = {5, 2, 0, 4, 1, 3};
    std::vector<int> loadedPages;
    std::vector<HWND> pageSenders;  // lParam of each paging message: the sending view's window
    std::string viewTitle, wizardChars;
    int closed = 0;
    STOCKRECORD records[6];
    std::string searchText;
    int searchScope = 1;
    int scanned = 0;
    // Starts at -2 because -1 is the row a new search is expected to pass, so a ChooseResult that
    // was never called cannot look like a correct one.
    int shownRow = -2;

private:
    CHostCodec& m_codec;
};

// The request code is the first two bytes, low byte first: C7 02 gives 199 + 512 = 711. The body
// must hold at least two bytes.
uint16_t CodeOf(const SentRequest& sent) { return static_cast<uint16_t>(sent.body[0] | sent.body[1] << 8); }
// The offset sits in bytes 2 to 5, right behind the code. Ask it of 707 requests only, since other
// requests need not carry an offset there. The copy avoids reading a 32-bit value through a cast
// pointer.
int32_t OffsetOf(const SentRequest& sent)
{
    int32_t offset = 0;
    std::memcpy(&offset, sent.body.data() + 2, 4);
    return offset;
}

// The answer to 711: the text length in four bytes, low byte first, and a fifth byte left at 0. A
// length of 4096 becomes 00 10 00 00 00.
std::vector<uint8_t> LengthBody(int32_t length)
{
    std::vector<uint8_t> body(5, 0);
    std::memcpy(body.data(), &length, 4);
    return body;
}

// The answer to 707: a two-byte count, then that many bytes of text. An empty piece is just the
// count 0, which the tests use to end a chain. The count wraps above 65535, so a piece must stay
// below that.
std::vector<uint8_t> PieceBody(const std::string& piece)
{
    std::vector<uint8_t> body(2 + piece.size(), 0);
    const uint16_t length = static_cast<uint16_t>(piece.size());
    std::memcpy(body.data(), &length, 2);
    std::memcpy(body.data() + 2, piece.data(), piece.size());
    return body;
}

// The answer to 714: a two-byte count, then 24 bytes for each title. The caption is cut at 15
// bytes so that byte 15 stays a terminating zero, the position follows at 16, and the last four
// bytes stay 0. Five titles make 2 + 5 * 24 = 122 bytes. The count's high byte is fixed at 0, so
// at most 255 fit.
std::vector<uint8_t> TitlesBody(const std::vector<standin_info::Section>& sections)
{
    std::vector<uint8_t> body = {static_cast<uint8_t>(sections.size()), 0};
    for (const auto& section : sections) {
        uint8_t entry[24] = {};
        std::memcpy(entry, section.caption.data(), std::min<size_t>(section.caption.size(), 15));
        std::memcpy(entry + 16, &section.charOffset, 4);
        body.insert(body.end(), entry, entry + sizeof entry);
    }
    return body;
}

// The answer to 719: a two-byte count, then 152 bytes for each category, with the caption at 0,
// the key at 64 and two numbers at 144 and 148. The numbers differ per entry, i and 100 + i, so
// entries cannot be mixed up unnoticed. For 41 categories the body is 2 + 41 * 152 = 6234 bytes.
std::vector<uint8_t> CategoriesBody(int count)
{
    std::vector<uint8_t> body = {static_cast<uint8_t>(count), 0};
    for (int i = 0; i < count; ++i) {
        uint8_t entry[152] = {};
        const std::string caption = "分类" + std::to_string(i + 1);
        const std::string key = "KEY" + std::to_string(i + 1);
        std::memcpy(entry, caption.data(), caption.size());
        std::memcpy(entry + 64, key.data(), key.size());
        const int32_t first = i, second = 100 + i;
        std::memcpy(entry + 144, &first, 4);
        std::memcpy(entry + 148, &second, 4);
        body.insert(body.end(), entry, entry + sizeof entry);
    }
    return body;
}

// The answer to 720: twelve leading bytes with the text length in the last two of them, then the
// text. An empty text leaves the twelve bytes with length 0.
std::vector<uint8_t> CategoryTextBody(const std::string& text)
{
    std::vector<uint8_t> body(12 + text.size(), 0);
    const uint16_t length = static_cast<uint16_t>(text.size());
    std::memcpy(body.data() + 10, &length, 2);
    std::memcpy(body.data() + 12, text.data(), text.size());
    return body;
}

// A file that cannot be opened gives an empty string, just like an empty file. Tests that care
// whether a file is gone therefore ask for its attributes instead. Binary mode keeps CR LF pairs
// as they are on disk.
std::string ReadAll(const std::string& path)
{
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

// The folder must already exist, because fopen does not create it. The assertion leaves only this
// function, so after a failure the calling test runs on with the failure recorded.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Lines end in a bare CR inside the control: compare texts without line ends.
std::string WithoutLineEnds(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

class TxtViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(codec.Init(), 1);
        host.home = state.folder;
        ASSERT_FALSE(host.home.empty());
        // These counts are globals and keep their values from one test to the next, so each test
        // starts them at 0.
        InfoTitleCount = 0;
        InfoCategoryCount = 0;
    }
    // Call it after the host's facts, shared mode and pass information are set, since the tests
    // expect the view to start from them. The frame comes first because it is the view's parent.
    // The initial update is sent by hand, as no document template does it here.
    void Open()
    {
        view = new CTxtView(host);
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "个股资料", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
        ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 560), frame, FW_IDW_PANE_FIRST));
        frame->SetActiveView(view);
        view->SendMessage(FW_WM_INITIALUPDATE, 0, 0);
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
    // Sets the host's current stock first, because the message carries no stock and the view has
    // to ask for it. SendMessage returns only after the view has handled it, so requests and text
    // can be checked right away.
    void Show(const char* code, int market)
    {
        host.SetCurrentStock(code, market);
        view->SendMessage(info::kUmTxtShowStock, 0, 0);
    }
    // Answers the last request with a body, as the frame hands it on.
    void Answer(const std::vector<uint8_t>& body)
    {
        ASSERT_FALSE(link.sent.empty());
        // The link builds a general answer, and the id and type of the newest request are then
        // copied into it so that it belongs to that request. The request stays in the list, so
        // calling Answer twice without a new request answers the same one twice.
        link.SetAnswer(body);
        HostAnswer answer = link.Answer();
        answer.header.requestId = link.sent.back().tag.requestId;
        answer.header.answerType = link.sent.back().tag.answerType;
        view->TakeAnswer(answer);
    }
    int Sent(uint16_t code) const
    {
        int n = 0;
        for (const SentRequest& sent : link.sent) n += CodeOf(sent) == code ? 1 : 0;
        return n;
    }
    uint16_t LastCode() const { return link.sent.empty() ? 0 : CodeOf(link.sent.back()); }
    // The pass information of the login: its message and its second text, the information page's address.
    void PassInfo(const char* message, const char* address)
    {
        // Fixed places in 176 bytes: the end date at 0, the message at 4, the address at 85. To
        // keep its closing zero the message must be shorter than 81 bytes and the address shorter
        // than 91; nothing here checks that. Tests call this before Open, which is when the pane
        // is expected to appear.
        std::vector<uint8_t> body(176, 0);
        const int32_t endDate = 20991231;
        std::memcpy(body.data(), &endDate, 4);
        std::memcpy(body.data() + 4, message, std::strlen(message));
        std::memcpy(body.data() + 85, address, std::strlen(address));
        link.SetAnswer(body);
        ASSERT_EQ(codec.ParsePassInfo(link.Answer()), 1);
    }
    std::string PaneLocation() { return static_cast<const char*>(view->WebPane()->GetLocationURL()); }
    // Gives the child's rectangle in the view's client coordinates, so that it compares directly
    // with GetClientRect. Passing 2 points converts both corners in one call.
    RECT ChildRect(HWND child)
    {
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, view->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Hands the key straight to the view's PreTranslateMessage, without a message loop, and
    // expects the view to take it. Shift and Ctrl are not part of the message: a caller who needs
    // them sets the keyboard state around the call.
    void Key(WPARAM key)
    {
        MSG msg{view->TextControl().m_hWnd, WM_KEYDOWN, key, 0, 0, {0, 0}};
        EXPECT_TRUE(view->PreTranslateMessage(&msg)) << key;
    }
    // The source number is part of the name: code 000010 with the defaults gives
    // RemoteSZ\000010.0.Txt under the home folder. The home path must end in a separator, as none
    // is added.
    std::string CachePath(const char* code, bool shanghai = false, int source = 0) const
    {
        return host.home + (shanghai ? "RemoteSH\\" : "RemoteSZ\\") + code + "." + std::to_string(source) + ".Txt";
    }

    // The order of these members matters: the codec takes the link and the shell by reference, and
    // the host takes the codec. Members are built from top to bottom and destroyed in reverse, so
    // nothing refers to a dead object.
    CodecStateGuard state{"txt_view_codec"};
    FakeHostLink link;
    FakeCodecShell shell;
    CHostCodec codec{link, shell};
    TestTxtHost host{codec};
    CTxtView* view = nullptr;
    CFrameWnd* frame = nullptr;
};

}  // namespace

TEST_F(TxtViewTest, AFourKilobyteTextTakesThreePiecesIntoTheCacheAndSpaceWalksItsTitles)
{
    Open();
    ASSERT_EQ(host.opened, std::vector<std::string>{"个股资料"});
    const std::string text = standin_info::StockText("000010");
    ASSERT_EQ(text.size(), 4096u);
    Show("000010", 0);
    EXPECT_EQ(host.viewTitle, "甲股份");
    ASSERT_EQ(LastCode(), 711);
    Answer(LengthBody(4096));
    // 4096 bytes are two full pieces at offsets 0 and 2048. The view then asks once more at 4096,
    // and the empty piece ends the chain, which makes three 707 requests.
    for (int piece = 0; piece < 2; ++piece) {
        ASSERT_EQ(LastCode(), 707);
        EXPECT_EQ(OffsetOf(link.sent.back()), piece * 2048);
        Answer(PieceBody(text.substr(static_cast<size_t>(piece) * 2048, 2048)));
    }
    ASSERT_EQ(LastCode(), 707);
    EXPECT_EQ(OffsetOf(link.sent.back()), 4096);
    Answer(PieceBody(""));
    EXPECT_EQ(Sent(707), 3);
    EXPECT_EQ(ReadAll(CachePath("000010")), text);
    EXPECT_EQ(WithoutLineEnds(view->Text()), WithoutLineEnds(text));
    ASSERT_EQ(LastCode(), 714);

    EXPECT_EQ(view->ButtonCount(), 0);
    Answer(TitlesBody(standin_info::StockSections("000010")));
    EXPECT_EQ(view->ButtonCount(), 5);
    EXPECT_EQ(view->CheckedButton(), -1);
    // Button 0 is passed over: with nothing checked, the first Space goes to 1. From 2, the three
    // Backspaces go to 1, to 0, and around the start to 4, the last of the five.
    Key(VK_SPACE);
    EXPECT_EQ(view->CheckedButton(), 1);
    Key(VK_SPACE);
    EXPECT_EQ(view->CheckedButton(), 2);
    Key(VK_BACK);
    Key(VK_BACK);
    Key(VK_BACK);
    EXPECT_EQ(view->CheckedButton(), 4);
    EXPECT_GT(view->TextControl().GetFirstVisibleLine(), 0);
}

TEST_F(TxtViewTest, ACachedCopyOfTheAnnouncedLengthShowsBeforeAnyTextRequestAndOfflineReadsIt)
{
    std::string cached = standin_info::StockText("000010");
    // One byte of the text becomes a zero, while the length stays 4096 and still matches the
    // announced one. The view has to show a blank there instead of ending the text at the zero.
    const size_t blank = cached.find("000010");
    ASSERT_NE(blank, std::string::npos);
    cached[blank] = '\0';
    ASSERT_TRUE(CreateDirectoryA((host.home + "RemoteSZ").c_str(), nullptr));
    WriteAll(CachePath("000010"), cached);
    Open();
    Show("000010", 0);
    Answer(LengthBody(4096));
    EXPECT_EQ(Sent(707), 0);
    EXPECT_EQ(LastCode(), 714);
    std::string blanked = cached;
    blanked[blank] = ' ';
    EXPECT_EQ(WithoutLineEnds(view->Text()), WithoutLineEnds(blanked));

    // Another announced length fetches again.
    Show("000010", 0);
    Answer(LengthBody(4000));
    EXPECT_EQ(LastCode(), 707);

    // Offline: the cache, and no request at all.
    const size_t before = link.sent.size();
    host.facts.online = false;
    Show("000010", 0);
    EXPECT_EQ(link.sent.size(), before);
    EXPECT_EQ(WithoutLineEnds(view->Text()), WithoutLineEnds(blanked));
    // A stock without a cached text has to clear the view, or the previous stock's text would
    // stand under the new name.
    Show("000011", 0);
    EXPECT_EQ(view->Text(), "");
}

TEST_F(TxtViewTest, AStaleCacheIsShownAndFetchedAgain)
{
    // The length equals the announced one, so only the file's age can cause the new fetch.
    const std::string cached(4096, 'x');
    ASSERT_TRUE(CreateDirectoryA((host.home + "RemoteSZ").c_str(), nullptr));
    WriteAll(CachePath("000010"), cached);
    HANDLE file =
        CreateFileA(CachePath("000010").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime, t.HighPart = now.dwHighDateTime;
    // FILETIME counts in steps of 100 nanoseconds, so an hour is 36,000,000,000 steps. The two
    // halves are joined into one 64-bit number first, because the subtraction may borrow from the
    // high half.
    t.QuadPart -= 36000000000ULL * 25;  // a day and an hour ago
    FILETIME old{t.LowPart, t.HighPart};
    SetFileTime(file, nullptr, nullptr, &old);
    // The handle was opened with no sharing, so the view could not read the file until it is
    // closed.
    CloseHandle(file);
    Open();
    Show("000010", 0);
    Answer(LengthBody(4096));
    EXPECT_EQ(view->Text(), cached);
    EXPECT_EQ(LastCode(), 707);
}

// Each source has its own cache: a text of another source with the announced length is not taken for the
// current one, and storing one source's text leaves the other's. The one file of an earlier version, whose
// source is not known, is never shown and goes when the stock's text is stored.
TEST_F(TxtViewTest, EachSourceHasItsOwnCache)
{
    ASSERT_TRUE(CreateDirectoryA((host.home + "RemoteSZ").c_str(), nullptr));
    // Both leftover files are filled with one letter, and both have exactly the announced 4096
    // bytes. Length cannot tell them from the right text, and a single 'o' or 'e' on screen shows
    // which wrong file was taken.
    const std::string other(4096, 'o');
    WriteAll(CachePath("000010", false, 0), other);
    WriteAll(host.home + "RemoteSZ\\000010.Txt", std::string(4096, 'e'));
    host.facts.sourceCount = 2;
    host.sharedMode = 1;
    Open();
    Show("000010", 0);
    ASSERT_EQ(view->Mode(), 1);
    ASSERT_EQ(LastCode(), 711);
    Answer(LengthBody(4096));
    EXPECT_EQ(LastCode(), 707) << "source 0's text of that length passed for source 1's";
    EXPECT_EQ(view->Text().find('o'), std::string::npos);
    EXPECT_EQ(view->Text().find('e'), std::string::npos);
    const std::string text = standin_info::StockText("000010");
    for (int piece = 0; piece < 2; ++piece) Answer(PieceBody(text.substr(static_cast<size_t>(piece) * 2048, 2048)));
    Answer(PieceBody(""));
    EXPECT_EQ(ReadAll(CachePath("000010", false, 1)), text);
    EXPECT_EQ(ReadAll(CachePath("000010", false, 0)), other);
    EXPECT_EQ(GetFileAttributesA((host.home + "RemoteSZ\\000010.Txt").c_str()), INVALID_FILE_ATTRIBUTES);

    // Offline each source shows its own text; a source without one shows nothing.
    host.facts.online = false;
    Show("000010", 0);
    EXPECT_EQ(WithoutLineEnds(view->Text()), WithoutLineEnds(text));
    // With two sources, Tab goes from 1 to the local report (-1) and then to 0, so two presses are
    // needed to reach the other source.
    Key(VK_TAB);  // the local report
    Key(VK_TAB);  // source 0
    ASSERT_EQ(view->Mode(), 0);
    EXPECT_EQ(view->Text(), other);
    WriteAll(host.home + "RemoteSZ\\000011.Txt", std::string(100, 'e'));
    Show("000011", 0);
    EXPECT_EQ(view->Text(), "");
}

TEST_F(TxtViewTest, AHostSendingFullPiecesForeverCannotGrowTheCacheWithoutEnd)
{
    Open();
    Show("000013", 0);
    Answer(LengthBody(3000));
    int answered = 0;
    // The limit of 50 only keeps the test itself from running forever. With 3000 bytes announced,
    // two pieces already bring 4096. Three would be 6144, more than the 5048 bytes the cache may
    // reach, so at most two full pieces may be stored. The chain must then go on to the titles.
    while (LastCode() == 707 && answered < 50) {
        Answer(PieceBody(std::string(2048, 'y')));
        ++answered;
    }
    EXPECT_LE(answered, 3);
    EXPECT_LE(ReadAll(CachePath("000013")).size(), 3000u + 2048u);
    EXPECT_EQ(LastCode(), 714);
}

TEST_F(TxtViewTest, CategoryServiceAsksCategoriesThenTheTextOfEachButton)
{
    host.facts.categoryService = true;
    host.note1 = "附注一";
    Open();
    Show("600012", 1);
    ASSERT_EQ(LastCode(), 719);
    // One category more than there are buttons, to check that the extra one is dropped: button 39
    // holds the fortieth caption.
    Answer(CategoriesBody(41));
    // Forty buttons take the first forty categories (as many show as the width holds).
    EXPECT_EQ(InfoCategoryCount, 40);
    char caption[32] = {};
    ::GetWindowTextA(::GetDlgItem(view->m_hWnd, info::kTxtFirstButtonId + 39), caption, sizeof caption);
    EXPECT_STREQ(caption, "分类40");
    EXPECT_GE(view->ButtonCount(), 20);
    // The first category's text is asked for by the posted button command.
    ASSERT_TRUE(PumpUntil([&] { return LastCode() == 720; }, 5000));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.sent.back().body.data()) + 12), "KEY1");
    EXPECT_EQ(view->CheckedButton(), 0);
    Answer(CategoryTextBody("分类正文"));
    const std::string shown = view->Text();
    EXPECT_EQ(shown.rfind("分类正文", 0), 0u) << shown;
    EXPECT_NE(shown.find("附注一"), std::string::npos);
    EXPECT_NE(shown.find("提示:空格键到下一分类"), std::string::npos);
    // No new request was made, so this answers the same 720 again, now with an empty text. The
    // earlier text must give way to the notice that there is no material.
    Answer(CategoryTextBody(""));
    EXPECT_EQ(view->Text(), "尚未有相关资料!");

    Key(VK_SPACE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.sent.back().body.data()) + 12), "KEY2");
    // The last button works through its command even if the window is too narrow to show it.
    view->SendMessage(WM_COMMAND, info::kTxtFirstButtonId + 39, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.sent.back().body.data()) + 12), "KEY40");
}

TEST_F(TxtViewTest, TabWalksTheModesThroughTheLocalReportAndAWarrantShowsItsExercisePrice)
{
    host.facts.sourceCount = 2;
    host.sharedMode = 1;
    Open();
    Show("000010", 0);
    EXPECT_EQ(view->Mode(), 1);
    Key(VK_TAB);
    EXPECT_EQ(view->Mode(), -1);
    EXPECT_EQ(host.sharedMode, -1);
    EXPECT_NE(view->Text().find("基本资料"), std::string::npos);
    EXPECT_EQ(view->Text().find("行权价"), std::string::npos);
    Key(VK_TAB);
    EXPECT_EQ(view->Mode(), 0);
    Show("580001", 1);
    // The keys are not really pressed, so Shift is marked as down in this thread's keyboard state;
    // 0x80 is the bit for a held key. It is cleared right after the Tab, or later keys would count
    // as shifted. Shift+Tab goes from 0 back to -1.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    Key(VK_TAB);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(view->Mode(), -1);
    EXPECT_NE(view->Text().find("行权价"), std::string::npos);
    frame->DestroyWindow();
    EXPECT_EQ(host.sharedMode, -1);
}

TEST_F(TxtViewTest, KeywordsAreRedAndTheCaretGoesToTheFirst)
{
    host.keywords = {"基本资料"};
    host.sharedMode = -1;
    Open();
    Show("000011", 0);
    const std::string text = view->Text();
    const size_t at = text.find("基本资料");
    ASSERT_NE(at, std::string::npos);
    CSkinRichEdit& edit = view->TextControl();
    long start = 0, end = 0;
    edit.GetSel(start, end);
    // A byte offset in the text is not a position in the control: a double-byte character takes
    // two bytes but one position, and line ends count differently. RichTextPosition converts
    // between them.
    EXPECT_EQ(start, info::RichTextPosition(text, at));
    // The keyword is four characters long, so the selection covers it exactly. The first two
    // characters, checked afterwards, make sure that not the whole text was coloured.
    edit.SetSel(start, start + 4);
    CHARFORMATA format{};
    format.cbSize = sizeof format;
    edit.GetSelectionCharFormat(format);
    EXPECT_EQ(format.crTextColor, RGB(255, 0, 0));
    edit.SetSel(0, 2);
    edit.GetSelectionCharFormat(format);
    EXPECT_NE(format.crTextColor, RGB(255, 0, 0));
}

TEST_F(TxtViewTest, NoCodeHintsAndTheMemoAppendsTheSelection)
{
    host.sharedMode = -1;
    Open();
    // Three cases in turn: no code gives a hint to choose a stock, an unknown code gives an empty
    // text, and a known one gives the local report used for the memo.
    Show("", 0);
    EXPECT_EQ(view->Text().rfind("请用键盘精灵选择", 0), 0u);
    Show("999999", 0);
    EXPECT_EQ(view->Text(), "");
    Show("000011", 0);
    view->TextControl().SetSel(0, 4);
    view->SendMessage(WM_COMMAND, 32961, 0);
    // The same command a second time has to append, so the file holds the block twice. It also
    // relies on the first command leaving the selection as it was.
    view->SendMessage(WM_COMMAND, 32961, 0);
    const std::string block = std::string(71, '*') + "\r\n\r\n\r\n" + view->Text().substr(0, 8);  // four characters
    EXPECT_EQ(ReadAll(host.home + "Zazuvodi.Txt"), block + block);
}

TEST_F(TxtViewTest, TheListGivesTheNeighboursAndCtrlPageDownShowsTheNext)
{
    Open();
    const short list[3] = {1, 3, 4};
    // The last argument is the stock to show, not a row: 3 is the stock 000015, while row 3 would
    // lie outside this list of three.
    view->SetStockList(list, 3, 3);
    EXPECT_EQ(host.currentCode, "000015");
    EXPECT_EQ(view->PreviousStock(), 1);
    EXPECT_EQ(view->NextStock(), 4);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    // From stock 3 the first press goes to 4, the end of the list, and the second wraps around to
    // 1. There the previous stock is 4, again across the end.
    Key(VK_NEXT);
    Key(VK_NEXT);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(host.currentCode, "000011");
    EXPECT_EQ(view->PreviousStock(), 4);
    EXPECT_EQ(view->NextStock(), 3);
    // A stock outside the list drops it: the neighbours come from the whole table.
    Show("000010", 0);
    EXPECT_EQ(view->PreviousStock(), 5);
    EXPECT_EQ(view->NextStock(), 1);
}

TEST_F(TxtViewTest, CtrlPageKeysCrossTheGridsPagesThroughItsPagingRecords)
{
    Open();
    // The grid shows rows 2-3 of a host-ranked list of six in pages of two; the other rows are not loaded.
    info::TxtPageRecord page;
    page.inUse = 1;
    page.category = 0;
    page.listFlag = 1;
    page.firstRow = 2;
    page.totalRows = 6;
    page.pageSize = 2;
    page.pageRows = 2;
    // Each place is a row of the ranked list, and -1 marks a row not loaded yet. Stock 0 at row 2
    // and stock 4 at row 3 agree with ranking[2] and ranking[3], so the pages loaded later fit
    // around them.
    const short list[6] = {-1, -1, 0, 4, -1, -1};
    view->SetStockList(list, 6, 0, &page, &page);
    EXPECT_EQ(host.currentCode, kCodes[0]);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    struct Step {
        WPARAM key;
        int stock;                // shown after the key
        std::vector<int> loaded;  // first rows of the pages loaded so far
    };
    // Page Up from row 2 needs row 1, so page 0 is loaded and stock 2 shown. The way back over
    // rows 2 and 3 loads nothing. Row 4 then brings in the page at 4 with stock 1, and row 5 holds
    // stock 3. The loaded list only grows, so an unwanted reload would appear as an extra entry.
    const Step steps[] = {
        {VK_PRIOR, 2, {0}},  // before the backward page: rows 0-1 loaded, the preceding row shown
        {VK_NEXT, 0, {0}},   // within the forward page (rows 2-3)
        {VK_NEXT, 4, {0}},    {VK_NEXT, 1, {0, 4}},  // beyond it: rows 4-5 loaded, the page's first row shown
        {VK_NEXT, 3, {0, 4}},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(host.currentCode, kCodes[step.stock]) << step.key << " to " << step.stock;
        EXPECT_EQ(host.loadedPages, step.loaded) << step.key << " to " << step.stock;
    }
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    for (const auto& message : host.frameMessages) {
        if (message.first == info::kUmLoadGridPage) {
            EXPECT_NE(message.second, 0u);
        }
    }
    // The view names itself, so that the frame tells its paging record from a composite view's context.
    ASSERT_FALSE(host.pageSenders.empty());
    for (HWND sender : host.pageSenders) EXPECT_EQ(sender, view->m_hWnd);

    // A record of no list category moves but is not sent: the frame loads nothing.
    host.loadedPages.clear();
    page.listFlag = 0;
    page.firstRow = 0;
    // Stock 2 stands at row 1, the last row of the first page, so the next step needs row 2, which
    // is -1. With listFlag 0 no page is loaded for it, and the view must stay on stock 2.
    const short first[6] = {5, 2, -1, -1, -1, -1};
    view->SetStockList(first, 6, 2, &page, &page);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    Key(VK_NEXT);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(host.loadedPages.empty());
    EXPECT_EQ(host.currentCode, kCodes[2]) << "no stock at an unloaded row";
}

TEST_F(TxtViewTest, TheSearchOverTheCachesWritesTxtFindAndOpensTheFirstResult)
{
    ASSERT_TRUE(CreateDirectoryA((host.home + "RemoteSZ").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((host.home + "RemoteSH").c_str(), nullptr));
    WriteAll(host.home + "RemoteSZ\\000013.0.txt", "甲公司与乙公司");
    WriteAll(host.home + "RemoteSZ\\000015.0.txt", "只有甲");
    WriteAll(host.home + "RemoteSH\\600012.0.txt", "乙");
    // This file and the next one contain both words and would match if they were scanned. The
    // expected count of 3 shows that they are passed over by name, leaving the three files of
    // source 0.
    WriteAll(host.home + "RemoteSZ\\000010.1.txt", "甲乙: another source's text");
    WriteAll(host.home + "RemoteSZ\\000011.txt", "甲乙: the one file of an earlier version");
    host.facts.online = false;
    host.sharedMode = -1;
    host.searchText = "甲 + 乙";
    Open();
    Show("000011", 0);
    view->SendMessage(WM_COMMAND, 33228, 0);
    EXPECT_EQ(host.scanned, 3);
    // The words are joined by a plus, so both must occur: only the text of 000013 has them. 000015
    // lacks the second word and 600012 the first.
    EXPECT_EQ(ReadAll(host.home + "TxtFind.dat"),
              info::FindFileHeader("甲 + 乙") +
                  info::FindFileRecord(0, host.home + "RemoteSZ\\000013.0.txt", info::kTxtFindRecordBytes));
    EXPECT_EQ(host.shownRow, -1) << "a new search starts the results on their first row";
    // Opening the result changes the stock from 000011 to 000013 and the mode from the local
    // report to source 0, whose cache held the match.
    EXPECT_EQ(host.currentCode, "000013");
    EXPECT_EQ(view->Mode(), 0);
    // Again: the row chosen last time.
    view->SendMessage(WM_COMMAND, 33229, 0);
    EXPECT_EQ(host.shownRow, 0);
    // Scope 0 removes the result file.
    host.searchScope = 0;
    view->SendMessage(WM_COMMAND, 33228, 0);
    EXPECT_EQ(GetFileAttributesA((host.home + "TxtFind.dat").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The right button in the text panes shows sub-menu 3 (company information) or 6 (news) of menu 181: the
// commands the views and the frame handle, in the order the user sees them.
TEST(TextPaneMenus, SubMenusThreeAndSixHoldTheTextCommands)
{
    // The menu is loaded from the running test program itself, so its resources have to be linked
    // into the test.
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(181));
    ASSERT_NE(menu, nullptr);
    struct Case {
        int position;
        std::vector<UINT> ids;  // 0: a separator
        const char* last;
    };
    const Case cases[] = {
        {3, {4439, 0, 32959, 32960, 32961, 0, 33228, 33229, 0, 33687}, "权息资料"},
        {6, {4439, 0, 32959, 32960, 32961, 0, 33228, 33229, 0, 32963}, "全窗口显示"},
    };
    for (const Case& c : cases) {
        HMENU sub = GetSubMenu(menu, c.position);
        ASSERT_NE(sub, nullptr) << c.position;
        std::vector<UINT> ids;
        // GetMenuItemID returns 0 for a separator, which is why the expected lists hold 0 there.
        // An item that opens a sub-menu would return -1 and fail the comparison.
        for (int i = 0; i < GetMenuItemCount(sub); ++i) ids.push_back(GetMenuItemID(sub, i));
        EXPECT_EQ(ids, c.ids) << c.position;
        char text[64] = "";
        GetMenuStringA(sub, static_cast<UINT>(GetMenuItemCount(sub) - 1), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, c.last) << c.position;
    }
    // The places between them hold no commands, so that every menu is found by its position.
    EXPECT_EQ(GetMenuItemCount(menu), 7);
    for (int position : {2, 4, 5}) {
        HMENU between = GetSubMenu(menu, position);
        EXPECT_TRUE(between == nullptr || GetMenuItemCount(between) == 0) << position;
    }
    // This also frees the sub-menus, so the handles from GetSubMenu are not destroyed separately.
    DestroyMenu(menu);
}

// The host names a page with the code marker and no text: a pane of 66 pixels under the text goes to
// each stock shown, and the text control takes the focus back once a page has loaded.
TEST_F(TxtViewTest, TheHostsPageForEachStockTakesTheBottomOfTheView)
{
    // The default back end is shared by the whole process, so it is remembered here and put back
    // at the end. The fallback is set before Open, because the pane is created there.
    const CWebBrowser2::BackEnd backEnd = CWebBrowser2::GetDefaultBackEnd();
    CWebBrowser2::SetDefaultBackEnd(CWebBrowser2::backEndFallback);
    PassInfo("", "http://127.0.0.1/f10/xxxxxx.html");
    Open();
    ASSERT_NE(view->WebPane(), nullptr);
    HWND pane = view->WebPane()->m_hWnd;
    ASSERT_TRUE(::IsWindow(pane));
    EXPECT_EQ(::GetDlgCtrlID(pane), info::kTxtWebPaneId);
    // Together with the check above, this ties the constant to the number 363, so changing the
    // constant alone fails here.
    EXPECT_EQ(::GetDlgItem(view->m_hWnd, 363), pane);
    EXPECT_TRUE(::IsWindowVisible(pane));
    EXPECT_EQ(PaneLocation(), "") << "a page for a stock is opened before any stock";

    Show("000010", 0);
    EXPECT_EQ(PaneLocation(), "http://127.0.0.1/f10/000010.html");
    Show("600012", 1);
    EXPECT_EQ(PaneLocation(), "http://127.0.0.1/f10/600012.html");
    // Two stocks, two entries: each stock opens its page once, and the blank start leaves no
    // entry.
    EXPECT_EQ(view->WebPane()->GetHistory().size(), 2u);

    RECT client{};
    ::GetClientRect(view->m_hWnd, &client);
    const RECT paneBox = ChildRect(pane);
    EXPECT_EQ(paneBox.left, 0);
    EXPECT_EQ(paneBox.right, client.right);
    EXPECT_EQ(paneBox.bottom, client.bottom);
    // The pane takes the last 66 pixels and the text ends where it begins. In a client area 560
    // high, the pane would start at 494.
    EXPECT_EQ(paneBox.top, client.bottom - 66);
    const RECT textBox = ChildRect(view->TextControl().m_hWnd);
    EXPECT_EQ(textBox.bottom, paneBox.top);
    EXPECT_GT(textBox.bottom, textBox.top);

    // A page that has loaded gives the focus back to the text.
    Show("000011", 0);
    // Messages left by Show are handled first, so that a focus change from that load does not
    // disturb the next step. The focus is then put on the pane on purpose, and the refresh
    // supplies the load that must bring it back to the text.
    DispatchPending();
    ::SetFocus(pane);
    DispatchPending();
    ASSERT_EQ(::GetFocus(), pane);
    view->WebPane()->Refresh();
    EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == view->TextControl().m_hWnd; }, 10000));
    EXPECT_EQ(PaneLocation(), "http://127.0.0.1/f10/000011.html");
    CWebBrowser2::SetDefaultBackEnd(backEnd);
}

// A page without the marker is opened once, silently, whatever stock is shown; a host that sends a text
// with its page, or no page, gives no pane and the text keeps the whole height.
TEST_F(TxtViewTest, AFixedPageOpensOnceAndATextOrNoAddressGivesNoPane)
{
    const CWebBrowser2::BackEnd backEnd = CWebBrowser2::GetDefaultBackEnd();
    CWebBrowser2::SetDefaultBackEnd(CWebBrowser2::backEndFallback);
    // The three cases differ in what leads to a pane: an address without a message gives one, the
    // same kind of address with a message does not, and neither does an empty address.
    const struct {
        const char* message;
        const char* address;
        bool pane;
    } cases[] = {
        {"", "http://127.0.0.1/f10/index.html", true},
        {"模拟通行证有效", "http://127.0.0.1/f10/xxxxxx.html", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " | " + c.address);
        PassInfo(c.message, c.address);
        Open();
        ASSERT_EQ(view->WebPane() != nullptr, c.pane);
        EXPECT_EQ(::GetDlgItem(view->m_hWnd, 363) != nullptr, c.pane);
        Show("000010", 0);
        Show("600012", 1);
        RECT client{};
        ::GetClientRect(view->m_hWnd, &client);
        const RECT textBox = ChildRect(view->TextControl().m_hWnd);
        if (c.pane) {
            EXPECT_EQ(PaneLocation(), c.address);
            // Two stocks were shown, yet there is one entry: an address without the marker is not
            // opened again for the second stock.
            EXPECT_EQ(view->WebPane()->GetHistory().size(), 1u);
            EXPECT_TRUE(view->WebPane()->GetSilent());
            EXPECT_EQ(textBox.bottom, client.bottom - 66);
        } else {
            EXPECT_EQ(textBox.bottom, client.bottom);
        }
        // Each case opens a new view in the same fixture. The pointers are cleared so that
        // TearDown does not touch the destroyed frame, and the sent list is emptied so that the
        // next case starts without this one's requests.
        frame->DestroyWindow();
        frame = nullptr;
        view = nullptr;
        link.sent.clear();
    }
    CWebBrowser2::SetDefaultBackEnd(backEnd);
}
