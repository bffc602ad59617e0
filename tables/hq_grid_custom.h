// What the quote grid needs of the application to show custom quote pages: the page records of the
// group configuration, the rights check and the custom-platform data update.
#pragma once

#include <windows.h>

#include <string>

// Sent (WM_COMMAND) to the main window before a page loads while the custom-platform data have not
// been updated in this run: runs the data update in its custom-platform mode and returns when it closes.
constexpr UINT kUpdatePageDataCommand = 33501;

class ICustomPageHost {
public:
    // Custom page `page` (its position in the custom page list): the number of its files
    // ("cloud%02d.dat" and ".f10") and whether they are enciphered. False when the list has no such page.
    virtual bool PageFile(int page, int& fileNumber, bool& enciphered) const = 0;
    // The rights check for custom pages; it has shown its own message when it refuses.
    virtual bool CheckPageRights(HWND owner) = 0;
    // True while the custom-platform data still want their update in this run (never in debug mode).
    virtual bool PageDataUpdatePending() const = 0;
    // The name of custom page `page` and the title of its sub-page `subPage` (the item's title, else its
    // name). False when the list has no such page.
    virtual bool PageTitles(int page, int subPage, std::string& pageName, std::string& subPageTitle) const = 0;

protected:
    ~ICustomPageHost() = default;
};
