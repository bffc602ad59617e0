// A frame for the dispatcher's tests: it records what the dispatcher does to it as one line per action
// ("open Grid;Grid view-command 201;"). Views are numbered 1, 2, ... and a view pointer is its number.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/hosts/logic/view_dispatch.h"
#include "app/logic/view_list.h"

namespace recording {

// View names by class counter.
inline const char* const kNames[VIEW_CLASS_COUNT] = {"Grid",    "Txt",     "News", "His",  "Com",   "Com2",
                                                     "BigMenu", "WebInfo", "Cjzx", "Jbfx", "DudEr", "ExternGn"};

// Turns a view name into its index in kNames, which is the class number the dispatcher works with.
// The match is exact, including case, and an unknown name gives -1.
inline int ClassOfName(const char* name)
{
    for (int c = 0; c < VIEW_CLASS_COUNT; ++c)
        if (std::strcmp(kNames[c], name) == 0) return c;
    return -1;
}

// The pointer only carries a number and must not be dereferenced. Number 0 becomes a null pointer,
// which is why views count from 1.
inline CView* AsView(int n) { return reinterpret_cast<CView*>(static_cast<intptr_t>(n)); }
inline int ViewNumber(CView* v) { return static_cast<int>(reinterpret_cast<intptr_t>(v)); }

// Stands in for the frame behind IDispatchHost. Tests set the public fields to choose the answers,
// let the dispatcher run, then compare Log() with the expected actions. Most queries leave no
// line, so the log holds what was done rather than what was asked.
class RecordingFrame : public IDispatchHost {
public:
    // Opens a view of the name and makes it active; returns it.
    CView* Open(const char* name)
    {
        // The class is stored first, so the new size is the view's number: the first view opened
        // is number 1 and its class sits at index 0. Opening this way writes no log line, which
        // lets a test prepare views quietly.
        views.push_back(ClassOfName(name));
        active = static_cast<int>(views.size());
        return AsView(active);
    }
    // Joins the lines in order and ends each with a semicolon, so a single string comparison
    // checks both the actions and their sequence.
    std::string Log() const
    {
        std::string all;
        for (const std::string& line : log) all += line + ";";
        return all;
    }
    void Note(const std::string& line) { log.push_back(line); }

