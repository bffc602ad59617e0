// The information views as the application runs them: each view of info/ built with a host that joins it
// to the open-view list and reaches the main frame.
#pragma once

#include <string>
#include <vector>

#include "info/cjzx_view.h"
#include "info/news_view.h"
#include "info/txt_view.h"
#include "info/web_info_view.h"

class CShellNewsView : public info::CNewsView {
    FW_DECLARE_DYNCREATE(CShellNewsView)
public:
    CShellNewsView();
};

// The list a company-information view was opened from, and the stock to show (count -1: no list); page,
// when the host ranks the list, the quote grid's paging record for both steps.
void ShowTxtStockList(CView* view, const short* list, int count, int current, const info::TxtPageRecord* page);
// The company-information view of the window, null when the window is none.
info::CTxtView* TxtViewOfWindow(HWND window);

class CShellTxtView : public info::CTxtView {
    FW_DECLARE_DYNCREATE(CShellTxtView)
public:
    CShellTxtView();
};

class CShellCjzxView : public info::CCjzxView {
    FW_DECLARE_DYNCREATE(CShellCjzxView)
public:
    CShellCjzxView();
};

class CShellWebInfoView : public info::CIEBrowserView {
    FW_DECLARE_DYNCREATE(CShellWebInfoView)
public:
    CShellWebInfoView();
};
