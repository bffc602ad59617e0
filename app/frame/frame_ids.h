// The main frame's own commands and messages, beside those other layers ask it to run
// (app/command_ids.h).
#pragma once

#include <windows.h>

constexpr UINT kConnectInfoHostCommand = 33305;     // "连接资讯主站"
constexpr UINT kDisconnectInfoHostCommand = 33306;  // "断开资讯主站"
constexpr UINT kCommSettingsCommand = 9272;         // "通讯设置"
constexpr UINT kMinimizeCommand = 33065;            // "最小化": to the taskbar, or to the tray with Min2Tray
constexpr UINT kRestoreCommand = 33166;             // "还原/最大化"
constexpr UINT kClipboardMonitorCommand = 33562;    // "监控剪贴板"

// UM_TRAY_NOTIFY: the tray icon's callback; lParam the mouse message.
constexpr UINT UM_TRAY_NOTIFY = WM_USER + 6147;
// UM_KEEPALIVE_EVENT: posted by the station keep-alive thread; wParam a KeepAliveEvent.
constexpr UINT UM_KEEPALIVE_EVENT = WM_USER + 5890;

constexpr UINT kBossHotKeyId = 1001;
constexpr UINT kTreeBarId = 246;
constexpr UINT kAssistBarId = 245;
constexpr int kTreePageSlots = 10;
constexpr int kAssistPageSlots = 20;
constexpr int kInfoMineStocks = 6000;
