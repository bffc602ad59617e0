// The advert buttons of the menu-bar strip (see the header).
#include "app/frame/advert_config.h"

#include <windows.h>

#include "settings/win/shell_files.h"

// Builds the advert tables from the ini file, handing the loader a callback that measures text
// widths on a screen DC in 15-high Arial. Font and DC live only until the loader returns, so the
// callback must not be kept.
AdvertTables ReadAdvertConfig(const std::string& userFolder)
{
    HDC dc = ::GetDC(nullptr);
    HFONT font = ::CreateFontA(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = ::SelectObject(dc, font);
    AdvertTables adverts =
        LoadAdvertCfg(ReadIniFile(userFolder + "neednote.dat"), userFolder, [dc](const std::string& text) {
            SIZE size = {};
            ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
            return static_cast<int>(size.cx);
        });
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, dc);
    return adverts;
}
