// The alert lists in the running client, online against the stand-in quote host with the market radar
// on: the first hit pops the radar list up (its pop-up option is on and no list is open), and later
// hits reach the open list, which shows them after its next refill.
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "settings/column_files.h"
#include "alerts/cond_alert.h"
#include "alerts/radar.h"

#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace {

constexpr int kAlertListControl = 2631;

int CrossProcessRows(HWND list)
{
    DWORD_PTR rows = 0;
    if (!SendMessageTimeoutA(list, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, ScaledDeadline(2000), &rows)) return -1;
    return static_cast<int>(rows);
}

}  // namespace

TEST(AlertListInTheClient, ARadarHitPopsTheListUpAndLaterHitsReachIt)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 103000;
    switches.marketMinute = 630;
    ASSERT_TRUE(online.Make("alert_list_frame", switches)) << online.error;
    const std::string& home = online.home;
    const std::string& user = online.user;
    quotehost::CQuoteHost& host = online.host;
    WriteText(user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nWarnSwitch=1\r\nTjWarnSwitch=1\r\n");
    // Every trade counts as a giant one, quietly: each polled stock with a trade is a hit. One price-alert
    // stock is above its up-break price at once.
    ColumnTables columns;
    SetBuiltinColumns(columns);
    PriceAlert alert = NamedPriceAlert(columns.priceAlerts[0]);
    std::memcpy(alert.code, "000887", 7);
    alert.market = 0;
    alert.upBreak = 0.01f;
    columns.priceAlerts[0] = RecordAs<PriceAlertRecord>(alert);
    columns.priceAlertCount = 1;
    RadarSettings settings = NamedRadarSettings(columns.radar);
    settings.giantAmount = 1;
    settings.soundMode = 0;
    columns.radar = RecordAs<RadarOptions>(settings);
    const std::string warn3 = BuildColWarn3(columns);
    std::ofstream(user + "Col_warn3.dat", std::ios::binary)
        .write(warn3.data(), static_cast<std::streamsize>(warn3.size()));

    Client client;
    std::string failure;
    HWND frame = LogIn(client, home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();

    // The frame polls the scan list on its own timer (sped up for the test): the first hit pops the list up.
    HWND radar = WaitForProcessWindow(pid, "#32770", 90000, "市场雷达[运行中]");
    ASSERT_NE(radar, nullptr) << "no radar list popped up: the client's polls brought no hit (" << [&] {
        const std::vector<uint16_t> codes = host.SeenCodes();
        return std::count_if(codes.begin(), codes.end(),
                             [](uint16_t code) { return code == 1313 || code == 1329 || code == 1318; });
    }() << " quote lists asked for)";
    HWND list = GetDlgItem(radar, kAlertListControl);
    ASSERT_NE(list, nullptr);
    int rows = 0;
    ASSERT_TRUE(PumpUntil([&] { return (rows = CrossProcessRows(list)) > 0; }, 30000));
    EXPECT_TRUE(PumpUntil([&] { return Painted(radar); }, 30000));
    EXPECT_TRUE(CaptureWindow(radar, "alert_list_in_client"));

    // The market moves on to the morning's last minute (the lunch break trades nothing): the new hits are
    // posted to the open list and show after its refill.
    quotehost::Switches later = host.GetSwitches();
    later.marketMinute = 689;
    later.hostTime = 112900;
    host.SetSwitches(later);
    EXPECT_TRUE(PumpUntil([&] { return CrossProcessRows(list) > rows; }, 120000))
        << "the list stayed at " << rows << " rows";

    // The price-alert stock is in the scan list: its conditional hit pops its own list up.
    HWND conditional = WaitForProcessWindow(pid, "#32770", 60000, "条件预警[运行中]");
    if (conditional) {
        EXPECT_TRUE(
            PumpUntil([&] { return CrossProcessRows(GetDlgItem(conditional, kAlertListControl)) == 1; }, 30000));
    }

    // Closed through the frame: the window goes.
    PostMessageA(radar, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(radar); }, 10000));
    host.Stop();
    WSACleanup();
}
