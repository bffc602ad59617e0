// Resource ids of the web popup (res/web_info.rc).
#pragma once

#define IDD_WEB_POPUP 741
#define IDC_WEB_POPUP_BROWSER 1803
