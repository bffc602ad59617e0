// The frame's settings, account, information and web commands: the system settings sheet and its
// after-effects, the account actions with the account placeholders of web addresses, the information
// views on the current stock, the exchange and portal pages, the stock web pages and the ETF menu.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "app/frame_command_rules.h"
#include "app/frame_commands.h"
#include "app/login_dlg.h"
#include "app/main_frame.h"
#include "app/view_list.h"
#include "app/zexw_app.h"
#include "core/app_state.h"
#include "core/stock_table.h"
#include "libs/ZTools/ztools.h"
#include "net/connect_cfg.h"

namespace {

// Addresses come mostly from the configuration and may be empty, in which case nothing is opened.
void OpenAddress(const std::string& address)
{
    if (!address.empty())
        ::ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Returns the MD5 of the text as 32 hex digits; the buffer holds one more byte for the terminator.
// A failed calculation gives an empty string.
std::string Digest(const std::string& text)
{
    char hex[33] = "";
    if (!MD5_Buffer(text.data(), static_cast<unsigned>(text.size()), hex))
        return std::string();
    return hex;
}

// Hosts of the exchange and portal pages.
const char kExchangeHost[] = "http://www.sse.example";
const char kPortalHost[] = "http://stock.portal.example";

}  // namespace

// The leading :: selects the free function, which this member of the same name would otherwise
// hide. Digest is passed in as the hash function to use.
std::string FrameCommands::FillAccountPlaceholders(const std::string& address) const
{
    return ::FillAccountPlaceholders(address, CurrentLogin.userName, CurrentLogin.password, Digest);
}

void FrameCommands::OnSettingsCommand(UINT id)
{
    // The sheet opens on the block page for 9102, on the grid-tab page for 751, else on the colours.
    settingsOpenedOn = id == 9102 ? 1 : id == 751 ? 6 : 0;
    // The option pages land with the options; until then the sheet is not shown.
    NotAvailable("系统设置");
}

// Carries out a request that arrives as a kind and one packed argument, whose meaning depends on
// the kind. For kind 0 the high word is the view kind and the low word the code, so 0x00020005
// becomes ShowViewByType(2, 5).
void FrameCommands::OnShellRequest(WPARAM kind, LPARAM argument)
{
    const int low = LOWORD(argument), high = HIWORD(argument);
    // Taken before any view is opened. The cases that open one ask for the active view again,
    // because it may have changed.
    CView* active = ActiveView();
    const int activeClass = active ? ViewClass(active) : -1;
    switch (kind) {
    case 0: m_dispatcher.ShowViewByType(high, low); return;
    case 1: {
        if (argument == 10000)
            return;
        // The message goes to the active view if it is a VIEW_HIS one, otherwise to the grid.
        CView* target = activeClass == VIEW_HIS ? active : FindViewByName("Grid");
        SendToView(target, WM_USER + 1204, 0, argument);
        return;
    }
    case 2:
        if (argument == 0xFFFF)
            return;
        // High words 1 to 3 address an active VIEW_COM or VIEW_COM2 view, with 3 passed on as 0.
        // If another view is active the request is dropped.
        if (high >= 1 && high <= 3) {
            if (activeClass == VIEW_COM || activeClass == VIEW_COM2)
                SendToView(active, WM_USER + 1206, high == 3 ? 0 : high, low);
            return;
        }
        // A high word of 0 selects the 30000 range and anything above 3 the 50000 range: a low
        // word of 5 gives 30005 or 50005.
        OpenComView(1, -1, (high == 0 ? 30000 : 50000) + low);
        return;
    case 3:
    case 4:
    case 6:
        // Recorded before FindViewByName, which may bring another view forward, so that it is the
        // stock the user was on.
        infoStock = CurrentStockIndex();
        FindViewByName(kind == 3 ? "Jbfx" : "Cjzx");
        if (CView* now = ActiveView())
            SendToView(now, kind == 3 ? WM_USER + 5379 : WM_USER + 5378, 0, argument);
        return;
    case 5:
        // Kind 5 has two uses: 1001 to 1006 are account actions, and any other argument opens the
        // web information view.
        if (argument >= 1001 && argument <= 1006) {
            RunAccountAction(static_cast<int>(argument));
            return;
        }
        infoStock = CurrentStockIndex();
        FindViewByName("WebInfo");
        if (CView* now = ActiveView())
            SendToView(now, WM_USER + 1109, 0, 0);
        return;
    default: return;
    }
}

// Maps menu ids to account actions by adding 70: 931, the registration item from CompleteMenu,
// becomes 1001 and 936 becomes 1006. It goes through the frame's message, so menu and message
// requests share one path.
void FrameCommands::OnAccountCommand(UINT id)
{
    m_frame.SendMessage(UM_SHELL_REQUEST, 5, static_cast<LPARAM>(id) + 70);
}

void FrameCommands::RunAccountAction(int action)
{
    switch (action) {
    case 1001:
        // Web-only accounts take precedence over the registration dialog. A guest is sent to the
        // registration page, a signed-in user to the account page with the placeholders filled in.
        if (ConnectCfg.onlyWebUser) {
            if (CurrentLogin.guest)
                OpenAddress(ConnectCfg.webRegisterUrl);
            else
                OpenAddress(FillAccountPlaceholders(ConnectCfg.webUserInfoUrl));
        } else if (ConnectCfg.dialogRegister && CurrentLogin.guest) {
            NotAvailable("注册用户");
        } else {
            NotAvailable("辅助区");
        }
        return;
    case 1003: NotAvailable("投资论坛"); return;
    case 1005:
        // The configuration is tested again because the action can also arrive as a message,
        // without the menu item having been offered.
        if (ConnectCfg.dialogRegister)
            NotAvailable("修改密码");
        return;
    case 1006:
        if (ConnectCfg.dialogRegister && ConnectCfg.canDelMySelf)
            NotAvailable("删除用户");
        return;
    default: return;
    }
}

void FrameCommands::OnInfoCommand(UINT id)
{
    switch (id) {
    case 646:
        if (ConnectCfg.debugMode)
            FindViewByName("Jbfx");
        return;
    case 33173:
        NotAvailable("信息地雷");
        return;
    case 605:
    case 620:
    case 32977:
    case 33308:
        // The function tree and the assist area have no pages yet: nothing to show.
        return;
    default: break;
    }
    // The bounds must match the seven entries of kCodes: 4400 gives 973 and 4406 gives 200.
    if (id >= 4400 && id <= 4406) {
        static const int kCodes[] = {973, 974, 972, 971, 989, 100, 200};
        const int stock = CurrentStockIndex();
        // Without a current stock the previously recorded one is kept.
        if (stock >= 0)
            infoStock = stock;
        FindViewByName("Cjzx");
        if (CView* active = ActiveView())
            SendToView(active, WM_USER + 5378, kCodes[id - 4400], 0);
    }
}

void FrameCommands::OnWebCommand(UINT id)
{
    const int stock = CurrentStockIndex();
    // Null when no stock is current or the stock table does not exist; the commands that put a
    // stock code into an address then do nothing.
    const STOCKRECORD* record = stock >= 0 && g_StockData ? g_StockData->GetStockByIndex(stock) : nullptr;
    switch (id) {
    case 9282: OpenAddress("http://" + ConnectCfg.forumUrl); return;
    case 9280: OpenAddress("http://" + ConnectCfg.corpWeb); return;
    case 32971: OpenAddress(ConnectCfg.emailUrl); return;
    case 33639: OpenAddress(std::string(kPortalHost) + "/index.jsp"); return;
    case 33601: OpenWebInfoPage((std::string(kExchangeHost) + "/sseportal/ps/zhs/xbrl/index.jsp").c_str()); return;
    case 33602:
    case 33613: {
        if (!record)
            return;
        const std::string page =
            id == 33602 ? std::string(kExchangeHost) +
                              "/sseportal/webapp/datapresent/SSEQueryListCmpAct?reportName=QueryListCmpRpt&"
                              "REPORTTYPE=GSZC&PRODUCTID=XXXXXX&COMPANY_CODE=XXXXXX"
                        : std::string(kPortalHost) + "/stock/hw/XXXXXX.html";
        OpenWebInfoPage(ReplaceAll(page, "XXXXXX", record->code).c_str());
        return;
    }
    default: break;
    }
    // The id is the position in the configured list, so 2303 opens the third page. These addresses
    // mark the code with a lower-case xxxxxx, whereas the built-in ones above use capitals.
    if (id >= 2301 && id <= 2310) {
        const size_t n = id - 2301;
        if (!record || n >= ConnectCfg.webPages.size() || ConnectCfg.webPages[n].url.empty())
            return;
        OpenAddress(ReplaceAll(ConnectCfg.webPages[n].url, "xxxxxx", record->code));
        return;
    }
    // Two blocks of twenty ids stand for the two web-link lists: 33341 is the first link of list
    // 0, and 33443 the third of list 1.
    const bool first = id >= 33341 && id <= 33360;
    const bool second = id >= 33441 && id <= 33460;
    if (!first && !second)
        return;
    const WebLinkList& list = TheApp().State().webLinks[first ? 0 : 1];
    const size_t k = id - (first ? 33341 : 33441);
    // An id beyond the end of the loaded list is ignored.
    if (k < list.links.size())
        OpenAddress(FillAccountPlaceholders(list.links[k].address));
}

void FrameCommands::OnEtfCommand(UINT id)
{
    if (id == 33563) {
        ShowEtfMenu();
        return;
    }
    NotAvailable("ETF基金分析");
}

// Sets the state of the ids tested here and leaves other items untouched. The stock web pages need
// both a configured list and an online quote host.
void FrameCommands::OnUpdateSettingsCommand(UINT id, CCmdUI* ui)
{
    if (id == 33310) {
        ui->Enable(TheApp().State().user.externInfo);
        return;
    }
    if (id >= 2301 && id <= 2310)
        ui->Enable(!ConnectCfg.webPages.empty() && QuoteHostOnline);
}
