// A fixture home for a client run online: the market fixture written, an in-process stand-in quote host
// serving the login's files from "<home>served\", and connect.cfg naming that host. The host runs until
// the object goes. The fixture's writers and the host read the run's state, so a program that includes
// this runs on the test shell's session.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <string>

#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"

class OnlineHome {
public:
    // The host gets the switches with the served folder set; brokerPackage names the broker package the
    // login offers ("" none); parent, when given (ending in "\"), holds the home as its sub-folder "home\"
    // (a test's own folder around the home). False when something could not be made, the reason in error.
    bool Make(const char* name, quotehost::Switches switches, const char* brokerPackage = "",
              const std::string& parent = std::string())
    {
        home = parent.empty() ? fixture::MakeTempFolder(name) : parent + "home\\";
        if (!parent.empty()) CreateDirectoryA(home.c_str(), nullptr);
        if (home.empty()) return Fail("no scratch folder");
        if (!fixture::WriteMarketFixture(home, fixture::Options(), &error)) return false;
        user = fixture::UserFolderOf(home);
        WSADATA wsa;
        if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return Fail("no sockets");
        served = home + "served\\";
        CreateDirectoryA(served.c_str(), nullptr);
        switches.fileFolder = served;
        host.SetSwitches(switches);
        if (!host.Start(0, &error)) return false;
        if (!quotehost::WriteLoginFiles(host, served, brokerPackage, ""))
            return Fail("the login files were not written");
        WriteText(home + "connect.cfg", "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=" +
                                            quotehost::ListenAddress() + "\r\nPort01=" + std::to_string(host.Port()) +
                                            "\r\nPrimaryHost=0\r\n[Other]\r\nOnlyOne=1\r\n"
                                            "LogoTimeOut=30\r\n");
        return true;
    }

    std::string home, user, served, error;
    quotehost::CQuoteHost host;

private:
    bool Fail(const char* why)
    {
        error = why;
        return false;
    }
};