    const DispatchSwitches& Switches() override { return switches; }
    CView* ActiveView() override { return active ? AsView(active) : nullptr; }
    int ViewClass(CView* view) override
    {
        // Number n reads views[n - 1]. A null view has number 0 and fails the range check, as does
        // a number beyond the last view, and both give -1.
        const int n = ViewNumber(view);
        return n >= 1 && n <= static_cast<int>(views.size()) ? views[n - 1] : -1;
    }
    // Takes the earliest opened view of the class and makes it active as a side effect, without
    // logging. Use QuoteGridView when the active view must stay as it is.
    CView* FindOpenView(const char* name) override
    {
        const int c = ClassOfName(name);
        for (size_t i = 0; i < views.size(); ++i)
            if (views[i] == c) {
                active = static_cast<int>(i) + 1;
                return AsView(active);
            }
        return nullptr;
    }
    // Reuses an open view where there is one, so "open" is logged only when a view really had to
    // be made. Returns null when opening is refused.
    CView* FindViewByName(const char* name) override
    {
        if (CView* v = FindOpenView(name)) return v;
        return OpenViewByTemplate(name);
    }
    CView* OpenViewByTemplate(const char* name) override
    {
        // A refusal is logged too, so a test can tell an attempt that failed from one that was
        // never made; the views and the active one stay unchanged.
        if (refuseOpen) {
            Note(std::string("refused ") + name);
            return nullptr;
        }
        Note(std::string("open ") + name);
        return Open(name);
    }
    void SendToView(CView* view, unsigned message, intptr_t wParam, intptr_t lParam) override
    {
        const int c = ViewClass(view);
        // wParam is always written, lParam only when it is not zero: 201 and 0 give "Grid
        // view-command 201", while 201 and 5 give "Grid view-command 201/5". A view without a
        // known class shows as "?".
        Note(std::string(c >= 0 ? kNames[c] : "?") + " " + MessageName(message) + " " + std::to_string(wParam) +
             (lParam ? "/" + std::to_string(lParam) : std::string()));
    }
    // An invented handle that differs for each view and is easy to recognise: view 2 has window
    // 1002.
    intptr_t ViewWindow(CView* view) override { return 1000 + ViewNumber(view); }
    void BringForward(CView* view) override
    {
        active = ViewNumber(view);
        Note(std::string("forward ") + kNames[ViewClass(view)]);
    }
    bool HasFreeGridUnit(CView*) override { return freeGridUnit; }
    int PageGroup(CView*) override { return pageGroup; }
    void SetTickListOnce(CView*) override { Note("tick list once"); }
    void OpenFocusedInAnalysis(CView*) override { Note("focused unit to analysis"); }
    // The call is logged whether or not the view takes the key, so a test can see the order in
    // which the handlers were tried.
    bool ComViewEscape(CView*) override
    {
        Note("com escape");
        return comTakesEscape;
    }
    bool EscapeFocusedUnit(CView*) override
    {
        Note("unit escape");
        return unitTakesEscape;
    }
    void OpenComView(int kind, int stockIndex, int code) override
    {
        Note("com " + std::to_string(kind) + " stock " + std::to_string(stockIndex) + " code " + std::to_string(code));
    }
    int CurrentStockIndex() override { return currentStock; }
    int GlobalCurrentStock() override { return globalStock; }
    int FindStock(const char* code, int market) override
    {
        // Knows a single stock: 600000 in market 1 is index 7. The same code in another market is
        // unknown and gives -1.
        return std::strcmp(code, "600000") == 0 && market == 1 ? 7 : -1;
    }
    void ShowStockInView(const char* code, int market) override
    {
        // Market and code are joined without a space, so market 1 and 600000 read "show 1600000".
        Note(std::string("show ") + std::to_string(market) + code);
    }
    const char* SelfSelectEntry(int n) override
    {
        // The pointer belongs to the string in selfSelect and is valid only while that list is
        // unchanged. An index outside the list gives null.
        return n >= 0 && n < static_cast<int>(selfSelect.size()) ? selfSelect[n].c_str() : nullptr;
    }
    void SetInfoStock(int stockIndex) override { Note("info stock " + std::to_string(stockIndex)); }
    void SetWebStock(int stockIndex) override { Note("web stock " + std::to_string(stockIndex)); }
    bool ChangeStockInLayoutView(int stockIndex) override
    {
        Note("layout stock " + std::to_string(stockIndex));
        return layoutTakesStock;
    }
    int ActiveViewStockList(short* out, int capacity) override
    {
        int n = 0;
        // Stops at the shorter of the rows and the capacity: five rows with room for three copy
        // three and return 3.
        for (; n < static_cast<int>(rows.size()) && n < capacity; ++n) out[n] = rows[n];
        return n;
    }
    bool HasGridSortContext() override { return sortContext; }
    int TxtSection() override { return txtSection; }
    // Stored without a log line; a test reads it back from txtSection.
    void SetTxtSection(int section) override { txtSection = section; }
    void SetTxtStockList(CView*, const short*, int count, int current) override
    {
        Note("txt list " + std::to_string(count) + " at " + std::to_string(current));
    }
    bool QuoteOnline() override { return online; }
    int LastLocalDayDate() override { return lastLocal; }
    int DataDate() override { return dataDate; }
    bool DayDataComplete() override { return downloaded; }
    void AskDownloadData(const char*) override
    {
        Note("ask download");
        // The answer takes effect at once: after an accepted request DayDataComplete says true,
        // and after a declined one it says false, even if it was true before.
        downloaded = acceptDownload;
    }
    void ShowDataIntegrityHint(const char*) override { Note("integrity hint"); }
    void SetReportKind(int kind, int interval) override
    {
        Note("report " + std::to_string(kind) + "/" + std::to_string(interval));
    }
    void CheckAutoRefresh(int minutes) override { Note("auto refresh " + std::to_string(minutes)); }
    int ModuleCount() override { return 4; }
    // Of the four modules, number 2 is the one not loaded, which gives tests both cases without
    // any setup.
    bool ModuleLoaded(int module) override { return module != 2; }
    bool ModuleFunctionInView(int, int function) override { return function != 9; }
    int ShowModule(int code) override
    {
        Note("module " + std::to_string(code));
        // A fixed value a test can recognise when it is passed on.
        return 42;
    }
    void RunCommand(unsigned id) override { Note("command " + std::to_string(id)); }
    void ToggleFunctionTree() override { Note("tree toggled"); }
    // Only finds and activates a menu view that is already open; with none open it returns null
    // and opens nothing.
    CView* ActivateBigMenu() override { return FindOpenView("BigMenu"); }
    void ShowEtfMenu() override { Note("etf menu"); }
    // The brackets make an empty address visible in the log.
    void OpenWebInfoPage(const char* address) override { Note(std::string("web [") + address + "]"); }
    bool TickDetailOpen() override { return tickDetail; }
    bool CloseRankingWindow() override
    {
        // Works once: the first call closes the window and says true, and later calls say false
        // and log nothing until rankingOpen is set again.
        if (!rankingOpen) return false;
        rankingOpen = false;
        Note("ranking closed");
        return true;
    }
    bool FocusInActiveView() override { return focusInView; }
    int StartLayoutNumber() override { return startLayout; }
    CView* QuoteGridView() override
    {
        const int c = ClassOfName("Grid");
        // Searches like FindOpenView but leaves the active view alone.
        for (size_t i = 0; i < views.size(); ++i)
            if (views[i] == c) return AsView(static_cast<int>(i) + 1);
        return nullptr;
    }
    CView* LastListView() override { return lastList ? AsView(lastList) : nullptr; }
    void ActivateHomeFrame() override { Note("home"); }
    void OpenDebugDialog() override { Note("debug dialog"); }
    void OnTradeCommand() override { Note("trade"); }

