// Menu commands of the main frame that other layers ask it to run.
#pragma once

// "连接行情主站": log in to the quote host again.
constexpr unsigned kConnectHostCommand = 33297;
// "断开行情主站": close the quote link (the keep-alive thread also sends it).
constexpr unsigned kDisconnectHostCommand = 33298;
// "跑马灯": show or hide the marquee.
constexpr unsigned kMarqueeCommand = 33334;
