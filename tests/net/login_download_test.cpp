// The login download against the stand-in quote host over a live loopback connection. A login cut
// short after the code tables were stored: the next login must still fetch what the cut one left out
// (the files, the base data, the capital changes), and only a login that got everything lets the one
// after it skip the download. A file that has not changed since the last login is not fetched again.
// A file announced longer than any login file is refused before its room is taken. Requests asked ahead
// of their answers leave the statuses, progress and files of one request at a time, an answer that stops
// the login leaves those asked after it untaken, and code tables in chunks of changing size come whole.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/file_reader.h"
#include "base/file_replace.h"
#include "codec_fakes.h"
#include "core/stock_table.h"
#include "net/host_connection.h"
#include "net/host_links.h"
#include "net/logic/send_queue.h"
#include "net/login_download.h"
#include "net/proxy_settings.h"
#include "tests/harness/test_shell_host.h"
#include "tests/net/loopback_util.h"
#include "tools/quote_host/quote_host.h"

namespace {

// The login dialog's side of the download: what it was told (also as one journal of the status lines
// and the progress bar), and a hook on each status line (the download names its next step there before
// it sends the step's request).
class RecordingSite : public ILoginDownloadSite {
public:
    void SetStatusText(const char* text) override
    {
        statuses.push_back(text);
        journal.push_back(std::string("status ") + text);
        if (onStatus) onStatus(statuses.back());
    }
    void StartProgress(int upper) override
    {
        largestProgress = std::max(largestProgress, upper);
        journal.push_back("range " + std::to_string(upper));
    }
    void SetProgress(int position) override { journal.push_back("at " + std::to_string(position)); }
    int Message(const char* text, unsigned) override
    {
        messages.push_back(text);
        return 1;
    }
    void AnswerDue(int) override { ++answersDue; }
    void StopLogin() override { stopped = true; }
    void CancelLogin() override { stopped = true; }
    void QuoteLoginDone() override { done = true; }
    void ExtLoginDone(bool) override {}

    void Clear()
    {
        statuses.clear();
        journal.clear();
        messages.clear();
        stopped = done = false;
        largestProgress = 0;
        onStatus = nullptr;
    }

