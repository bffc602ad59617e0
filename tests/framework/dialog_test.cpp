// Dialogs of the class library: the modal loop with its PreTranslateMessage walk, idle time and dialog
// navigation; data exchange with checks that keep the dialog open; modeless and child dialogs.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/ddx.h"
#include "framework/dialog.h"
#include "framework_test_res.h"
#include "test_support.h"

namespace {

std::vector<std::string> g_walk;
int g_idleCalls = 0;

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("框架测试") {}
    BOOL OnIdle(LONG count) override
    {
        ++g_idleCalls;
        return CWinApp::OnIdle(count);
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_F9) {
            g_walk.push_back("app");
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(msg);
    }
};
TestApp theApp;

// The window that owns the modal dialog; it takes F8 wherever it is typed.
class OwnerWnd : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN) {
            g_walk.push_back("owner");
            if (msg->wParam == VK_F8) return TRUE;
        }
        return FALSE;
    }
};

constexpr UINT kStep = WM_APP + 10;

class WalkDialog : public CDialog {
public:
    explicit WalkDialog(CWnd* parent) : CDialog(IDD_WALK_TEST, parent) {}
    HWND edit = nullptr;
    bool okFromEnter = false;
    CString editText;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        edit = ::GetDlgItem(m_hWnd, IDC_NAME);
        ::SetFocus(edit);
        // Keys as the user would type them into the edit field.
        PostKey(VK_F8);      // taken by the owner's override: never reaches the edit
        PostKey(VK_RETURN);  // dialog navigation: Enter presses the default button (OK)
        return FALSE;
    }
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN) g_walk.push_back("dialog");
        return CDialog::PreTranslateMessage(msg);
    }
    void PostKey(UINT vk)
    {
        ::PostMessageA(edit, WM_KEYDOWN, vk, 1);
        ::PostMessageA(edit, WM_KEYUP, vk, 0xC0000001);
    }
    void OnOK() override
    {
        okFromEnter = true;
        editText = GetWindowTextOf(edit);
        // End a little later, so that the queue runs empty and the loop has idle time.
        SetTimer(1, 20);
    }
    void OnTimer(UINT_PTR)
    {
        // Ends once the loop has had idle time (or after about two seconds without).
        if (g_idleCalls == 0 && ++ticks < 100) return;
        KillTimer(1);
        EndDialog(IDOK);
    }
    int ticks = 0;
    static CString GetWindowTextOf(HWND h)
    {
        char buf[64] = {};
        ::GetWindowTextA(h, buf, sizeof buf);
        return buf;
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(WalkDialog, CDialog)
    FW_ON_WM_TIMER()
FW_END_MESSAGE_MAP()

TEST(ModalDialog, PreTranslateWalkReachesTheOwnerInsideTheModalLoop)
{
    OwnerWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 400, 300, nullptr, nullptr));
    g_walk.clear();
    g_idleCalls = 0;

    WalkDialog dlg(&owner);
    EXPECT_EQ(dlg.DoModal(), IDOK);

    // F8: the dialog first, then its owner, which consumed it (the app never saw it).
    ASSERT_GE(g_walk.size(), 2u);
    EXPECT_EQ(g_walk[0], "dialog");
    EXPECT_EQ(g_walk[1], "owner");
    // Enter went on to dialog navigation, which pressed OK; no key reached the edit as text.
    EXPECT_TRUE(dlg.okFromEnter);
    EXPECT_EQ(dlg.editText, "");
    EXPECT_GT(g_idleCalls, 0);
    // While the dialog ran, the owner was disabled; afterwards it is enabled again.
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    owner.DestroyWindow();
}

// ----- data exchange -----

class DdxDialog : public CDialog {
public:
    DdxDialog() : CDialog(IDD_DDX_TEST) {}
    int count = 5;
    CString name = "青禾电力";
    double price = 10.5;
    int check = 1;
    int period = 1;
    int comboIndex = 2;

