// Every place where a text from a host (or a page, or a configuration) may be opened, driven with the table
// of host texts and their hostile forms (tests/framework/logic/hostile_addresses.h): the shared opener that
// the marquee's items, the frame's web links and the status bar's notice link go through, the urgent notice
// (as a page, and maximised into the browser), the links of the notice's, the upgrade notes' and the
// information texts' rich edits, the web views' fallback pane and the upgrade address on its way to the
// upgrade program. What reaches the shell is recorded through the shell seam; nothing but a web address
// (or, where mail is taken, a plain mail address) may.
#include <windows.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "app/logic/upgrade_rules.h"
#include "app/notice_dlg.h"
#include "app/upgrade_prompt.h"
#include "framework/browser.h"
#include "framework/framework.h"
#include "framework/logic/web_link.h"
#include "res/shell_dialogs_res.h"
#include "tests/app/window_capture.h"
#include "tests/framework/logic/hostile_addresses.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tests/ui/modal_script.h"
#include "upgrade/logic/upgrade_rules.h"

namespace {

CWinApp& App()
{
    static CWinApp app("host links test");
    return app;
}

// What reached the shell while it lives.
class ShellRecorder {
public:
    ShellRecorder()
    {
        FwHooks().shellOpen = [this](HWND, const char*, const char* file, const char*, const char*, int) -> INT_PTR {
            opened.push_back(file ? file : "");
            return 42;
        };
    }
    ~ShellRecorder() { FwHooks().shellOpen = nullptr; }
    // Nothing, or only the text (as often as it was asked).
    bool OnlyOpened(const std::string& text) const
    {
        for (const std::string& file : opened)
            if (file != text) return false;
        return !opened.empty();
    }
    std::vector<std::string> opened;
};

std::string Shown(const std::string& text) { return text.size() > 60 ? text.substr(0, 60) + "..." : text; }

TEST(HostLinks, TheSharedOpenerTakesWebAddressesAndMailOnlyWhereAsked)
{
    App();
    for (const HostAddressRow& row : HostAddressRows()) {
        ShellRecorder shell;
        EXPECT_EQ(FwOpenWebAddress(nullptr, row.text.c_str()), row.web) << Shown(row.text);
        EXPECT_EQ(shell.OnlyOpened(row.text), row.web) << Shown(row.text);
        shell.opened.clear();
        EXPECT_EQ(FwOpenWebAddress(nullptr, row.text.c_str(), true), row.web || row.mail) << Shown(row.text);
        EXPECT_EQ(shell.OnlyOpened(row.text), row.web || row.mail) << Shown(row.text);
    }
}

// The notice as the host sent it: a page only for a web address, and its maximise opens only that.
TEST(HostLinks, TheNoticeBecomesAPageAndOpensOnlyForWebAddresses)
{
    App();
    CWebBrowser2::SetDefaultBackEnd(CWebBrowser2::backEndFallback);
    for (const HostAddressRow& row : HostAddressRows()) {
        EXPECT_EQ(NoticeIsWebAddress(row.text), row.web) << Shown(row.text);
        ShellRecorder shell;
        CNoticeDlg dlg(nullptr);
        dlg.text = row.text;
        dlg.title = "模拟主站";
        dlg.endDate = 20261231;
        bool stillOpen = false;
        ModalScript run(ModalScript::DialogWithControl(IDC_NOTICE_END), [&](HWND h) {
            PumpFor(50);
            ::SendMessageA(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            stillOpen = ::IsWindow(h) && ::IsWindowVisible(h);
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        dlg.DoModal();
        EXPECT_TRUE(run.Ran()) << Shown(row.text);
        EXPECT_EQ(dlg.webMode, row.web ? 1 : 0) << Shown(row.text);
        EXPECT_EQ(shell.OnlyOpened(row.text), row.web) << Shown(row.text);
        if (!row.web) {
            EXPECT_TRUE(shell.opened.empty()) << Shown(row.text);
            EXPECT_TRUE(stillOpen) << Shown(row.text);
        }
    }
}

// A link of a rich edit (the notice's text, the upgrade notes, the information texts) clicked.
TEST(HostLinks, RichEditLinksOpenOnlyWebAddresses)
{
    App();
    ASSERT_NE(::LoadLibraryA("riched20.dll"), nullptr);
    HWND edit = ::CreateWindowExA(0, "RichEdit20A", "", WS_POPUP | ES_MULTILINE, 0, 0, 400, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    for (const HostAddressRow& row : HostAddressRows()) {
        ShellRecorder shell;
        ::SetWindowTextA(edit, row.text.c_str());
        ENLINK link = {};
        link.nmhdr.hwndFrom = edit;
        link.nmhdr.code = EN_LINK;
        link.msg = WM_LBUTTONDOWN;
        link.chrg.cpMin = 0;
        link.chrg.cpMax = static_cast<LONG>(::GetWindowTextLengthA(edit));
        EXPECT_TRUE(HandleRichEditLink(edit, link, nullptr)) << Shown(row.text);
        EXPECT_EQ(shell.OnlyOpened(row.text), row.web) << Shown(row.text);
        if (!row.web) {
            EXPECT_TRUE(shell.opened.empty()) << Shown(row.text);
        }
    }
    ::DestroyWindow(edit);
}

// A web view without a page engine shows the address with a link; a click on it hands it to the shell.
TEST(HostLinks, TheWebViewsFallbackPaneOpensOnlyWebAddresses)
{
    App();
    CWebBrowser2::SetDefaultBackEnd(CWebBrowser2::backEndFallback);
    CWnd host;
    ASSERT_TRUE(
        host.CreateEx(0, nullptr, "网页", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 500, 300, nullptr, nullptr));
    CWebBrowser2 browser;
    ASSERT_TRUE(browser.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 260), &host, 363));
    for (const HostAddressRow& row : HostAddressRows()) {
        ShellRecorder shell;
        browser.Navigate(row.text.c_str());
        browser.UpdateWindow();
        browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, 45));  // on the address line
        EXPECT_EQ(shell.OnlyOpened(row.text), row.web) << Shown(row.text);
        if (!row.web) {
            EXPECT_TRUE(shell.opened.empty()) << Shown(row.text);
        }
    }
    host.DestroyWindow();
}

// The host's package address goes into the upgrade program's command line, and the upgrade program fetches
// it and names its files after it: a web address without "&" only, at both ends.
TEST(HostLinks, TheUpgradeAddressIsAWebAddressAtBothEnds)
{
    App();
    const std::string folder = ScratchFolder("hostlinks", "upgrade");
    ::CopyFileA((ProgramFolder() + "standins\\brisklift.exe").c_str(), (folder + "brisklift.exe").c_str(), FALSE);
    UpgradeSettings settings;
    settings.homeFolder = folder;
    settings.userFolder = folder;
    settings.clientVersion = "6.01";
    for (const HostAddressRow& row : HostAddressRows()) {
        const bool usable = row.web && row.text.find('&') == std::string::npos;
        EXPECT_EQ(IsUpgradeAddress(row.text), usable) << Shown(row.text);

        // The upgrade program's side: what arrives of the address (a blank, a quote or "&" ends it) is fetched
        // only as a web address.
        const UpgradeLaunch launch = ParseUpgradeLaunch("brisklift " + row.text + "&zexw&6.00");
        if (row.web) {
            EXPECT_NE(launch.error, "升级地址错误!") << Shown(row.text);
        } else if (row.text.find_first_of(" \t\r\n\"&") == std::string::npos) {
            EXPECT_FALSE(launch.error.empty()) << Shown(row.text);
        }
        if (launch.error.empty()) {
            EXPECT_TRUE(IsWebLink(launch.infoAddress.c_str())) << Shown(row.text);
        } else {
            EXPECT_TRUE(launch.infoAddress.empty()) << Shown(row.text);
        }

        // The client's side: the pending record holds at most 118 characters of it.
        if (row.text.size() > 118) continue;
        ::DeleteFileA((folder + "brisklift.log").c_str());
        PendingUpgradeRecord record = PendingUpgradeFromBytes("");
        record.flag = 1;
        std::memcpy(record.address, row.text.data(), row.text.size());
        ASSERT_TRUE(WritePendingUpgrade(folder, record));
        MessageRecorder messages;
        EXPECT_EQ(RunUpgradeCommand(nullptr, settings), usable) << Shown(row.text);
        if (usable) {
            // The stand-in's record is whole with its second line (its folder).
            EXPECT_TRUE(PumpUntil([&] {
                const std::string log = ReadText(folder + "brisklift.log");
                return std::count(log.begin(), log.end(), '\n') >= 2;
            })) << Shown(row.text);
            EXPECT_NE(ReadText(folder + "brisklift.log").find("brisklift " + row.text + "&zexw&6.01"),
                      std::string::npos)
                << Shown(row.text);
        } else {
            EXPECT_EQ(messages.Last(), "升级地址错误!") << Shown(row.text);
            EXPECT_TRUE(ReadText(folder + "brisklift.log").empty()) << Shown(row.text);
        }
    }
}

}  // namespace
