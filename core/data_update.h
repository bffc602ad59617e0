// The package the next data update brings (the main frame's command 33501, which carries no argument):
// the window that needs the data sets the kind before sending the command.
#pragma once

enum DataUpdateKind {
    DATA_UPDATE_REFORM = 0,  // "ggdata.zip", the share-reform data
    DATA_UPDATE_PAGES = 1,   // the custom-page data
};

inline int& DataUpdateKindRequested()
{
    static int kind = DATA_UPDATE_REFORM;
    return kind;
}
