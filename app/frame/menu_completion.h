// Menu completion: what the main frame adds to or removes from a popup of its menu just before it opens
// (the layout list, the module popup, the account items, the local-data items, the extended markets,
// the e-mail item of the help menu, the stock web pages of the context menus). The frame gathers the
// inputs; the popup's items go through its owner-drawn menu object when it has one.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct MenuCompletionInputs {
    bool simpleMode = false;
    bool hasCustomPad = false;                              // connect.cfg [Other] HasCustomPad
    bool webLinks1 = false, webLinks2 = false;              // connect.cfg WebPageNum >= 1, WebPageNum2 >= 1
    std::function<std::vector<std::string>()> layoutNames;  // read when the layout popup opens
    bool modulesFound = false;
    std::vector<std::string> moduleNames;  // by module record; empty for a record not in use
    bool hasUserHost = false;
    bool guest = true;
    bool onlyWebUser = false, dialogRegister = false, canDelMySelf = false;
    bool hasAreaType3 = false, hasAreaType8 = false;
    int lastLoginType = 0;
    bool useLocalData = false;
    bool hasDS = false;
    std::vector<std::pair<int, std::string>> extMarkets;  // (table position k, name): command 9300 + k
    std::string emailStr;
    std::vector<std::string> stockWebPages;
};

// Completes popup (a popup of the menu bar bar, or a context menu). dsRemoved remembers that the
// extended-market popup was taken out (it goes once).
void CompleteMenu(HMENU bar, HMENU popup, const MenuCompletionInputs& in, bool* dsRemoved);
