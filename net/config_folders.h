// Where the configuration files live: the home folder ("connect.cfg", "dsmarket.dat",
// "userhost.cfg") and the user folder ("user.ini"). The application sets both at start-up, each
// ending in '\'.
#pragma once

#include <string>

struct ConfigFolders {
    std::string home;
    std::string user;

    std::string HomeFile(const char* name) const { return home + name; }
    std::string UserFile(const char* name) const { return user + name; }
};

extern ConfigFolders ConfigPaths;
