// The helpers that ask Windows: clocks, network adapters, the shell, menus and message boxes.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <nb30.h>
#include <shellapi.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "core/logic/app_state.h"
#include "core/host_clock.h"
#include "core/market_helpers.h"
#include "core/message_box.h"
#include "core/stock_table.h"
#include "framework/logic/web_link.h"

int IsInTradingHours() { return IsTradingMinute(GetMinuteOfDay(0), LiveState().closedDayFlag); }

int IsPreOpenTime() { return IsPreOpenMinute(GetMinuteOfDay(0)); }

int GetLocalDate()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}

int GetSecondOfDay()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    return t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

// IsAutoRefreshDue records the minute before the list is built, so a true answer must lead to the
// request here; otherwise the refresh would count as done without quotes having been asked for.
bool CheckAutoRefresh(AutoRefreshState& state, int interval, CStockDataMgr& table, bool online,
                      IAutoRefreshTarget& target)
{
    if (!IsAutoRefreshDue(state, interval, GetMinuteOfDay(0), online, LiveState().closedDayFlag)) return false;
    const int count = table.GetStockCount(10);
    state.stocks.clear();
    // Stock indices are rebuilt from 0 to count - 1 at each refresh, so a table that has grown or
    // shrunk since the last one is covered. They must fit int16_t.
    for (int i = 0; i < count; ++i) state.stocks.push_back(static_cast<int16_t>(i));
    target.RequestRefreshList(state.stocks);
    return true;
}

namespace {

std::string FormatMac(const unsigned char* address)
{
    char text[16];
    snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", address[0], address[1], address[2], address[3], address[4],
             address[5]);
    // Twelve zeros count as no address; the empty string makes both callers go on to the next
    // adapter.
    return strcmp(text, "000000000000") == 0 ? std::string() : std::string(text);
}

std::string MacFromNetbios()
{
    NCB ncb{};
    LANA_ENUM lanas{};
    ncb.ncb_command = NCBENUM;
    ncb.ncb_buffer = reinterpret_cast<PUCHAR>(&lanas);
    ncb.ncb_length = sizeof lanas;
    if (Netbios(&ncb) != NRC_GOODRET) return "";
    for (int i = 0; i < lanas.length && i < MAX_LANA; ++i) {
        ncb = NCB{};
        // Win32 NetBIOS requires a reset of an adapter number before other commands on it; one
        // that fails is skipped and the next is tried.
        ncb.ncb_command = NCBRESET;
        ncb.ncb_lana_num = lanas.lana[i];
        if (Netbios(&ncb) != NRC_GOODRET) continue;
        struct {
            ADAPTER_STATUS status;
            NAME_BUFFER names[30];
        } answer{};
        ncb = NCB{};
        ncb.ncb_command = NCBASTAT;
        ncb.ncb_lana_num = lanas.lana[i];
        // A call name is a fixed field of 16 bytes padded with blanks, not a terminated string;
        // "*" asks for the status of the local adapter.
        memset(ncb.ncb_callname, ' ', NCBNAMSZ);
        ncb.ncb_callname[0] = '*';
        ncb.ncb_buffer = reinterpret_cast<PUCHAR>(&answer);
        ncb.ncb_length = sizeof answer;
        if (Netbios(&ncb) != NRC_GOODRET) continue;
        std::string text = FormatMac(answer.status.adapter_address);
        if (!text.empty()) return text;
    }
    return "";
}

// Where Netbios gives nothing (no NetBIOS over TCP, or a system without it): the IP helper's adapters.
std::string MacFromIpHelper()
{
    ULONG size = 0;
    // The first call passes no buffer on purpose: the expected answer is ERROR_BUFFER_OVERFLOW
    // with the needed byte count in size. Another result, such as no adapters, ends the search.
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) return "";
    std::vector<unsigned char> buffer(size);
    IP_ADAPTER_INFO* adapters = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    if (GetAdaptersInfo(adapters, &size) != NO_ERROR) return "";
    // The Next pointers lead into buffer, so the walk must end before it goes out of scope.
    for (IP_ADAPTER_INFO* a = adapters; a; a = a->Next) {
        if (a->AddressLength != 6) continue;
        std::string text = FormatMac(a->Address);
        if (!text.empty()) return text;
    }
    return "";
}

}  // namespace

std::string GetAdapterMacText()
{
    std::string text = MacFromNetbios();
    return text.empty() ? MacFromIpHelper() : text;
}

std::string GetHelpTarget(const char* helpAddress, const char* homeFolder)
{
    if (helpAddress && helpAddress[0]) return std::string("http://") + helpAddress;
    // The file name is appended directly, so homeFolder has to end with its own separator.
    return std::string(homeFolder ? homeFolder : "") + "zexw.chm";
}

bool OpenHelp(const char* helpAddress, const char* homeFolder)
{
    const std::string target = GetHelpTarget(helpAddress, homeFolder);
    // A configured address is opened only as a web address; the help file itself lies in the home folder.
    if (helpAddress && helpAddress[0] && !IsWebLink(target.c_str())) return false;
    HINSTANCE result = ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute returns a number disguised as a handle: values up to 32 are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

void SetTradeMenuText(HMENU menu, const char* name)
{
    if (!menu || !name || !name[0]) return;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<char*>(name);
    // FALSE makes kTradeMenuItem a command identifier rather than a position, so the item is found
    // wherever it stands in the menu.
    SetMenuItemInfoA(menu, kTradeMenuItem, FALSE, &info);
}

int CheckTradeRights(HWND owner, int level, bool show, const TradeRightsSettings& settings, ITradeModule* module)
{
    // Without a trading module or with checking off the right is granted, the opposite of
    // CheckTradeLoggedIn, which answers 0 when there is no module.
    if (!settings.checkRights || !module) return 1;
    const char* reason;
    if (module->IsLoggedIn()) {
        if (level >= settings.rightLevel) return 1;
        reason = "你的权限不够,不能使用此功能";
    } else {
        reason = "此功能需要校验权限,请先登录交易!";
    }
    if (show) ShowMessageBox(owner, reason, MBX_EXCLAMATION);
    return 0;
}

int CheckTradeLoggedIn(HWND owner, ITradeModule* module)
{
    if (!module) return 0;
    if (module->IsLoggedIn()) return 1;
    ShowMessageBox(owner, "交易系统尚未登录!不能使用此功能", MBX_EXCLAMATION);
    return 0;
}
