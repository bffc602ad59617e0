// Infodesk.dll: the information library (news, per-stock "mine" titles, diary and financial-news
// lists). This stand-in keeps the library's state and answers every call; it has no information
// host to talk to, so it reports no connection and no titles, unless its test switch is on: then
// it reports a connection and serves synthetic titles and diary entries (INFO_TestSwitch).
#pragma once

#include <windows.h>

#include <cstdint>

#include "libs/Infodesk/info_records.h"
#include "libs/ZCalc/calc_records.h"

#ifdef INFODESK_BUILD
#define INFODESK_API extern "C" __declspec(dllexport)
#else
#define INFODESK_API extern "C" __declspec(dllimport)
#endif

#pragma pack(push, 1)
// Scheme blocks handed over by value.
struct InfoColorBlock {
    uint32_t colors[40];
};
static_assert(sizeof(InfoColorBlock) == 160, "colour block is 160 bytes");
struct InfoFontEntry {
    char face[40];
    int16_t size;
};
struct InfoFontBlock {
    InfoFontEntry fonts[3];  // "System", "Arial", "宋体"
};
static_assert(sizeof(InfoFontBlock) == 126, "font block is 126 bytes");
struct InfoMenuBlock {
    uint16_t flags[2];
    uint16_t reserved[2];
};
static_assert(sizeof(InfoMenuBlock) == 8, "menu block is 8 bytes");
#pragma pack(pop)

typedef int32_t(__stdcall* INFO_DATAIO)(const char* code, int16_t market, int16_t type, void* buffer, int16_t count,
                                        tag_NTime from, tag_NTime to, uint8_t flag, uint32_t parameter);
typedef int32_t(__stdcall* INFO_COMMAND)(const char* code, int16_t market, const char* data, int32_t length,
                                         int16_t command, int16_t unused, uint32_t lParam);

INFODESK_API void INFO_RegisterCallBack(INFO_DATAIO dataIO, INFO_COMMAND command);
INFODESK_API int INFO_Init(HWND mainWindow, int lastTradingDate, const char* homeFolder, const char* userFolder,
                           const char* connectCfg, const char* reserved, UINT eventMessage, int shellFlag);
INFODESK_API void INFO_SetLoginName(const char* userName, int32_t value, uint8_t level, const char* userInfo);
INFODESK_API void INFO_Scheme(InfoColorBlock colors, InfoFontBlock fonts, InfoMenuBlock menu);
INFODESK_API int INFO_IsConnect();
INFODESK_API int INFO_Connect(int needed);
INFODESK_API void INFO_DisConnect();
INFODESK_API void INFO_Exit();
INFODESK_API int INFO_ProcessMsg(int code, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INFODESK_API int INFO_ShowFunc(HWND window, int page, int subKind, int value, int market, const char* code, int count,
                               ext_info_title* titles, ext_ggbw_title* diary, int selection);
INFODESK_API int INFO_ShowCjzx2Content(HWND window, ext_info_title* title);
INFODESK_API int INFO_AskMineTitle(int market, const char* code, int flag, long* dates, long* values);
INFODESK_API int INFO_GetMineNum();
INFODESK_API int INFO_GetMineTitle(int count, ext_info_title* titles);
INFODESK_API int INFO_GetGGBWTitle(int market, const char* code, ext_ggbw_title* titles, int capacity);
INFODESK_API int INFO_AskCjzxTitle(int classValue);
INFODESK_API int INFO_GetCjzxNum();
INFODESK_API int INFO_GetCjzxTitle(int count, ext_info_title* titles);
INFODESK_API int INFO_AskHqMineInfo(int count, const uint8_t* stocks);
INFODESK_API int INFO_GetHqMineInfo(stock_mine_info** out);
INFODESK_API int INFO_GetStatus(char* connected, char* hostName, uint16_t* port, char* extra, int16_t reserved);
INFODESK_API void INFO_GetHQACK();

// The test switch. On, the library reports a connection and serves the synthetic titles and diary entries
// of libs/Infodesk/standin_titles.h, dated up to lastDay (0: the last trading day INFO_Init was given, or
// today); an information-mine ask is answered by posting "SendMineMessage" (wParam: the code's number from
// its third character) to answerWindow, or to INFO_Init's main window when that is nullptr; the quote
// table's ask of its stocks' marks likewise with "HqMineInfoMesssage". Off, it is the
// library without a host again. INFO_Init turns it on when the environment variable below is set (not "0").
constexpr const char* kInfoTestSwitchVariable = "ZEXW_INFODESK_TEST";
INFODESK_API void INFO_TestSwitch(int on, HWND answerWindow, int lastDay);
// The child the stand-in draws a financial-news page into (INFO_ShowFunc page 0, INFO_ShowCjzx2Content): a
// static text "资讯页 <code>" or "资讯文章 <id> <title>" over the window's client area.
constexpr int kStandInPageId = 0x6A11;
// How many financial-news columns have been asked for since the switch was turned on.
INFODESK_API int INFO_TestColumnAsks();
// How many answers the switch has posted since it was turned on.
INFODESK_API int INFO_TestAnswersPosted();
