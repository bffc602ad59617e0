// CMyPropertySheet: the property sheet of the client's settings (system settings, radar, conditional
// and server alerts): the class library's sheet that also paints the system mark in its lower left
// corner.
#pragma once

#include <windows.h>

#include <string>

#include "framework/framework.h"

class CMyPropertySheet : public CPropertySheet {
    FW_DECLARE_DYNAMIC(CMyPropertySheet)
    FW_DECLARE_MESSAGE_MAP()
public:
    // Without an Apply button.
    CMyPropertySheet(const char* caption, CWnd* parent, UINT startPage);
    // The text painted at 8 pixels from the left and 24 above the bottom (connect.cfg [Other] SysMark).
    std::string sysMark;

protected:
    void OnPaint();
};

// Runs a modal settings sheet over the given pages (the system mark from connect.cfg); DoModal's result.
INT_PTR RunSettingsSheet(CWnd* parent, const char* title, CPropertyPage* const* pages, int count, UINT startPage);
