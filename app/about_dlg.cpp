/*
 * Shows the about box: version, memory and free disk space are filled in once when it opens, and
 * two timers then drive it. A typed key sequence, followed across openings, switches on a blinking
 * line that OnPaint draws on alternate paints. The credits are a child dialog laid over the title
 * block; the button and the slow timer both go through OnToggleCredits, which takes the presence
 * of m_credits as the state and ends the blinking when it opens them.
 */
#include "app/about_dlg.h"

#include <cstdio>
#include <string>

#include "app/app_res.h"
#include "settings/win/shell_files.h"
#include "app/logic/startup_rules.h"
#include "base/file_reader.h"
#include "libs/ZTools/ztools.h"

namespace {

// Survive the dialog: the sequence may be typed across two openings.
int g_keyPosition = 0;
// 1 means that the next blinking paint draws the line, 0 that it leaves the line out.
int g_blinkPhase = 1;

constexpr UINT_PTR kBlinkTimer = 16;
constexpr UINT_PTR kCreditsTimer = 32;
// Hidden while the credits are open and shown again after them.
const int kTitleBlock[] = {IDC_ABOUT_ICON,    IDC_ABOUT_NOTICE, IDC_ABOUT_COMPANY,
                           IDC_ABOUT_VERSION, IDC_ABOUT_RISK,   IDC_ABOUT_TITLE};

std::string LoadText(UINT id)
{
    char text[256] = "";
    ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

}  // namespace

// Drive 1 is A, so 3 + 64 gives the letter C. The format must take a character and an unsigned
// long, in this order.
std::string FormatDiskLine(const char* format, int drive, bool queried, double freeBytes)
{
    char text[128];
    if (!queried) {
        std::snprintf(text, sizeof text, "%c盘上可用硬盘空间: 未知", static_cast<char>(drive + 64));
        return text;
    }
    // Whole megabytes, rounded down: 1572864 bytes give 1. The limits come before the cast because
    // converting a value outside the target's range is undefined.
    float megabytes = static_cast<float>(freeBytes * (1.0 / 1048576.0));
    unsigned long whole = 0;
    if (megabytes >= 4294967295.0f)
        whole = 4294967295UL;
    else if (megabytes > 0)
        whole = static_cast<unsigned long>(megabytes);
    std::snprintf(text, sizeof text, format, static_cast<char>(drive + 64), whole);
    return text;
}

FW_BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    FW_ON_WM_PAINT()
    FW_ON_WM_TIMER()
    FW_ON_BN_CLICKED(IDC_ABOUT_CREDITS, OnToggleCredits)
FW_END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

CAboutDlg::~CAboutDlg() { delete m_credits; }

int CAboutDlg::KeyPosition() { return g_keyPosition; }

void CAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ABOUT_TITLE, m_title);
    DDX_Control(dx, IDC_ABOUT_RISK, m_risk);
    DDX_Control(dx, IDC_ABOUT_COMPANY, m_company);
}

