// What a login against the stand-in hosts needs, in one place for the login tests and the demo: a
// fresh home folder with its user folder and connect.cfg, the stand-in quote hosts with the files of a
// whole login, the two host connections, the codec over them, the station client and the account host.
// Everything the login sets process-wide is put back when the environment goes.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/login_dlg.h"
#include "settings/user_settings.h"
#include "core/logic/app_state.h"
#include "core/host_clock.h"
#include "core/sessions.h"
#include "net/config_folders.h"
#include "net/connect_cfg.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/host_links.h"
#include "net/profile_io.h"
#include "net/proxy_settings.h"
#include "tests/harness/test_shell_host.h"
#include "tests/ui/account_dialog_host.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/ext_host.h"
#include "tools/quote_host/quote_host.h"

// The codec's shell for the login: nothing is shown or written beside the files of the login.
class LoginCodecShell : public IHostCodecShell {
public:
    bool WritePendingUpgrade(const PendingUpgradeRecord&) override { return true; }
    void ShowHostPage(const char* text) override { messages.push_back(text); }
    bool InfoLengthSettingOn() override { return false; }
    void SetReportPeriod(int) override {}
    std::vector<std::string> messages;
};

// The text of a dialog's control.
inline std::string ItemText(HWND dialog, int id)
{
    char text[512] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

struct LoginTestEnv {
    static constexpr const char* kBrokerFile = "broker.zip";

    explicit LoginTestEnv(const char* tag, int hosts = 1)
        : home(fixture::MakeTempFolder(tag)), user(home + "T0002\\"), served(home + "served\\"), account(0)
    {
        WSADATA data;
        WSAStartup(MAKEWORD(1, 1), &data);
        CreateDirectoryA(user.c_str(), nullptr);
        CreateDirectoryA(served.c_str(), nullptr);
        std::snprintf(LiveState().homeFolder, sizeof LiveState().homeFolder, "%s", home.c_str());
        std::snprintf(LiveState().userFolder, sizeof LiveState().userFolder, "%s", user.c_str());
        ConfigPaths.home = home;
        ConfigPaths.user = user;
        links.proxy = ProxySettings{};
        for (int i = 0; i < hosts; ++i) {
            auto host = std::make_unique<quotehost::CQuoteHost>();
            quotehost::Switches s;
            s.fileFolder = served;
            s.baseVersion = 5;
            s.capitalVersion = 3;
            host->SetSwitches(s);
            host->Start();
            quoteHosts.push_back(std::move(host));
        }
        if (!quoteHosts.empty()) quotehost::WriteLoginFiles(*quoteHosts[0], served, kBrokerFile, "");
        links.Open(kQuoteHost, TheTestShell);
        codec = std::make_unique<CHostCodec>(links, codecShell);
        codec->Init();
        TheTestShell.answerMessage = UM_SERVER_ANSWER;
        TheTestShell.hostErrorMessage = UM_DS_ERROR;
        TheTestShell.loginConnecting = [] { return CLoginDlg::ConnectSequenceRunning(); };
        services = std::make_unique<LoginServices>(
            LoginServices{*codec, links, account.client, account, userSettings, userIni, taskbarAtBottom});
        // One answer window for the test shell: the login dialog, found while it runs.
        TheTestShell.answerWindow = nullptr;
        m_savedToday = LiveState().todayDate;
        m_savedClosed = LiveState().closedDayFlag;
        LiveState().offlineMode = false;
        LiveState().extMarketSwitch = false;
    }

    ~LoginTestEnv()
    {
        if (extHost) {
            links.Ext()->Disconnect();
            extHost->Stop();
        }
        LiveState().extMarketSwitch = false;
        ExtHostTable = HostTable{};
        codec.reset();
        links.Close();
        for (auto& h : quoteHosts) h->Stop();
        quoteHosts.clear();
        TheTestShell.Reset();
        LiveState().todayDate = m_savedToday;
        LiveState().closedDayFlag = m_savedClosed;
        ClearHostTimeOfDay();
        CurrentLogin = LoginState();
        WSACleanup();
        fixture::RemoveFolder(home);
    }

    // connect.cfg of the home folder: the given quote hosts (address, port) and [Other] settings.
    void WriteConnectCfg(const std::vector<std::pair<std::string, int>>& hosts,
                         const std::vector<std::pair<std::string, std::string>>& other = {})
    {
        HostTable table{};
        for (const auto& h : hosts) {
            const int i = table.HostNum++;
            std::snprintf(table.HostName[i], sizeof table.HostName[i], "模拟主站%d", i + 1);
            std::snprintf(table.IPAddress[i], sizeof table.IPAddress[i], "%s", h.first.c_str());
            table.Port[i] = static_cast<uint16_t>(h.second);
        }
        table.PrimaryHost = 0;
        const std::string cfg = home + "connect.cfg";
        SaveHostTable(&table, nullptr, nullptr, nullptr, true, cfg);
        WriteProfileInt(cfg, "Other", "LogoTimeOut", 3);
        WriteProfileInt(cfg, "Other", "HintSwitch", 0);
        WriteProfileText(cfg, "Other", "OtherFileName", kBrokerFile);
        for (const auto& kv : other) WriteProfileText(cfg, "Other", kv.first.c_str(), kv.second);
    }

    // The stand-in extended-market host, its connection and its place in connect.cfg ([DSHOST]); the
    // run's extended-market switch on. Call after WriteConnectCfg.
    void StartExtHost()
    {
        extHost = std::make_unique<quotehost::CExtMarketHost>();
        extHost->Start();
        links.Open(kExtMarketHost, TheTestShell);
        HostTable ext{};
        ext.HostNum = 1;
        std::snprintf(ext.HostName[0], sizeof ext.HostName[0], "扩展行情主站");
        std::snprintf(ext.IPAddress[0], sizeof ext.IPAddress[0], "127.0.0.1");
        ext.Port[0] = static_cast<uint16_t>(extHost->Port());
        SaveHostTable(nullptr, nullptr, nullptr, &ext, true, home + "connect.cfg");
        LiveState().extMarketSwitch = true;
    }

    // Every stand-in host in list order.
    void WriteConnectCfgForHosts(const std::vector<std::pair<std::string, std::string>>& other = {})
    {
        std::vector<std::pair<std::string, int>> hosts;
        for (auto& h : quoteHosts) hosts.push_back({"127.0.0.1", h->Port()});
        WriteConnectCfg(hosts, other);
    }

    void Switch(int host, const std::function<void(quotehost::Switches&)>& change)
    {
        quotehost::Switches s = quoteHosts[static_cast<size_t>(host)]->GetSwitches();
        change(s);
        quoteHosts[static_cast<size_t>(host)]->SetSwitches(s);
    }

    const std::string home;
    const std::string user;
    const std::string served;
    std::vector<std::unique_ptr<quotehost::CQuoteHost>> quoteHosts;
    // The quote connection, and the extended-market one once StartExtHost made it.
    CHostLinks links;
    std::unique_ptr<quotehost::CExtMarketHost> extHost;
    LoginCodecShell codecShell;
    std::unique_ptr<CHostCodec> codec;
    TestAccountHost account;
    UserIniSettings userSettings;
    CIniDocument userIni;
    bool taskbarAtBottom = false;
    std::unique_ptr<LoginServices> services;

private:
    int m_savedToday;
    bool m_savedClosed;
};
