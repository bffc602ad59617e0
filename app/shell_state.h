// What start-up loads and the rest of the run reads: the connect.cfg switches, the user.ini settings, the
// tables of the column, scheme and configuration files, the start's own facts. The application owns the one
// ShellState of the run (CZexWApp::State()) and builds the main frame with it; the frame hands it to its hosts.
#pragma once

#include <string>

#include "settings/color_schemes.h"
#include "settings/column_files.h"
#include "settings/config_sources.h"
#include "settings/user_settings.h"

// connect.cfg [Other] switches read at start-up.
struct StartupSwitches {
    bool onlyOne = false;
    bool enableClassXP = true;
    bool nelkStyle = false;
    int diffVolMode = 0;
    bool hasDS = false;
    int shareMode = 0;
    std::string habitPath;
    bool hasCustomPad = true;
};

struct ShellState {
    StartupSwitches switches;
    std::string clientVersion = "5.57";
    bool restart = false;
    std::string adapterId;
    int startTime = 0;  // hhmmss
    int screenWidth = 0, screenHeight = 0;
    std::string captionText;
    bool taskbarAtBottom = false;  // recorded by the start-up login, for the main frame

    CIniDocument userIni;  // "user.ini" as read: written back with the settings in it
    UserIniSettings user;
    SystemSettings system;
    ColumnTables columns;
    SchemeTable schemes;
    GroupTables groups;
    AdvertTables adverts;
    WebLinkList webLinks[2];

    bool customStartLayout = false;
    bool advancedQuotes = false;    // Duder.dll bound with all its entries
    bool drawnLinesLoaded = false;  // Line.dat was read: only then is it written at exit
    bool columnsLoaded = false;
    bool settingsLoaded = false;
};
