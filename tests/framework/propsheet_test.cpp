// Property sheets on the system's sheet: the start page, pages attached to their objects, and OK running
// OnOK of the pages that were opened and of no other.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/propsheet.h"
#include "framework_test_res.h"
#include "test_support.h"

namespace {

std::vector<std::string> g_log;

class LoggingPage : public CPropertyPage {
public:
    LoggingPage(const char* title) : CPropertyPage(IDD_CHILD_PANE, title), m_name(title) {}
    BOOL OnInitDialog() override
    {
        g_log.push_back("init " + m_name);
        SetDlgItemText(IDC_NAME, m_name.c_str());
        return CPropertyPage::OnInitDialog();
    }
    void OnOK() override { g_log.push_back("ok " + m_name); }
    std::string m_name;
};

class DriverSheet : public CPropertySheet {
public:
    using CPropertySheet::CPropertySheet;
    void OnSheetInitialized() override { initializedWithWindow = m_hWnd != nullptr; }
    bool initializedWithWindow = false;
};

// Steps taken from a timer inside the sheet's own modal loop.
DriverSheet* g_sheet = nullptr;
std::vector<int> g_activeSeen;
int g_tick = 0;
UINT g_cancelAfter = 0;

void CALLBACK Drive(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_sheet || !g_sheet->m_hWnd) return;
    ++g_tick;
    if (g_tick == 1) {
        g_activeSeen.push_back(g_sheet->GetActiveIndex());
        g_sheet->SetActivePage(2);
    } else if (g_tick == 2) {
        g_activeSeen.push_back(g_sheet->GetActiveIndex());
        g_sheet->PressButton(g_cancelAfter ? PSBTN_CANCEL : PSBTN_OK);
    } else if (g_tick > 100) {
        g_sheet->PressButton(PSBTN_CANCEL);  // a stuck sheet must not hang the test
    }
}

INT_PTR RunSheet(DriverSheet& sheet, bool cancel)
{
    g_sheet = &sheet;
    g_tick = 0;
    g_activeSeen.clear();
    g_cancelAfter = cancel;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Drive);
    INT_PTR result = sheet.DoModal();
    ::KillTimer(nullptr, timer);
    g_sheet = nullptr;
    return result;
}

TEST(SettingsSheet, OkRunsOnOkOfTheOpenedPagesOnly)
{
    g_log.clear();
    LoggingPage colours("外观"), blocks("板块"), other("设置1");
    DriverSheet sheet("系统设置", nullptr, 1);
    sheet.AddPage(&colours);
    sheet.AddPage(&blocks);
    sheet.AddPage(&other);
    EXPECT_EQ(RunSheet(sheet, false), IDOK);
    EXPECT_TRUE(sheet.initializedWithWindow);
    ASSERT_EQ(g_activeSeen.size(), 2u);
    EXPECT_EQ(g_activeSeen[0], 1);  // the start page
    EXPECT_EQ(g_activeSeen[1], 2);
    EXPECT_FALSE(colours.IsOpened());
    EXPECT_TRUE(blocks.IsOpened());
    EXPECT_TRUE(other.IsOpened());
    // Every opened page applied; the first page, never shown, neither opened nor applied.
    std::vector<std::string> oks;
    for (auto& s : g_log)
        if (s.rfind("ok ", 0) == 0) oks.push_back(s);
    EXPECT_EQ(oks, (std::vector<std::string>{"ok 板块", "ok 设置1"}));
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    EXPECT_EQ(blocks.m_hWnd, nullptr);
    // No Apply button by default.
    EXPECT_TRUE(sheet.m_psh.dwFlags & PSH_NOAPPLYNOW);
}

TEST(SettingsSheet, CancelRunsNoOnOk)
{
    g_log.clear();
    LoggingPage a("甲"), b("乙"), c("丙");
    DriverSheet sheet("取消测试");
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.AddPage(&c);
    EXPECT_EQ(RunSheet(sheet, true), IDCANCEL);
    for (auto& s : g_log) EXPECT_NE(s.rfind("ok ", 0), 0u) << s;
    EXPECT_TRUE(a.IsOpened());
}

}  // namespace