BOOL CAboutDlg::OnInitDialog()
{
    // Comes first, since the lines below use the controls that DoDataExchange attaches.
    CDialog::OnInitDialog();
    m_company.SetTextColor(RGB(0, 0, 255));
    SetTimer(kBlinkTimer, 750);
    SetTimer(kCreditsTimer, 120000);

    std::string text = title;
    if (showVersion) {
        text += "V" + clientVersion + " ";
        const char* build = MakeBuildNo("Feb  9 2007", "13:36:20");
        char line[128];
        std::snprintf(line, sizeof line, "主程序:%s Build:%s", "5.57", build ? build : "");
        SetDlgItemText(IDC_ABOUT_VERSION, line);
    }
    m_title.SetWindowText(text.c_str());

    if (!riskPost) {
        m_risk.ShowWindow(SW_HIDE);
    } else {
        std::string risk;
        // When the file cannot be read the control keeps the text it has.
        if (ReadFileText(riskFile, &risk, kShellFileLimit)) m_risk.SetWindowText(risk.c_str());
    }

    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof memory;
    ::GlobalMemoryStatusEx(&memory);
    char line[128];
    std::snprintf(line, sizeof line, LoadText(IDS_ABOUT_MEMORY).c_str(),
                  static_cast<unsigned long>(memory.ullTotalPhys >> 20));
    SetDlgItemText(IDC_ABOUT_MEMORY, line);

    // Drive C stands in when the current folder has no drive letter, as on a network path. Setting
    // bit 0x20 makes the letter lower case, so D and d both give 4.
    int drive = 3;
    char folder[MAX_PATH] = "";
    if (::GetCurrentDirectoryA(sizeof folder, folder) && folder[0] && folder[1] == ':')
        drive = (folder[0] | 0x20) - 'a' + 1;
    char root[4] = {static_cast<char>('A' + drive - 1), ':', '\\', 0};
    DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
    bool queried = ::GetDiskFreeSpaceA(root, &sectors, &bytes, &freeClusters, &clusters) != 0;
    // The cast on the first factor makes the whole product a double; 4000000 clusters of 8 sectors
    // of 512 bytes would not fit in 32 bits.
    double freeBytes = static_cast<double>(freeClusters) * sectors * bytes;
    SetDlgItemText(IDC_ABOUT_DISK, FormatDiskLine(LoadText(IDS_ABOUT_DISK).c_str(), drive, queried, freeBytes).c_str());

    SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

BOOL CAboutDlg::PreTranslateMessage(MSG* msg)
{
    // Looks at characters before they reach the focused control, so the sequence counts wherever
    // the focus is. The message is passed on in each case.
    if (msg->message == WM_CHAR) {
        bool complete = false;
        g_keyPosition = AdvanceKeySequence(g_keyPosition, static_cast<int>(msg->wParam), &complete);
        if (complete) {
            m_blink = 1;
            Invalidate(TRUE);
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

// Each paint while blinking flips the phase, and the timer's Invalidate(TRUE) erases the line
// before the next one. The branches that do not draw must call Default so that the area still gets
// painted.
void CAboutDlg::OnPaint()
{
    if (!m_blink) {
        Default();
        return;
    }
    if (g_blinkPhase == 0) {
        g_blinkPhase = 1;
        Default();
        return;
    }
    g_blinkPhase = 0;
    CPaintDC dc(this);
    CFont font;
    bool nt = (::GetVersion() & 0x80000000u) == 0;
    font.CreateFont(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, nt ? ANSI_CHARSET : DEFAULT_CHARSET, 0, 0, 0, 0,
                    "System");
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.TextOut(2, 60, "Ventorix");
    // The font is destroyed before the device context, so it must not be selected any more by
    // then.
    dc.SelectObject(old);
}

void CAboutDlg::OnTimer(UINT_PTR id)
{
    if (id == kBlinkTimer && m_blink)
        Invalidate(TRUE);
    else if (id == kCreditsTimer)
        OnToggleCredits();
    Default();
}

void CAboutDlg::OnToggleCredits()
{
    if (m_credits) {
        m_credits->DestroyWindow();
        delete m_credits;
        m_credits = nullptr;
        SetDlgItemText(IDC_ABOUT_CREDITS, "协作团队");
        for (int id : kTitleBlock)
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_SHOW);
        // The loop above showed the whole block, including the risk text that OnInitDialog had
        // hidden.
        if (!riskPost)
            if (CWnd* w = GetDlgItem(IDC_ABOUT_RISK)) w->ShowWindow(SW_HIDE);
        return;
    }
    m_blink = 0;
    m_credits = new CCreditsDlg;
    // On failure the pointer goes back to null, so the title block stays and the next press tries
    // again.
    if (!m_credits->Create(IDD_CREDITS, this)) {
        delete m_credits;
        m_credits = nullptr;
        return;
    }
    m_credits->SetWindowPos(static_cast<HWND>(nullptr), 8, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_credits->ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_ABOUT_CREDITS, "版权信息");
    for (int id : kTitleBlock)
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
}
