// A test application for the account dialogs: the station client pointed at a stand-in station, a
// small branch table and remembered settings kept in memory.
#pragma once

#include <string>

#include "net/user_client.h"
#include "ui/account_dialogs.h"

// Implements the dialogs' host interface with plain public members: a test sets what a dialog will
// read, and afterwards looks at what the dialog left behind.
class TestAccountHost : public IAccountHost {
public:
    explicit TestAccountHost(int stationPort)
    {
        config.userHostAddress = "127.0.0.1";
        config.userHostPort = stationPort;
        config.userHostBackupAddress = "";
        branches.entries = {{"0101", "东城路营业部"}, {"0102", "西湖大道营业部"}, {"0103", "南山科技园营业部"}};
        branches.primary = 0;
        client.SetReceiveTimeout(5000);
    }

    CUserClient& UserClient() override { return client; }
    const ConnectConfig& Config() override { return config; }
    const BranchTable& Branches() override { return branches; }
    void SavePrimaryBranch(int index) override
    {
        // The two differ in use: branches.primary feeds the next dialog, while savedPrimary stays
        // -1 until a save, which shows even when the same index is saved again.
        branches.primary = index;
        savedPrimary = index;
    }
    RememberedAccount& Remembered() override { return remembered; }
    // Counting is enough, since the dialog writes its values through the reference that
    // Remembered() returns.
    void SaveRemembered() override { ++rememberedSaves; }
    std::string CurrentUserName() override { return userName; }
    void SetCurrentUser(const std::string& name, const std::string& password) override
    {
        userName = name;
        userPassword = password;
    }

    CUserClient client;
    ConnectConfig config;
    BranchTable branches;
    RememberedAccount remembered;
    int savedPrimary = -1;
    int rememberedSaves = 0;
    std::string userName = "GUEST";
    std::string userPassword;
};