    // Gives the messages tests expect a readable name; others appear as their decimal number.
    static std::string MessageName(unsigned m)
    {
        switch (m) {
        case kUmViewCommand: return "view-command";
        case kUmOpenLayout: return "open-layout";
        case kUmTxtReloadStock: return "reload-stock";
        case kUmBigMenuShow: return "big-menu";
        case kDispatchWmCommand: return "WM_COMMAND";
        default: return std::to_string(m);
        }
    }

    DispatchSwitches switches;
    std::vector<int> views;  // class of view n at n - 1
    // Number of the active view; 0 means there is none.
    int active = 0;
    std::vector<std::string> log;
    // These decide the answers of the methods above. By default opening succeeds and no handler
    // takes Escape.
    bool refuseOpen = false, freeGridUnit = false, comTakesEscape = false, unitTakesEscape = false;
    bool layoutTakesStock = false;
    bool sortContext = false, online = true, downloaded = false, acceptDownload = false;
    bool tickDetail = false, rankingOpen = false, focusInView = true;
    // The stock numbers start at -1, the same value FindStock returns for an unknown stock.
    int pageGroup = 0, currentStock = -1, globalStock = -1, txtSection = 3, lastLocal = 0, dataDate = 0;
    int startLayout = -1, lastList = 0;
    std::vector<std::string> selfSelect;
    // Table indices of the stocks the active view lists, in order, as handed out by
    // ActiveViewStockList.
    std::vector<short> rows;
};

}  // namespace recording
