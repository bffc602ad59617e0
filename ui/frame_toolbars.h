// CMyToolBar: the main frame's toolbars: the class library's toolbar with 3-pixel borders all round and rows
// of a fixed number of buttons (the drawing-tools palette lies three buttons to a row).
#pragma once

#include "framework/toolbar.h"

class CMyToolBar : public CToolBar {
    FW_DECLARE_DYNAMIC(CMyToolBar)
public:
    CMyToolBar();
    ~CMyToolBar() override;

    // As the class library's CreateEx, keeping the bar's own 3-pixel borders unless others are given.
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(3, 3, 3, 3), UINT id = FW_IDW_TOOLBAR)
    {
        return CToolBar::CreateEx(parent, ctrlStyle, style, borders, id);
    }

    // Starts a new row after every n-th button (separators count as buttons); n below 1 counts as 1. The bar
    // is repainted and its frame laid out again.
    void SetWrapCount(int n);
    int GetWrapCount() const { return m_wrapCount; }

private:
    int m_wrapCount = 0;
};