    std::vector<std::string> steps;  // what to type, one entry per OK press
    size_t step = 0;
    bool openAfterFailure = false;
    HWND focusAfterFailure = nullptr;
    int countAfterFailure = 0;

    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_NAME, name);
        DDV_MaxChars(dx, name, 12);
        DDX_Text(dx, IDC_PRICE, price);
        DDX_Check(dx, IDC_CHECK, check);
        DDX_Radio(dx, IDC_RADIO1, period);
        DDX_CBIndex(dx, IDC_COMBO, comboIndex);
        DDX_Text(dx, IDC_COUNT, count);
        DDV_MinMaxInt(dx, count, 1, 10);
    }
    BOOL OnInitDialog() override
    {
        CComboBoxFill();
        CDialog::OnInitDialog();
        PostMessage(kStep);
        return TRUE;
    }
    void CComboBoxFill()
    {
        for (const char* item : {"上海", "深圳", "香港"})
            SendDlgItemMessage(IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    LRESULT OnStep(WPARAM, LPARAM)
    {
        if (step > 0) {
            // The previous OK failed if we are still here.
            openAfterFailure = true;
            focusAfterFailure = ::GetFocus();
            countAfterFailure = count;
        }
        if (step < steps.size()) {
            SetDlgItemText(IDC_COUNT, steps[step].c_str());
            SetDlgItemText(IDC_NAME, "衡川化工");
            ++step;
            SendMessage(WM_COMMAND, IDOK, 0);
            PostMessage(kStep);
        }
        return 0;
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(DdxDialog, CDialog)
    FW_ON_MESSAGE(kStep, OnStep)
FW_END_MESSAGE_MAP()

TEST(DataExchange, FailedRangeCheckKeepsTheDialogOpenAndTheValueUnchanged)
{
    MessageBoxRecorder boxes;
    DdxDialog dlg;
    dlg.steps = {"42", "7"};
    EXPECT_EQ(dlg.DoModal(), IDOK);

    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "请输入一个介于 1 和 10 之间的整数。");
    EXPECT_TRUE(dlg.openAfterFailure);
    EXPECT_EQ(dlg.countAfterFailure, 5);  // the member kept its value after the failed OK
    EXPECT_NE(dlg.focusAfterFailure, nullptr);
    EXPECT_EQ(dlg.step, 2u);
    EXPECT_EQ(dlg.count, 7);  // the second OK went through
    EXPECT_EQ(dlg.name, "衡川化工");
    EXPECT_DOUBLE_EQ(dlg.price, 10.5);
    EXPECT_EQ(dlg.check, 1);
    EXPECT_EQ(dlg.period, 1);
    EXPECT_EQ(dlg.comboIndex, 2);
}

TEST(DataExchange, BadNumberAndLongTextFailWithTheirMessages)
{
    MessageBoxRecorder boxes;
    DdxDialog dlg;
    dlg.Create(IDD_DDX_TEST);
    ASSERT_NE(dlg.m_hWnd, nullptr);
    dlg.SetDlgItemText(IDC_COUNT, "12a");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    dlg.SetDlgItemText(IDC_COUNT, "3");
    dlg.SetDlgItemText(IDC_NAME, "一二三四五六七");  // 14 bytes, more than 12
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.name, "青禾电力");
    EXPECT_EQ(dlg.count, 5);
    dlg.SetDlgItemText(IDC_NAME, "一二三");
    dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO3);
    dlg.SetDlgItemText(IDC_PRICE, " 12.25 ");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.count, 3);
    EXPECT_EQ(dlg.period, 2);
    EXPECT_DOUBLE_EQ(dlg.price, 12.25);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0], "请输入一个整数。");
    EXPECT_EQ(boxes.texts[1], "最多只能输入 12 个字符。");
    dlg.DestroyWindow();
}

// ----- modeless and child dialogs -----

TEST(ModelessDialog, ChildDialogIsAFormPaneThatOkDoesNotEnd)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "宿主", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CDialog pane;
    ASSERT_TRUE(pane.Create(IDD_CHILD_PANE, &host));
    EXPECT_TRUE(pane.IsChildDialog());
    EXPECT_EQ(::GetParent(pane.m_hWnd), host.m_hWnd);
    pane.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(pane.IsWindow());
    EXPECT_TRUE(pane.IsWindowVisible());
    host.DestroyWindow();
    EXPECT_EQ(pane.m_hWnd, nullptr);
}

TEST(ModelessDialog, CancelHidesAModelessDialog)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_WALK_TEST));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_FALSE(dlg.IsModal());
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(dlg.IsWindow());
    EXPECT_FALSE(dlg.IsWindowVisible());
    dlg.DestroyWindow();
}

}  // namespace
