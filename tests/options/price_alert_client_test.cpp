// Adding the current stock to the price alerts (command 5400) in the running client, online against the
// stand-in quote host: the price-alert dialog opens for the stock; Cancel leaves no record behind, OK
// keeps the record with the dialog's price. The list is read from the file the client saves at exit.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/logic/app_state.h"
#include "res/alert_pages_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

// Col_warn3.dat: 50 column numbers, the radar options (180 bytes), the count, then the records.
constexpr size_t kCountOffset = 50 * 4 + 180;

struct SavedAlerts {
    int count = -1;
    float firstUp = 0;
};

SavedAlerts ReadSavedAlerts(const std::string& path)
{
    const std::string bytes = ReadText(path);
    SavedAlerts saved;
    if (bytes.size() < kCountOffset + 4) return saved;
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + kCountOffset, 4);
    saved.count = count;
    if (count > 0 && bytes.size() >= kCountOffset + 4 + sizeof(PriceAlertRecord))
        std::memcpy(&saved.firstUp, bytes.data() + kCountOffset + 4 + 8, 4);
    return saved;
}

// One client run: log in, add the current stock with 5400, answer the dialog, leave.
// The command is given once at a time (ExpectWindowFromCommand). It was posted again every 2 s until the
// dialog showed; on a loaded machine the dialog took longer, the second command opened a second dialog
// inside the first one's modal loop, and the first one could then neither close nor be told from the
// question that followed.
void AddCurrentStock(const std::string& home, bool ok)
{
    Client client;
    std::string failure;
    HWND frame = LogIn(client, home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    HWND mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    ASSERT_TRUE(PumpUntil([&] { return mdi && GetWindow(mdi, GW_CHILD) != nullptr; }, 30000));

    // Before the quote host's link is up the command says so in a box; before the view has a current stock
    // it does nothing.
    const WindowIs offline = WindowIs::MessageBoxSaying("没有连接行情").OwnedBy(frame);
    SentCommand command;
    HWND dialog = ExpectWindowFromCommand(pid, frame, 5400, WindowIs::Dialog("修改价位预警条件").OwnedBy(frame), 60000,
                                          &offline, &command);
    ASSERT_NE(dialog, nullptr) << "no price-alert dialog for the current stock";
    char label[80] = {};
    GetDlgItemTextA(dialog, IDC_APAGE_STOCK_LABEL, label, sizeof label);
    EXPECT_EQ(label[0], '[') << label;
    if (ok) {
        SetDlgItemTextA(dialog, IDC_APAGE_UP, "12.34");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(ExpectClosed(dialog));
        // The conditional alerts are off: the client asks whether to turn them on.
        HWND question = ExpectWindow(pid, WindowIs::MessageBoxSaying("条件预警还没有打开").OwnedBy(frame));
        ASSERT_NE(question, nullptr);
        PostMessageA(question, WM_COMMAND, IDNO, 0);
        EXPECT_TRUE(ExpectClosed(question));
    } else {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(ExpectClosed(dialog));
    }
    EXPECT_TRUE(PumpUntil([&] { return command.Returned(); }, 30000))
        << "the command did not return; " << ProcessWindowsReport(pid, "not-returned");
    DWORD code = 1;
    EXPECT_TRUE(CloseClientAnsweringOk(client, frame, &code)) << "no exit question, or the client did not end";
    EXPECT_EQ(code, 0u);
}

}  // namespace

TEST(PriceAlertCommand, CancelLeavesNoRecordAndOkKeepsIt)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 103000;
    switches.marketMinute = 630;
    ASSERT_TRUE(online.Make("price_alert_cmd", switches)) << online.error;
    const std::string& home = online.home;
    const std::string& user = online.user;
    quotehost::CQuoteHost& host = online.host;
    WriteText(user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");

    AddCurrentStock(home, false);
    const SavedAlerts afterCancel = ReadSavedAlerts(user + "Col_warn3.dat");
    EXPECT_EQ(afterCancel.count, 0);

    AddCurrentStock(home, true);
    const SavedAlerts afterOk = ReadSavedAlerts(user + "Col_warn3.dat");
    EXPECT_EQ(afterOk.count, 1);
    EXPECT_FLOAT_EQ(afterOk.firstUp, 12.34f);

    host.Stop();
    WSACleanup();
    fixture::RemoveFolder(home);
}
