// The client's views by name: the name each view kind goes by in commands and settings, the first open
// view of a kind, a new one opened through the document template of that name, and closing one.
#pragma once

#include <windows.h>

#include <vector>

class CView;
class CWinApp;

// The class of each view name ("Grid" is CGridView); null for an unknown name.
const char* GetViewClassName(const char* name);

// The application's list of open views, oldest first.
class IViewList {
public:
    virtual std::vector<CView*> GetViews() = 0;

protected:
    ~IViewList() = default;
};

// The first open view whose class is (or derives from) the named view's class; null when none is open,
// the name is unknown or its class is not part of this program.
CView* FindOpenView(IViewList& views, const char* name);
// Opens a new document and view through the template whose document name equals the name, activates
// the new frame and returns the newest view; null when no template has that name.
CView* OpenViewByTemplate(CWinApp& app, IViewList& views, const char* name);
// FindOpenView, else OpenViewByTemplate.
CView* FindViewByName(CWinApp& app, IViewList& views, const char* name);
// Sends WM_CLOSE to the frame of the first open view of that name; false when there is none.
bool CloseViewByName(IViewList& views, const char* name);
