// The ids of the shell's windows that send requests to the hosts; a request id carries its window's
// id (MakeRequestId, net/logic/request_id.h).
#pragma once

#include <cstdint>

// Window ids carried in bits 10-15 of a request id. Ids 3 and 11 are not used.
enum RequestWindowId : uint16_t {
    WID_MAIN_FRAME = 0,
    WID_QUOTE_TABLE = 1,
    WID_COMPOSITE_VIEW = 2,  // also the default of every unit-host view
    WID_INFO_TEXT_VIEW = 4,
    WID_NEWS_VIEW = 5,
    WID_LOGIN_DIALOG = 6,
    WID_DATA_PROVIDER = 7,
    WID_CUSTOM_LAYOUT_VIEW = 8,
    WID_RANKING_DIALOG = 9,
    WID_POPULARITY_DIALOG = 10,
    WID_TICK_POPUP = 12,
    WID_REFRESH_DIALOG = 13,
    WID_DOWNLOAD_DIALOG = 14,
    WID_INTERVAL_STATS_DIALOG = 15,
    WID_UPDATE_DIALOG = 16,
    WID_ALERT_QUERY_DIALOG = 17,
};
