// The data update dialog against the stand-in quote host over a live loopback connection: a package
// fetched, written and unpacked into the user folder; a current local copy that fetches nothing; a
// package whose length is a multiple of the piece; no package on the host; transfers that end short or
// send more than announced, which write nothing. Also the package unpacker's refusals and its
// read-only targets, and the ".zip" name test.
#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/logic/traffic_counters.h"
#include "net/host_links.h"
#include "net/login_download.h"
#include "net/proxy_settings.h"
#include "options/update_data_dlg.h"
#include "res/update_data_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_shell_host.h"
#include "tests/net/codec_fakes.h"
#include "tests/net/loopback_util.h"
#include "tests/ui/modal_script.h"
#include "tools/fixture/blocks_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool FileThere(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

Bytes Pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 13 + seed);
    return b;
}

// The links of the running test, on which its window completes a connect.
CHostLinks* TheLinks = nullptr;

// Completes the connection's handshake on the test's thread, as the main frame does.
LRESULT CALLBACK ConnectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_CONNECTED) {
        if (TheLinks->CompleteConnect(static_cast<int>(lParam), static_cast<int>(wParam)))
            TheLinks->Connection(static_cast<int>(lParam))->StartThreads();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class RecordingUpdateHost : public IUpdateDataHost {
public:
    void ReloadReformData() override { ++reloads; }
    void PageDataUpdated() override { ++pageFlags; }
    int reloads = 0;
    int pageFlags = 0;
};

struct DialogRun {
    UpdateOutcome outcome = UPDATE_RUNNING;
    INT_PTR result = -1;
    int32_t announced = 0;
    int progressUpper = 0;
    uint16_t lastRequestId = 0;
    std::string status;
    std::string caption;
};

class UpdateData : public testing::Test {
protected:
    void SetUp() override
    {
        TheLinks = &links;
        ASSERT_FALSE(state.folder.empty());
        served = state.folder + "served\\";
        ASSERT_TRUE(CreateDirectoryA(served.c_str(), nullptr));
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ConnectWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexUpdateDataTestWindow";
        RegisterClassA(&wc);
        window =
            CreateWindowExA(0, wc.lpszClassName, "update", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(window);
        links.answerWindow = window;
        shell->answerMessage = UM_SERVER_ANSWER;
        shell->hostErrorMessage = UM_DS_ERROR;
        shell->message = [this](HWND, const char* text, const char*, unsigned) {
            messages.push_back(text ? text : "");
            return IDOK;
        };
        links.proxy = ProxySettings{};

        host = std::make_unique<quotehost::CQuoteHost>();
        quotehost::Switches switches;
        switches.fileFolder = served;
        host->SetSwitches(switches);
        ASSERT_TRUE(host->Start());
        ASSERT_TRUE(quotehost::WriteUpdatePackages(*host, served));
        connection = &links.Open(kQuoteHost, TheTestShell);
        connection->SetHost("127.0.0.1", host->Port());
        ASSERT_EQ(codec.Init(), 1);
        ASSERT_EQ(connection->Connect(), 1);
        ASSERT_TRUE(PumpUntil([&] { return connection->IsConnected() && connection->RunningThreads() == 2; }));
    }

    void TearDown() override
    {
        links.Close();
        TheLinks = nullptr;
        connection = nullptr;
        host.reset();
        links.answerWindow = nullptr;
        DestroyWindow(window);
    }

    // Runs the dialog of the kind until it closes by itself (the answers go to it while it runs); the
    // script runs once on the dialog while it is shown.
    DialogRun Run(int kind, const std::function<void(HWND)>& whileShown = nullptr)
    {
        DialogRun run;
        CUpdateDataDlg dlg(nullptr, LiveState(), codec, updateHost, answers);
        dlg.kind = kind;
        ModalScript script(ModalScript::DialogWithControl(IDC_UPDATE_DATA_TEXT), [&](HWND h) {
            run.caption = WindowTextOf(h);
            if (whileShown) whileShown(h);
        });
        // The dialog takes the answers from its first request on: it is the shell's answer window as
        // soon as it exists (it asks in OnInitDialog, before the script's first tick).
        shell->answerWindow = nullptr;
        HHOOK hook = SetWindowsHookExA(WH_CBT, &UpdateData::OnCreate, nullptr, GetCurrentThreadId());
        const DWORD deadline = GetTickCount() + ScaledDeadline(30000);
        watchdog = SetTimer(nullptr, 0, 500, &UpdateData::Watchdog);
        s_deadline = deadline;
        s_open = &dlg;
        run.result = dlg.DoModal();
        s_open = nullptr;
        KillTimer(nullptr, watchdog);
        UnhookWindowsHookEx(hook);
        shell->answerWindow = nullptr;
        run.outcome = dlg.Outcome();
        run.lastRequestId = dlg.LastRequestId();
        run.progressUpper = dlg.Progress().GetPosition();
        return run;
    }

    // The dialog window becomes the answer window as it is created.
    static LRESULT CALLBACK OnCreate(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            char cls[16] = "";
            GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls);
            if (std::strcmp(cls, "#32770") == 0 && !TheTestShell.answerWindow)
                TheTestShell.answerWindow = reinterpret_cast<HWND>(wParam);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // A dialog that never ends fails the test instead of hanging it.
    static void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD)
    {
        if (static_cast<int>(GetTickCount() - s_deadline) > 0)
            if (CUpdateDataDlg* open = s_open) {
                ADD_FAILURE() << "the dialog did not close by itself";
                open->PostMessage(WM_COMMAND, IDCANCEL, 0);
            }
    }

    void Switch(void (*change)(quotehost::Switches&))
    {
        quotehost::Switches s = host->GetSwitches();
        change(s);
        host->SetSwitches(s);
    }

    std::vector<uint16_t> FileCodes()
    {
        std::vector<uint16_t> codes;
        for (uint16_t c : host->SeenCodes())
            if (c == 709 || c == 704) codes.push_back(c);
        return codes;
    }

    std::string User(const char* name) const { return std::string(LiveState().userFolder) + name; }

    CodecStateGuard state{"update_data"};
    WinsockScope winsock;
    ShellAnswers shell;
    std::vector<std::string> messages;
    std::string served;
    HWND window = nullptr;
    UINT_PTR watchdog = 0;
    static inline DWORD s_deadline = 0;
    // The dialog Run runs, while it runs.
    static inline CUpdateDataDlg* s_open = nullptr;
    CAnswerSinks answers;
    std::unique_ptr<quotehost::CQuoteHost> host;
    CHostConnection* connection = nullptr;
    CHostLinks links;
    FakeCodecShell codecShell;
    CHostCodec codec{links, codecShell};
    RecordingUpdateHost updateHost;
};

TEST_F(UpdateData, BothPackagesAreFetchedWrittenAndUnpackedThenFoundCurrent)
{
    struct Case {
        int kind;
        const char* package;
        std::vector<const char*> unpacked;
        int reloads, pageFlags;
    };
    const Case cases[] = {
        {DATA_UPDATE_REFORM, "ggdata.zip", {"gqgg.dat", "gqgg.tdt"}, 1, 0},
        {DATA_UPDATE_PAGES, "cloud.zip", {"cloud.cfg", "cloud00.dat"}, 0, 1},
    };
    uint16_t lastId = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        updateHost = RecordingUpdateHost();
        const Bytes package = ReadAll(served + c.package);
        ASSERT_GT(package.size(), 2048u) << "the package should take more than one piece";
        const size_t before = FileCodes().size();
        const DialogRun first = Run(c.kind);
        EXPECT_EQ(first.outcome, UPDATE_WRITTEN);
        EXPECT_EQ(first.result, IDOK);
        EXPECT_EQ(ReadAll(User(c.package)), package);
        for (const char* name : c.unpacked) EXPECT_TRUE(FileThere(User(name))) << name;
        EXPECT_EQ(first.progressUpper, static_cast<int>(package.size()));
        const std::vector<uint16_t> codes = FileCodes();
        const size_t pieces = package.size() / 2048 + 1;
        std::vector<uint16_t> expected = {709};
        expected.insert(expected.end(), pieces, 704);
        EXPECT_EQ(std::vector<uint16_t>(codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end()), expected);
        EXPECT_EQ(updateHost.reloads, c.reloads);
        EXPECT_EQ(updateHost.pageFlags, c.pageFlags);
        // Request ids go on counting from one dialog to the next.
        EXPECT_NE(first.lastRequestId, lastId);
        EXPECT_EQ(GetRequestWindowId(first.lastRequestId), 16);

        // Opened again: the copy has the host's length and digest, so only the file information is asked.
        const size_t again = FileCodes().size();
        const DialogRun second = Run(c.kind);
        EXPECT_EQ(second.outcome, UPDATE_CURRENT);
        EXPECT_EQ(FileCodes().size(), again + 1);
        EXPECT_EQ(updateHost.reloads, 2 * c.reloads);
        EXPECT_EQ(updateHost.pageFlags, 2 * c.pageFlags);
        lastId = second.lastRequestId;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(UpdateData, TheDialogShowsItsProgressWhileThePiecesArrive)
{
    const Bytes package = Pattern(12 * 2048 + 700, 9);
    ASSERT_TRUE(fixture::WriteBytes(served + "cloud.zip", package));
    Switch([](quotehost::Switches& s) { s.delayMs = 120; });
    std::string status, firstStatus;
    int position = -1;
    const DialogRun run = Run(DATA_UPDATE_PAGES, [&](HWND h) {
        firstStatus = ItemText(h, IDC_UPDATE_DATA_TEXT);
        // Half the package or more has come: the status gives the share, the bar the bytes.
        PumpUntil(
            [&] {
                status = ItemText(h, IDC_UPDATE_DATA_TEXT);
                return status.rfind("更新信息", 0) == 0 && std::atoi(status.c_str() + 8) >= 50;
            },
            20000);
        if (CUpdateDataDlg* open = s_open) {
            position = open->Progress().GetPosition();
            open->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        CaptureWindow(h, "update_data_progress");
    });
    EXPECT_EQ(run.outcome, UPDATE_WRITTEN);
    EXPECT_EQ(run.caption, "更新数据");
    EXPECT_TRUE(firstStatus == "正在更新柔性定制平台数据..." || firstStatus.rfind("更新信息", 0) == 0) << firstStatus;
    const int percent = std::atoi(status.c_str() + 8);
    EXPECT_GE(percent, 50) << status;
    EXPECT_LT(percent, 100) << status;
    EXPECT_EQ(static_cast<int>(static_cast<int64_t>(position) * 100 / static_cast<int64_t>(package.size())), percent);
    EXPECT_EQ(ReadAll(User("cloud.zip")), package);
}

TEST_F(UpdateData, CancelMidTransferKeepsTheOldCopy)
{
    ASSERT_TRUE(fixture::WriteBytes(served + "cloud.zip", Pattern(12 * 2048 + 10, 3)));
    const Bytes old = Pattern(100, 1);
    ASSERT_TRUE(fixture::WriteBytes(User("cloud.zip"), old));
    Switch([](quotehost::Switches& s) { s.delayMs = 100; });
    const DialogRun run = Run(DATA_UPDATE_PAGES, [&](HWND h) {
        PumpUntil([&] { return ItemText(h, IDC_UPDATE_DATA_TEXT).rfind("更新信息", 0) == 0; }, 20000);
        PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(run.outcome, UPDATE_CANCELLED);
    EXPECT_EQ(run.result, IDCANCEL);
    // The answer to the last piece request comes after the dialog has gone and finds nobody: no request is
    // made after the end. Counted where the client makes its requests, so that one made before the end and
    // still on its way to the host does not count.
    const uint32_t sent = TheTrafficCounters().sent.load();
    PumpUntil([&] { return false; }, 300);
    EXPECT_EQ(TheTrafficCounters().sent.load(), sent);
    EXPECT_EQ(ReadAll(User("cloud.zip")), old);
    EXPECT_EQ(updateHost.pageFlags, 0);
}

TEST_F(UpdateData, APackageOfWholePiecesEndsWithTheEmptyAnswerAtItsLength)
{
    const Bytes package = Pattern(2 * 2048, 5);
    ASSERT_TRUE(fixture::WriteBytes(served + "cloud.zip", package));
    const DialogRun run = Run(DATA_UPDATE_PAGES);
    EXPECT_EQ(run.outcome, UPDATE_WRITTEN);
    EXPECT_EQ(ReadAll(User("cloud.zip")), package);
    EXPECT_EQ(FileCodes(), (std::vector<uint16_t>{709, 704, 704, 704}));
    // Not an archive: nothing is unpacked, and the data count as updated all the same.
    EXPECT_EQ(updateHost.pageFlags, 1);
}

TEST_F(UpdateData, NoPackageOnTheHostClosesQuietly)
{
    DeleteFileA((served + "cloud.zip").c_str());
    DeleteFileA((served + "ggdata.zip").c_str());
    EXPECT_EQ(Run(DATA_UPDATE_PAGES).outcome, UPDATE_NOT_ON_HOST);
    EXPECT_EQ(updateHost.pageFlags, 1);
    EXPECT_EQ(Run(DATA_UPDATE_REFORM).outcome, UPDATE_NOT_ON_HOST);
    EXPECT_EQ(updateHost.reloads, 0);
    EXPECT_EQ(FileCodes(), (std::vector<uint16_t>{709, 709}));
    EXPECT_FALSE(FileThere(User("cloud.zip")));
    EXPECT_TRUE(messages.empty());
}

TEST_F(UpdateData, TransfersThatDoNotGiveTheAnnouncedLengthWriteNothing)
{
    struct Case {
        const char* name;
        void (*change)(quotehost::Switches&);
    };
    const Case cases[] = {
        // The host announces more than its pieces carry: the transfer ends short.
        {"short", [](quotehost::Switches& s) { s.shortPieces = true; }},
        // The host announces half of what its pieces carry: a piece passes the room left.
        {"long", [](quotehost::Switches& s) { s.longPieces = true; }},
    };
    const std::string old = "the copy of an earlier run";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Switch([](quotehost::Switches& s) { s.shortPieces = s.longPieces = false; });
        Switch(c.change);
        ASSERT_TRUE(fixture::WriteBytes(User("cloud.zip"), Bytes(old.begin(), old.end())));
        DeleteFileA(User("cloud.cfg").c_str());
        messages.clear();
        updateHost = RecordingUpdateHost();
        const DialogRun run = Run(DATA_UPDATE_PAGES);
        EXPECT_EQ(run.outcome, UPDATE_BAD_TRANSFER);
        EXPECT_EQ(run.result, IDCANCEL);
        EXPECT_EQ(ReadAll(User("cloud.zip")), Bytes(old.begin(), old.end()));
        EXPECT_FALSE(FileThere(User("cloud.cfg")));
        EXPECT_FALSE(FileThere(User("cloud.zip.tmp")));
        EXPECT_EQ(updateHost.pageFlags, 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("长度不符"), std::string::npos) << messages[0];
    }
}

TEST(UpdatePackage, ZipFileNames)
{
    const struct {
        const char* name;
        int zip;
    } cases[] = {{"cloud.zip", 1},  {"GGDATA.ZIP", 1}, {"a.Zip", 1},    {".zip", 1}, {"cloud.zip.bak", 0},
                 {"cloud.zipx", 0}, {"zip", 0},        {"cloudzip", 0}, {"", 0},     {nullptr, 0}};
    for (const auto& c : cases) EXPECT_EQ(IsZipFileName(c.name), c.zip) << (c.name ? c.name : "(null)");
}

TEST(UpdatePackage, LocalCopyIsCurrentByLengthAndDigest)
{
    const std::string folder = fixture::MakeTempFolder("update_local");
    const std::string path = folder + "pkg.zip";
    ASSERT_TRUE(fixture::WriteBytes(path, {'a', 'b', 'c'}));
    // MD5 of "abc".
    const char digest[] = "900150983cd24fb0d6963f7d28e17f72";
    const char upper[] = "900150983CD24FB0D6963F7D28E17F72";
    EXPECT_TRUE(LocalCopyIsCurrent(path, 3, 1, digest));
    EXPECT_TRUE(LocalCopyIsCurrent(path, 3, 1, upper));
    EXPECT_FALSE(LocalCopyIsCurrent(path, 4, 1, digest));
    EXPECT_FALSE(LocalCopyIsCurrent(path, 3, 1, "00000000000000000000000000000000"));
    // Without a digest the length alone decides, whatever the content.
    EXPECT_TRUE(LocalCopyIsCurrent(path, 3, 0, "00000000000000000000000000000000"));
    EXPECT_TRUE(LocalCopyIsCurrent(path, 3, 1, ""));
    EXPECT_FALSE(LocalCopyIsCurrent(folder + "missing.zip", 3, 0, ""));
    fixture::RemoveFolder(folder);
}

TEST(UpdatePackage, UnpackingStaysInsideTheFolderAndReplacesReadOnlyFiles)
{
    const std::string folder = fixture::MakeTempFolder("update_unpack");
    const std::string target = folder + "user\\";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    const std::string package = folder + "p.zip";

    // Any entry that names a place outside the folder refuses the whole package before anything is written.
    for (const char* bad : {"..\\out.txt", "../out.txt", "a/../../out.txt", "\\out.txt", "/out.txt", "C:\\out.txt",
                            "C:out.txt", "a\\..\\..\\out.txt"}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(fixture::WriteBytes(package, quotehost::BuildStoredZip({{"first.txt", "1"}, {bad, "outside"}})));
        PackageContents contents;
        std::string error;
        EXPECT_FALSE(ExtractZipPackage(package, target, &contents, &error));
        EXPECT_EQ(error, bad);
        EXPECT_FALSE(FileThere(target + "first.txt"));
        EXPECT_FALSE(FileThere(folder + "out.txt"));
        EXPECT_FALSE(FileThere("C:\\out.txt"));
    }

    // Two folder levels are made; a read-only file in the way is replaced.
    ASSERT_TRUE(fixture::WriteBytes(target + "cloud.cfg", {'o', 'l', 'd'}));
    ASSERT_TRUE(SetFileAttributesA((target + "cloud.cfg").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(fixture::WriteBytes(
        package, quotehost::BuildStoredZip({{"outer/inner/page.txt", "page"}, {"CLOUD.CFG", "new"}})));
    PackageContents contents;
    std::string error;
    EXPECT_TRUE(ExtractZipPackage(package, target, &contents, &error)) << error;
    EXPECT_EQ(ReadAll(target + "outer\\inner\\page.txt"), (Bytes{'p', 'a', 'g', 'e'}));
    EXPECT_EQ(ReadAll(target + "cloud.cfg"), (Bytes{'n', 'e', 'w'}));
    // Each file carries its entry's time, 2024-05-03 12:00 local, not the time it was unpacked; none is
    // left read-only, so the client can replace it again.
    for (const char* name : {"outer\\inner\\page.txt", "cloud.cfg"}) {
        SCOPED_TRACE(name);
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        ASSERT_TRUE(GetFileAttributesExA((target + name).c_str(), GetFileExInfoStandard, &data));
        FILETIME local;
        SYSTEMTIME written;
        ASSERT_TRUE(FileTimeToLocalFileTime(&data.ftLastWriteTime, &local));
        ASSERT_TRUE(FileTimeToSystemTime(&local, &written));
        EXPECT_EQ(written.wYear * 10000 + written.wMonth * 100 + written.wDay, 20240503);
        EXPECT_EQ(written.wHour * 100 + written.wMinute, 1200);
        EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
    }
    EXPECT_TRUE(contents.cloudCfg);
    EXPECT_FALSE(contents.embwtCfg);
    EXPECT_EQ(contents.files, 2);
    fixture::RemoveFolder(folder);
}

}  // namespace