    std::vector<std::string> statuses;
    std::vector<std::string> journal;
    std::vector<std::string> messages;
    bool stopped = false;
    bool done = false;
    int largestProgress = 0;
    int answersDue = 0;  // requests sent (and answers timed again)
    std::function<void(const std::string&)> onStatus;
};

CLoginDownload* TheDownload = nullptr;
// Answers handed to the download so far.
int DeliveredAnswers = 0;

// The links of the running test, on which its window completes a connect.
CHostLinks* TheLinks = nullptr;

LRESULT CALLBACK AnswerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UM_SERVER_ANSWER: {
        ++DeliveredAnswers;
        if (TheDownload) TheDownload->OnAnswer(*AnswerFromParam(lParam));
        return 0;
    }
    case UM_CONNECTED:
        if (TheLinks->CompleteConnect(static_cast<int>(lParam), static_cast<int>(wParam)))
            TheLinks->Connection(static_cast<int>(lParam))->StartThreads();
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool FileThere(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The codes of a list from an index on, for a failure's message.
std::string CodesFrom(const std::vector<uint16_t>& codes, size_t first)
{
    std::string out;
    for (size_t i = first; i < codes.size(); ++i) out += std::to_string(codes[i]) + " ";
    return out;
}

bool Contains(const std::vector<uint16_t>& codes, uint16_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Request codes of the login: the guest login, the server information, the login record, the message
// list, the notice, the pass information; the file information and its pieces, base data and capital
// changes.
constexpr uint16_t kFileInfo = 709;
constexpr uint16_t kFilePiece = 704;
constexpr uint16_t kBaseData = 16;
constexpr uint16_t kCapital = 15;

class LoginDownload : public testing::Test {
protected:
    void SetUp() override
    {
        TheLinks = &links;
        ASSERT_FALSE(folder.empty());
        served = folder + "served\\";
        ASSERT_TRUE(CreateDirectoryA(served.c_str(), nullptr));

        WNDCLASSA wc = {};
        wc.lpfnWndProc = AnswerWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexLoginDownloadWindow";
        RegisterClassA(&wc);
        window =
            CreateWindowExA(0, wc.lpszClassName, "login", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(window);
        links.answerWindow = window;
        links.loginDialog = window;
        shellAnswers->answerWindow = window;
        shellAnswers->answerMessage = UM_SERVER_ANSWER;
        shellAnswers->hostErrorMessage = UM_DS_ERROR;
        links.proxy = ProxySettings{};

        host = std::make_unique<quotehost::CQuoteHost>();
        host->SetSwitches(PlainSwitches());
        ASSERT_TRUE(host->Start());
        ASSERT_TRUE(quotehost::WriteLoginFiles(*host, served, "broker.zip", ""));
        connection = &links.Open(kQuoteHost, TheTestShell);
        connection->SetHost("127.0.0.1", host->Port());
        ASSERT_EQ(codec.Init(), 1);
        download = std::make_unique<CLoginDownload>(codec, site);
        TheDownload = download.get();
    }

    void TearDown() override
    {
        TheDownload = nullptr;
        download.reset();
        links.Close();
        TheLinks = nullptr;
        connection = nullptr;
        host.reset();
        links.answerWindow = nullptr;
        links.loginDialog = nullptr;
        DestroyWindow(window);
    }

    quotehost::Switches PlainSwitches() const
    {
        quotehost::Switches s;
        s.fileFolder = served;
        s.baseVersion = 5;
        s.capitalVersion = 3;
        return s;
    }

    void Switch(const std::function<void(quotehost::Switches&)>& change)
    {
        quotehost::Switches s = host->GetSwitches();
        change(s);
        host->SetSwitches(s);
    }

    // Connects and sends the guest login; the answers drive the download from there.
    bool StartLogin(const LoginDownloadOptions& options = LoginDownloadOptions())
    {
        site.Clear();
        download->Reset(options, "127.0.0.1", host->Port(), "GUEST", "");
        if (connection->Connect() != 1 ||
            !PumpUntil([&] { return connection->IsConnected() && connection->RunningThreads() == 2; }))
            return false;
        return codec.LoginGuest(RequestTag{download->NextRequestId(), LAT_GUEST_LOGIN, 1}, "GUEST", "") == 1;
    }

    // A whole login without faults; the request codes it sent.
    std::vector<uint16_t> WholeLogin(const LoginDownloadOptions& options = LoginDownloadOptions())
    {
        const size_t before = host->SeenCodes().size();
        EXPECT_TRUE(StartLogin(options));
        EXPECT_TRUE(PumpUntil([&] { return site.done || site.stopped; }, 30000));
        EXPECT_TRUE(site.done) << (site.statuses.empty() ? "" : site.statuses.back());
        EXPECT_FALSE(site.stopped);
        connection->Disconnect();
        const std::vector<uint16_t> all = host->SeenCodes();
        return std::vector<uint16_t>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }

    ShellAnswers shellAnswers;
    CodecStateGuard state{"logindl"};
    const std::string& folder = state.folder;
    WinsockScope winsock;
    std::string served;
    HWND window = nullptr;
    std::unique_ptr<quotehost::CQuoteHost> host;
    CHostConnection* connection = nullptr;
    CHostLinks links;
    FakeCodecShell shell;
    CHostCodec codec{links, shell};
    RecordingSite site;
    std::unique_ptr<CLoginDownload> download;
};

struct CutCase {
    const char* name;
    // The status line that names the step whose answer goes wrong (its request is the next one).
    const char* step;
    // Sets the host's fault on the request of that number.
    std::function<void(quotehost::Switches&, int)> fault;
    // The download stops on the bad answer itself (else the test gives up once the host has the request).
    bool stops;
    // What the next login must fetch again.
    std::vector<uint16_t> fetched;
};

TEST_F(LoginDownload, ALoginCutAfterTheCodeTablesIsCompletedByTheNextLogin)
{
    const std::vector<CutCase> cases = {
        {"the block file's information dropped",
         "更新概念板块股",
         [](quotehost::Switches& s, int n) { s.dropRequest = n; },
         false,
         {kFileInfo, kFilePiece, kBaseData, kCapital}},
        {"the package's information cut with the link",
         "更新信息文件",
         [](quotehost::Switches& s, int n) { s.closeMidAnswer = n; },
         false,
         {kFileInfo, kFilePiece, kBaseData, kCapital}},
        {"a base-data answer cut with the link",
         "更新基本资料库",
         [](quotehost::Switches& s, int n) { s.closeMidAnswer = n; },
         false,
         {kBaseData, kCapital}},
        {"a capital-change answer oversize",
         "更新权息资料库",
         [](quotehost::Switches& s, int n) { s.oversizedAnswer = n; },
         true,
         {kCapital}},
        {"file pieces shorter than announced",
         "更新概念板块股",
         [](quotehost::Switches& s, int) { s.shortPieces = true; },
         true,
         {kFileInfo, kFilePiece, kBaseData, kCapital}},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file :
             {"SZex.TNF", "SHex.TNF", "block.dat", "zhb.zip", "base.dbf", "gbbq", "Base.map", "Gbbq.map"})
            DeleteFileA((folder + file).c_str());
        host->SetSwitches(PlainSwitches());

        // The first login: the fault is set on the request that follows the step's status line.
        int cutRequest = 0;
        ASSERT_TRUE(StartLogin());
        site.onStatus = [&](const std::string& status) {
            if (cutRequest == 0 && status.rfind(c.step, 0) == 0) {
                cutRequest = host->RequestCount() + 1;
                Switch([&](quotehost::Switches& s) { c.fault(s, cutRequest); });
            }
        };
        // The dialog gives up on an answer that does not come; the test does once the host has the
        // request it leaves unanswered or cuts.
        EXPECT_TRUE(PumpUntil(
            [&] { return site.stopped || (!c.stops && cutRequest && host->RequestCount() >= cutRequest); }, 30000));
        EXPECT_EQ(site.stopped, c.stops);
        site.onStatus = nullptr;
        connection->Disconnect();
        EXPECT_NE(cutRequest, 0);
        EXPECT_FALSE(site.done);
        EXPECT_TRUE(FileThere(folder + "SZex.TNF"));
        EXPECT_TRUE(FileThere(folder + "SHex.TNF"));

        // The next login fetches what the cut one did not bring.
        host->SetSwitches(PlainSwitches());
        const std::vector<uint16_t> second = WholeLogin();
        for (uint16_t code : c.fetched) EXPECT_TRUE(Contains(second, code)) << "request " << code << " not sent";
        for (const char* file : {"block.dat", "zhb.zip", "base.dbf", "gbbq", "Base.map", "Gbbq.map"})
            EXPECT_TRUE(FileThere(folder + file)) << file;

        // Once a login got everything, the one after it asks for nothing after the pass information.
        const std::vector<uint16_t> third = WholeLogin();
        ASSERT_FALSE(third.empty());
        EXPECT_EQ(third.back(), 4062);
        for (uint16_t code : {kFileInfo, kBaseData, kCapital})
            EXPECT_FALSE(Contains(third, code)) << "request " << code << " sent again";
    }
}

TEST_F(LoginDownload, AFileTheLoginCouldNotWriteIsFetchedAgainByTheNextLogin)
{
    // A folder in the way of "block.dat": the login goes on after its message, but is not complete.
    ASSERT_TRUE(CreateDirectoryA((folder + "block.dat").c_str(), nullptr));
    WholeLogin();
    EXPECT_TRUE(std::find(site.messages.begin(), site.messages.end(), "写盘错误!") != site.messages.end());
    ASSERT_TRUE(RemoveDirectoryA((folder + "block.dat").c_str()));

    const std::vector<uint16_t> second = WholeLogin();
    EXPECT_TRUE(Contains(second, kFileInfo));
    EXPECT_TRUE(Contains(second, kFilePiece));
    EXPECT_TRUE(FileThere(folder + "block.dat"));
    EXPECT_TRUE(site.messages.empty());

    const std::vector<uint16_t> third = WholeLogin();
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(third.back(), 4062);
}

TEST_F(LoginDownload, ABaseDbfTheLoginCouldNotWriteHasItsBaseDataFetchedAgainByTheNextLogin)
{
    // "base.dbf" is written while the capital changes are asked: the login ends only once it is written
    // and, when it could not be (a folder in its way), counts as incomplete.
    ASSERT_TRUE(CreateDirectoryA((folder + "base.dbf").c_str(), nullptr));
    const std::vector<uint16_t> first = WholeLogin();
    EXPECT_TRUE(Contains(first, kBaseData));
    EXPECT_TRUE(Contains(first, kCapital));
    EXPECT_FALSE(FileThere(folder + "Base.map"));
    EXPECT_TRUE(FileThere(folder + "Gbbq.map"));
    ASSERT_TRUE(RemoveDirectoryA((folder + "base.dbf").c_str()));

    const std::vector<uint16_t> second = WholeLogin();
    EXPECT_TRUE(Contains(second, kBaseData));
    EXPECT_FALSE(Contains(second, kCapital));
    EXPECT_TRUE(FileThere(folder + "base.dbf"));
    EXPECT_TRUE(FileThere(folder + "Base.map"));

    const std::vector<uint16_t> third = WholeLogin();
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(third.back(), 4062);
}

// A host that answers a step of the code tables again while base.dbf is being written (here the test asks
// it once more, when the capital changes start): the answer is not taken, and the login ends as it would.
TEST_F(LoginDownload, AnAnswerOfAnEarlierStepWhileBaseDbfIsWrittenIsNotTaken)
{
    bool asked = false;
    ASSERT_TRUE(StartLogin());
    const size_t before = host->SeenCodes().size();
    site.onStatus = [&](const std::string& status) {
        if (asked || status.rfind("更新权息资料库", 0) != 0) return;
        asked = true;
        EXPECT_EQ(codec.RequestCodeTable(RequestTag{download->NextRequestId(), LAT_SH_CODES, 1}, 1, 0), 1);
    };
    EXPECT_TRUE(PumpUntil([&] { return site.done || site.stopped; }, 30000));
    connection->Disconnect();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(site.done);
    EXPECT_FALSE(site.stopped) << (site.statuses.empty() ? "" : site.statuses.back());
    const std::vector<uint16_t> all = host->SeenCodes();
    const std::vector<uint16_t> seen(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // The code tables were not taken again: "block.dat" and "zhb.zip" were asked for once each.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), kFileInfo), 2);
    EXPECT_TRUE(FileThere(folder + "base.dbf"));
    EXPECT_TRUE(FileThere(folder + "Base.map"));
}

// The host chooses how many code-table entries an answer carries: the login takes the tables whole
// whatever the size, from one entry an answer to the most a frame carries (1,130 entries, on the full
// market; a host asked for more gives that most).
TEST_F(LoginDownload, TheCodeTablesComeWholeInAnswersOfAnySize)
{
    fixture::Options full;
    full.full = true;
    const std::unique_ptr<quotehost::CQuoteHost> fullHost = std::make_unique<quotehost::CQuoteHost>(full);
    struct Case {
        quotehost::CQuoteHost* host;
        int chunk;      // the host's switch
        int perAnswer;  // the entries an answer then carries
    };
    const std::vector<Case> cases = {
        {host.get(), 1, 1}, {host.get(), 7, 7}, {fullHost.get(), 1130, 1130}, {fullHost.get(), 5000, 1130}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.host->Market().market[0].stocks.size()) + " stocks, chunk " +
                     std::to_string(c.chunk));
        for (const char* file : {"SZex.TNF", "SHex.TNF"}) DeleteFileA((folder + file).c_str());
        if (c.host != host.get() && c.host->Port() == 0) {
            host->Stop();
            ASSERT_TRUE(c.host->Start());
        }
        quotehost::Switches switches;
        switches.fileFolder = served;
        switches.codeTableChunk = c.chunk;
        c.host->SetSwitches(switches);
        connection->SetHost("127.0.0.1", c.host->Port());
        const size_t before = c.host->SeenCodes().size();
        ASSERT_TRUE(StartLogin());
        EXPECT_TRUE(PumpUntil([&] { return site.done || site.stopped; }, 60000));
        connection->Disconnect();
        ASSERT_TRUE(site.done) << (site.statuses.empty() ? "" : site.statuses.back());

        const std::vector<uint16_t> all = c.host->SeenCodes();
        const int chunks =
            static_cast<int>(std::count(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(), 1104));
        int expected = 0;
        for (int market = 0; market < 2; ++market) {
            const std::vector<STOCKRECORD>& stocks = c.host->Market().market[market].stocks;
            const int count = static_cast<int>(stocks.size());
            expected += (count + c.perAnswer - 1) / c.perAnswer;
            EXPECT_EQ(download->StockCount(market), count);
            std::vector<uint8_t> file;
            ASSERT_TRUE(ReadFileBytes(folder + (market == 0 ? "SZex.TNF" : "SHex.TNF"), &file));
            ASSERT_EQ(file.size(), sizeof(STOCKFILEHEADER) + stocks.size() * sizeof(STOCKRECORD));
            for (int i : {0, count / 2, count - 1}) {
                STOCKRECORD stored;
                std::memcpy(&stored, file.data() + sizeof(STOCKFILEHEADER) + static_cast<size_t>(i) * sizeof stored,
                            sizeof stored);
                EXPECT_STREQ(stored.code, stocks[static_cast<size_t>(i)].code) << "market " << market << " stock " << i;
            }
        }
        EXPECT_EQ(chunks, expected);
    }
}

std::string FileText(const std::string& path)
{
    std::vector<uint8_t> bytes;
    return ReadFileBytes(path, &bytes) ? std::string(bytes.begin(), bytes.end()) : std::string("(none)");
}

// A login that fetches the code tables again (the stock files are gone) asks for the information of the
// broker file, "block.dat" and "zhb.zip", but fetches only those whose local copy differs from the
// host's: another length, or the same length with another digest. A host that sends no digest has the
// copy of the same length taken as it is.
TEST_F(LoginDownload, AFileThatHasNotChangedSinceTheLastLoginIsNotFetchedAgain)
{
    LoginDownloadOptions options;
    options.otherFileName = "broker.zip";
    const std::vector<std::string> files = {"broker.zip", "block.dat", "zhb.zip"};
    WholeLogin(options);
    for (const std::string& file : files) ASSERT_EQ(FileText(folder + file), FileText(served + file)) << file;

    struct Case {
        const char* name;
        // Changes the local copy (or the host's answers) before the next login.
        std::function<void()> change;
        // The files the login fetches again.
        std::vector<std::string> fetched;
    };
    auto flipLastByte = [&](const std::string& file) {
        std::string text = FileText(folder + file);
        text.back() = static_cast<char>(text.back() ^ 0x5A);
        ASSERT_TRUE(WriteFileReplacing((folder + file).c_str(), text.data(), text.size()));
    };
    const std::vector<Case> cases = {
        {"nothing changed", [] {}, {}},
        {"block.dat of the same length, other content", [&] { flipLastByte("block.dat"); }, {"block.dat"}},
        {"zhb.zip shorter, the broker file gone",
         [&] {
             const std::string text = FileText(folder + "zhb.zip");
             ASSERT_TRUE(WriteFileReplacing((folder + "zhb.zip").c_str(), text.data(), text.size() - 1));
             ASSERT_TRUE(DeleteFileA((folder + "broker.zip").c_str()));
         },
         {"zhb.zip", "broker.zip"}},
        {"a host without digests: a copy of the same length stays",
         [&] {
             flipLastByte("block.dat");
             host->SetHandler(kFileInfo, [inner = host->HandlerOf(kFileInfo)](quotehost::CQuoteHost& h,
                                                                              const quotehost::Request& request,
                                                                              std::vector<uint8_t>* body) {
                 const bool answered = inner(h, request, body);
                 if (body->size() > 4) (*body)[4] = 0;  // the digest flag
                 return answered;
             });
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        std::map<std::string, std::string> before;
        for (const std::string& file : files) before[file] = FileText(folder + file);
        ASSERT_TRUE(DeleteFileA((folder + "SZex.TNF").c_str()));
        int pieces = 0, infos = 0;
        for (uint16_t code : WholeLogin(options)) {
            pieces += code == kFilePiece;
            infos += code == kFileInfo;
        }
        EXPECT_EQ(infos, 3);
        EXPECT_EQ(pieces > 0, !c.fetched.empty()) << pieces << " pieces";
        for (const std::string& file : files) {
            const bool fetched = std::find(c.fetched.begin(), c.fetched.end(), file) != c.fetched.end();
            EXPECT_EQ(FileText(folder + file), fetched ? FileText(served + file) : before[file]) << file;
        }
    }
}

TEST_F(LoginDownload, AFileAnnouncedLongerThanAnyLoginFileStopsTheLoginBeforeItsRoomIsTaken)
{
    for (int32_t announced : {CFileTransfer::kMaxLength + 1, 0x7FFFFFF0}) {
        SCOPED_TRACE(announced);
        host->SetHandler(kFileInfo,
                         [announced](quotehost::CQuoteHost&, const quotehost::Request&, std::vector<uint8_t>* body) {
                             body->assign(5, 0);
                             std::memcpy(body->data(), &announced, 4);
                             return true;
                         });
        const size_t before = host->SeenCodes().size();
        ASSERT_TRUE(StartLogin());
        EXPECT_TRUE(PumpUntil([&] { return site.done || site.stopped; }, 30000));
        connection->Disconnect();
        EXPECT_TRUE(site.stopped);
        ASSERT_FALSE(site.statuses.empty());
        EXPECT_EQ(site.statuses.back().rfind("下载文件出错", 0), 0u) << site.statuses.back();
        EXPECT_LT(site.largestProgress, CFileTransfer::kMaxLength);
        const std::vector<uint16_t> all = host->SeenCodes();
        const std::vector<uint16_t> seen(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), kFileInfo) << "the host saw: " << CodesFrom(seen, 0);
        EXPECT_FALSE(Contains(seen, kFilePiece)) << "the host saw: " << CodesFrom(seen, 0);
    }
}

// The login keeps several requests of a run asked ahead (the base-data and capital-change batches, a
// file's pieces): over a link with a round trip, whatever the number asked ahead, the statuses and the
// progress bar go as when each request waits for the answer before, and the files come byte for byte.
TEST_F(LoginDownload, RequestsAskedAheadLeaveTheStatusesProgressAndFilesOfOneAtATime)
{
    const std::vector<const char*> files = {"SZex.TNF", "SHex.TNF", "block.dat", "zhb.zip",
                                            "base.dbf", "gbbq",     "Base.map",  "Gbbq.map"};
    struct Login {
        std::vector<std::string> journal;
        std::map<std::string, std::string> files;
        int batchesAtOnce = 0;  // the most base-data batches the host had unanswered at once
    };
    std::map<int, Login> logins;
    const quotehost::RequestHandler baseData = host->HandlerOf(kBaseData);
    // A window wider than the connection takes unanswered is kept within it.
    const int wider = 2 * CSendQueue::kMaxOutstanding;
    for (int ahead : {1, 3, kLoginRequestsAhead, wider}) {
        SCOPED_TRACE(ahead);
        for (const char* file : files) DeleteFileA((folder + file).c_str());
        quotehost::Switches switches = PlainSwitches();
        switches.latencyMs = 20;
        host->SetSwitches(switches);
        // The host's thread notes how many batches it has not answered when one more comes.
        std::atomic<int> atOnce{0};
        host->SetHandler(
            kBaseData, [&](quotehost::CQuoteHost& h, const quotehost::Request& request, std::vector<uint8_t>* body) {
                const std::vector<uint16_t> seen = h.SeenCodes(), answered = h.AnsweredCodes();
                const int unanswered = static_cast<int>(std::count(seen.begin(), seen.end(), kBaseData) -
                                                        std::count(answered.begin(), answered.end(), kBaseData));
                if (unanswered > atOnce) atOnce = unanswered;
                return baseData(h, request, body);
            });
        LoginDownloadOptions options;
        options.requestsAhead = ahead;
        WholeLogin(options);
        host->SetHandler(kBaseData, baseData);
        Login& login = logins[ahead];
        login.batchesAtOnce = atOnce;
        login.journal = site.journal;
        for (const char* file : files) login.files[file] = FileText(folder + file);
        EXPECT_EQ(download->IsMarketFileCurrent(0), 0);
    }
    EXPECT_EQ(logins[1].batchesAtOnce, 1);
    EXPECT_GE(logins[3].batchesAtOnce, 3);
    EXPECT_GT(logins[kLoginRequestsAhead].batchesAtOnce, 3);
    EXPECT_LE(logins[wider].batchesAtOnce, CSendQueue::kMaxOutstanding);
    for (int ahead : {3, kLoginRequestsAhead, wider}) {
        SCOPED_TRACE(ahead);
        EXPECT_EQ(logins[ahead].journal, logins[1].journal);
        for (const char* file : files) {
            EXPECT_NE(logins[ahead].files[file], "(none)") << file;
            EXPECT_TRUE(logins[ahead].files[file] == logins[1].files[file]) << file;
        }
    }
}

// One request of a run goes wrong while the requests asked after it are on their way: the login stops
// on it as it would with nothing asked ahead (the status line says why), and the answers that come
// after it are not taken: no status or progress moves, nothing more is asked, and no file of the step
// is written, so the next login fetches it all again.
TEST_F(LoginDownload, AnAnswerThatStopsTheLoginLeavesTheAnswersAskedAfterItUntaken)
{
    struct StopCase {
        const char* name;
        uint16_t code;           // the run
        const char* status;      // the stop's status line (its start)
        const char* notWritten;  // a file the step writes once its run is through
        // Spoils the answer in hand.
        std::function<void(std::vector<uint8_t>*)> spoil;
    };
    const uint16_t tooMany = 0xFFF0;
    const std::vector<StopCase> cases = {
        {"a base-data batch with more entries than it carries", kBaseData, "基本资料数据有问题", "base.dbf",
         [&](std::vector<uint8_t>* body) { std::memcpy(body->data(), &tooMany, 2); }},
        {"a capital-change batch with more stocks than it carries", kCapital, "权息资料库不能存盘", "Gbbq.map",
         [&](std::vector<uint8_t>* body) { std::memcpy(body->data(), &tooMany, 2); }},
        {"a piece of the block file cut short", kFilePiece, "下载文件出错", "block.dat",
         [&](std::vector<uint8_t>* body) { body->resize(body->size() / 2); }},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file :
             {"SZex.TNF", "SHex.TNF", "block.dat", "zhb.zip", "base.dbf", "gbbq", "Base.map", "Gbbq.map"})
            DeleteFileA((folder + file).c_str());
        quotehost::Switches switches = PlainSwitches();
        switches.latencyMs = 20;
        host->SetSwitches(switches);
        // The second answer of the run is spoilt (the first of "block.dat" when it is the pieces).
        int answers = 0;
        const quotehost::RequestHandler inner = host->HandlerOf(c.code);
        host->SetHandler(c.code,
                         [&](quotehost::CQuoteHost& h, const quotehost::Request& request, std::vector<uint8_t>* body) {
                             const bool answered = inner(h, request, body);
                             if (++answers == 2) c.spoil(body);
                             return answered;
                         });
        const size_t answeredBefore = host->AnsweredCodes().size();
        const size_t seenBefore = host->SeenCodes().size();
        const int deliveredBefore = DeliveredAnswers;
        ASSERT_TRUE(StartLogin());
        ASSERT_TRUE(PumpUntil([&] { return site.done || site.stopped; }, 30000));
        const size_t journalAtStop = site.journal.size();
        const int dueAtStop = site.answersDue;
        // Every request the login sent is answered, and every answer handed to the download. The link's
        // room for requests tells that nothing is in flight: a request sent at the stop may still sit unread
        // in the host's socket while the host's counts agree.
        EXPECT_TRUE(PumpUntil(
            [&] {
                const std::vector<uint16_t> seen = host->SeenCodes();
                const size_t answered = host->AnsweredCodes().size();
                return connection->Queue().RoomForRequests() == CSendQueue::kMaxOutstanding &&
                       seen.size() == answered &&
                       static_cast<size_t>(DeliveredAnswers - deliveredBefore) == answered - answeredBefore;
            },
            30000))
            << "the host saw " << host->SeenCodes().size() << " requests (" << seenBefore
            << " before this case) and answered " << host->AnsweredCodes().size() << " (" << answeredBefore
            << " before); " << DeliveredAnswers - deliveredBefore
            << " answers reached the download; seen: " << CodesFrom(host->SeenCodes(), seenBefore)
            << "; answered: " << CodesFrom(host->AnsweredCodes(), answeredBefore);
        const std::vector<uint16_t> seen = host->SeenCodes();
        EXPECT_GT(std::count(seen.begin(), seen.end(), c.code), 2) << "nothing was asked ahead";
        connection->Disconnect();
        host->SetHandler(c.code, inner);

        EXPECT_TRUE(site.stopped);
        EXPECT_FALSE(site.done);
        ASSERT_FALSE(site.statuses.empty());
        EXPECT_EQ(site.statuses.back().rfind(c.status, 0), 0u) << site.statuses.back();
        EXPECT_EQ(site.journal.size(), journalAtStop);
        EXPECT_EQ(site.answersDue, dueAtStop) << "asked for more, or timed an answer, after the stop";
        EXPECT_FALSE(FileThere(folder + c.notWritten));
        EXPECT_EQ(download->IsMarketFileCurrent(0), 1);
    }
}

// Code-table chunks are asked ahead at the size of the host's first chunk. A host that changes the size
// midway leaves the chunks asked after the odd one out of step: they are not taken, the table is asked
// again from where it stands, and it comes whole and in order.
TEST_F(LoginDownload, CodeTableChunksOfChangingSizeComeWholeAndInOrder)
{
    quotehost::Switches switches = PlainSwitches();
    switches.latencyMs = 20;
    host->SetSwitches(switches);
    const std::vector<int> sizes = {10, 10, 4, 10, 10, 25, 1, 10};
    std::atomic<int> answers{0};
    const quotehost::RequestHandler inner = host->HandlerOf(1104);
    host->SetHandler(1104,
                     [&](quotehost::CQuoteHost& h, const quotehost::Request& request, std::vector<uint8_t>* body) {
                         quotehost::Switches s = h.GetSwitches();
                         s.codeTableChunk = sizes[static_cast<size_t>(answers++) % sizes.size()];
                         h.SetSwitches(s);
                         return inner(h, request, body);
                     });
    WholeLogin();
    host->SetHandler(1104, inner);
    for (int market = 0; market < 2; ++market) {
        const std::vector<STOCKRECORD>& stocks = host->Market().market[market].stocks;
        std::vector<uint8_t> file;
        ASSERT_TRUE(ReadFileBytes(folder + (market == 0 ? "SZex.TNF" : "SHex.TNF"), &file));
        ASSERT_EQ(file.size(), sizeof(STOCKFILEHEADER) + stocks.size() * sizeof(STOCKRECORD));
        for (size_t i = 0; i < stocks.size(); ++i) {
            STOCKRECORD stored;
            std::memcpy(&stored, file.data() + sizeof(STOCKFILEHEADER) + i * sizeof stored, sizeof stored);
            ASSERT_STREQ(stored.code, stocks[i].code) << "market " << market << " stock " << i;
        }
    }
}

}  // namespace
