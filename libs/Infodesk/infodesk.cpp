// The information library stand-in: its state and the least answers its callers need.
#include "libs/Infodesk/infodesk.h"

#include <cstring>
#include <string>

namespace {

struct InfoState {
    INFO_DATAIO dataIO = nullptr;
    INFO_COMMAND command = nullptr;
    HWND mainWindow = nullptr;
    UINT eventMessage = 0;
    std::string home, user, connectCfg, userName;
    bool initialised = false;
    bool connected = false;
    int quoteAcks = 0;
    InfoColorBlock colors{};
    InfoFontBlock fonts{};
};
InfoState g_info;

}  // namespace

INFODESK_API void INFO_RegisterCallBack(INFO_DATAIO dataIO, INFO_COMMAND command) {
    g_info.dataIO = dataIO;
    g_info.command = command;
}

INFODESK_API int INFO_Init(HWND mainWindow, int, const char* homeFolder, const char* userFolder,
                           const char* connectCfg, const char*, UINT eventMessage, int) {
    g_info.mainWindow = mainWindow;
    g_info.eventMessage = eventMessage;
    g_info.home = homeFolder ? homeFolder : "";
    g_info.user = userFolder ? userFolder : "";
    g_info.connectCfg = connectCfg ? connectCfg : "";
    g_info.initialised = true;
    return 1;
}

INFODESK_API void INFO_SetLoginName(const char* userName, int32_t, uint8_t, const char*) {
    g_info.userName = userName ? userName : "";
}

INFODESK_API void INFO_Scheme(InfoColorBlock colors, InfoFontBlock fonts, InfoMenuBlock) {
    g_info.colors = colors;
    g_info.fonts = fonts;
}

// No information host is reachable from here: the link never comes up.
INFODESK_API int INFO_IsConnect() { return g_info.connected ? 1 : 0; }
INFODESK_API int INFO_Connect(int) { return 0; }
INFODESK_API void INFO_DisConnect() { g_info.connected = false; }

INFODESK_API void INFO_Exit() {
    g_info.connected = false;
    g_info.initialised = false;
    g_info.mainWindow = nullptr;
}

INFODESK_API int INFO_ProcessMsg(int, HWND, UINT, WPARAM, LPARAM) { return 0; }

INFODESK_API int INFO_ShowFunc(HWND, int, int, int, int, const char*, int, ext_info_title*, ext_ggbw_title*, int) {
    return 0;
}

INFODESK_API int INFO_ShowCjzx2Content(HWND, ext_info_title*) { return 0; }

INFODESK_API int INFO_AskMineTitle(int, const char*, int, long*, long*) { return 0; }
INFODESK_API int INFO_GetMineNum() { return 0; }
INFODESK_API int INFO_GetMineTitle(int, ext_info_title*) { return 0; }
INFODESK_API int INFO_GetGGBWTitle(int, const char*, ext_ggbw_title*, int) { return 0; }
INFODESK_API int INFO_AskCjzxTitle(int) { return 0; }
INFODESK_API int INFO_GetCjzxNum() { return 0; }
INFODESK_API int INFO_GetCjzxTitle(int, ext_info_title*) { return 0; }
INFODESK_API int INFO_AskHqMineInfo(int, const uint8_t*) { return 0; }

INFODESK_API int INFO_GetHqMineInfo(stock_mine_info** out) {
    if (out) *out = nullptr;
    return 0;
}

INFODESK_API int INFO_GetStatus(char* connected, char* hostName, uint16_t* port, char* extra, int16_t) {
    if (connected) *connected = g_info.connected ? 1 : 0;
    if (hostName) hostName[0] = 0;
    if (port) *port = 0;
    if (extra) extra[0] = 0;
    return 1;
}

INFODESK_API void INFO_GetHQACK() { ++g_info.quoteAcks; }
