// CMyToolBar: the main frame's toolbars: the class library's toolbar with 3-pixel borders all round and rows
// of a fixed number of buttons (the drawing-tools palette lies three buttons to a row).
#pragma once

#include "framework/toolbar.h"

class CMyToolBar : public CToolBar {
    FW_DECLARE_DYNAMIC(CMyToolBar)
public:
    CMyToolBar();
    ~CMyToolBar() override;

    // Starts a new row after every n-th button (separators count as buttons); n below 1 counts as 1. The bar
    // is repainted and its frame laid out again.
    void SetWrapCount(int n);
    int GetWrapCount() const { return m_wrapCount; }

private:
    int m_wrapCount = 0;
};
