// The command drive (tests/app/command_drive.h) of the frame's trading key and item and of 个人理财: F9 and
// 功能 → vudoz start the trading program the home names (connect.cfg EXTERNWT, [EXTERN] WTPATH) as 交易委托
// does; 功能 → 个人理财 and the keyboard wizard's "32" open the personal investment records (zedozo.dll) over
// the holdings of the user's "zedozo" folder, valued at the client's quotes, and an added holding is kept there.
#include "tests/app/command_drive.h"
#include "tests/app/command_drive_views.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "libs/zedozo/zedozo_res.h"

namespace {

using drive::Follows;
using drive::Row;

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    const std::string text = ReadText(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A stock of the drive's market (the first whose code starts with the prefix): its code and name.
struct FixtureStock {
    std::string code, name;
};
FixtureStock StockOf(int market, const char* prefix)
{
    fixture::Options options;
    options.writeBars = true;
    options.dayBars = 200;
    const fixture::MarketData data = fixture::BuildMarketData(options);
    for (const STOCKRECORD& stock : data.market[market].stocks) {
        const std::string code(stock.code, strnlen(stock.code, sizeof stock.code));
        if (code.rfind(prefix, 0) == 0) return {code, std::string(stock.name, strnlen(stock.name, 8))};
    }
    return {};
}

class ShellCommandsDrive : public testing::Test {
protected:
    void SetUp() override
    {
        held = StockOf(1, "60");
        added = StockOf(0, "00");
        ASSERT_FALSE(held.code.empty() || added.code.empty());
        d.beforeLogIn = [this](const std::string& home) {
            // The trading program: the stand-in that writes its command line to "brisklift.log" beside itself.
            CreateDirectoryA((home + "wt").c_str(), nullptr);
            CopyFileA((ProgramFolder() + "standins\\brisklift.exe").c_str(), (home + "wt\\wt.exe").c_str(), FALSE);
            const std::string cfg = home + "connect.cfg";
            WritePrivateProfileStringA("WTHOST", "EXTERNWT", "1", cfg.c_str());
            WritePrivateProfileStringA("EXTERN", "WTPATH", (home + "wt\\wt.exe").c_str(), cfg.c_str());
            const std::string records = fixture::UserFolderOf(home) + "zedozo\\";
            CreateDirectoryA(records.c_str(), nullptr);
            WriteText(records + "holdings.txt", "1," + held.code + ",1000,10.000\r\n");
        };
        std::string error;
        ASSERT_TRUE(d.Start("shell_commands", &error)) << error;
    }
    void TearDown() override { d.Stop(); }

    size_t TradingStarts() const { return Lines(d.Home() + "wt\\brisklift.log").size() / 2; }

    // The dialog of the personal investment records, once it lists rows.
    HWND RecordsDialog()
    {
        HWND dialog = ExpectWindow(d.client.Id(), WindowIs::Dialog("个人理财").With(IDC_ZD_LIST));
        if (dialog)
            PumpUntil([&] { return SendMessageA(GetDlgItem(dialog, IDC_ZD_LIST), LVM_GETITEMCOUNT, 0, 0) > 0; });
        return dialog;
    }

    drive::CommandDrive d;
    FixtureStock held, added;
};

}  // namespace

TEST_F(ShellCommandsDrive, TheTradingKeyAndItemStartTheTradingProgram)
{
    ASSERT_TRUE(d.SettledInFront()) << d.FrontReport();
    drive::PressKey(drive::Plain(VK_F9));
    EXPECT_TRUE(PumpUntil([&] { return TradingStarts() == 1; }, 60000))
        << "F9 started no trading program; " << ProcessWindowsReport(d.client.Id(), "f9");
    const std::vector<std::string> log = Lines(d.Home() + "wt\\brisklift.log");
    if (!log.empty()) {
        EXPECT_NE(log[0].find("wt\\wt.exe\""), std::string::npos) << log[0];
    }
    EXPECT_EQ(FindProcessWindow(d.client.Id(), WindowIs::MessageBoxSaying("尚未接入")), nullptr);

    std::string why;
    ASSERT_TRUE(d.ChooseByMenu(Row{"vudoz", 611, Follows::Window}, 'F', &why)) << why;
    EXPECT_TRUE(PumpUntil([&] { return TradingStarts() == 2; }, 60000))
        << "功能 → vudoz started no trading program; " << ProcessWindowsReport(d.client.Id(), "611");
    EXPECT_EQ(FindProcessWindow(d.client.Id(), WindowIs::MessageBoxSaying("尚未接入")), nullptr);
}

TEST_F(ShellCommandsDrive, PersonalFinanceListsTheHoldingsAtTheClientsQuotesAndKeepsAnAddedOne)
{
    std::string why;
    ASSERT_TRUE(d.ChooseByMenu(Row{"个人理财", 624, Follows::Dialog, "个人理财"}, 'F', &why)) << why;
    HWND dialog = RecordsDialog();
    ASSERT_NE(dialog, nullptr) << "功能 → 个人理财 opened no records; "
                               << ProcessWindowsReport(d.client.Id(), "finance");
    HWND list = GetDlgItem(dialog, IDC_ZD_LIST);
    const DWORD pid = d.client.Id();
    // The holding of the file with the client's name for the stock, valued at the price shown.
    EXPECT_EQ(drive::ClientListCell(pid, list, 0, 0), held.code);
    EXPECT_EQ(drive::ClientListCell(pid, list, 0, 1), held.name);
    EXPECT_EQ(drive::ClientListCell(pid, list, 0, 2), "1000");
    const double price = std::atof(drive::ClientListCell(pid, list, 0, 4).c_str());
    EXPECT_GT(price, 0) << drive::ClientListCell(pid, list, 0, 4);
    char value[32];
    std::snprintf(value, sizeof value, "%.2f", 1000 * price);
    EXPECT_EQ(drive::ClientListCell(pid, list, 0, 5), value);
    EXPECT_TRUE(CaptureWindow(dialog, "shell_commands_finance"));

    // A holding typed in and added: listed with its name, and kept in the user's file.
    DWORD_PTR done = 0;
    for (const auto& [id, text] : std::vector<std::pair<int, std::string>>{
             {IDC_ZD_CODE, added.code}, {IDC_ZD_QUANTITY, "300"}, {IDC_ZD_COST, "8.5"}})
        SendMessageTimeoutA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                            ScaledDeadline(5000), &done);
    PostMessageA(dialog, WM_COMMAND, IDC_ZD_ADD, 0);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 2; }))
        << ProcessWindowsReport(pid, "not-added");
    EXPECT_EQ(drive::ClientListCell(pid, list, 1, 1), added.name);
    const std::string records = fixture::UserFolderOf(d.Home()) + "zedozo\\holdings.txt";
    EXPECT_EQ(Lines(records),
              (std::vector<std::string>{"1," + held.code + ",1000,10.000", "0," + added.code + ",300,8.500"}));
    EXPECT_TRUE(CaptureWindow(dialog, "shell_commands_finance_added"));
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(ExpectClosed(dialog));

    // The keyboard wizard's "32" opens it again, over both holdings.
    HWND wizard = d.TypeInWizard("32");
    ASSERT_NE(wizard, nullptr);
    drive::Press(VK_RETURN);
    dialog = RecordsDialog();
    ASSERT_NE(dialog, nullptr) << "32 opened no records; " << ProcessWindowsReport(pid, "finance-32");
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_ZD_LIST), LVM_GETITEMCOUNT, 0, 0), 2);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(ExpectClosed(dialog));
}
