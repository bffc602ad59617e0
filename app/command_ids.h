// Menu commands of the main frame that other layers ask it to run.
#pragma once

// "连接行情主站": log in to the quote host again.
constexpr unsigned kConnectHostCommand = 33297;
// "断开行情主站": close the quote link (the keep-alive thread also sends it).
constexpr unsigned kDisconnectHostCommand = 33298;
// "跑马灯": show or hide the marquee.
constexpr unsigned kMarqueeCommand = 33334;

// Commands of the main menu that the application object carries out.
// "自动升级": start the upgrade program.
constexpr unsigned kUpgradeCommand = 33296;
// "交易委托\tF12".
constexpr unsigned kTradeCommand = 33029;
// "理财算盘\t31".
constexpr unsigned kCalculatorCommand = 33252;
// "每日一帖".
constexpr unsigned kTipCommand = 182;
