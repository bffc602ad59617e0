/*
 * Shows a popup that searches as the user types and passes the chosen row on to the shell.
 * RunKeyWizardOnChar gives it the first character and an anchor, waits in DoModal, then reads the
 * result members. RunSearch fills the list box and m_rows with the same rows at the same indexes,
 * and OnOK depends on that to find the chosen row. m_ready holds back the text and activation
 * handlers until OnInitDialog has set everything up.
 */
#include "ui/key_wizard_dlg.h"

#include <cctype>
#include <cstring>

#include "base/text_helpers.h"
#include "ui/draw_helper.h"
#include "res/ui_dialogs_res.h"

namespace {

const RECT kEditRect = {4, 24, 4 + 165, 24 + 22};
const RECT kListRect = {4, 48, 4 + 165, 48 + 176};
const RECT kCloseBox = {150, 3, 150 + 17, 3 + 17};
constexpr int kDragStripHeight = 22;
constexpr int kDragStripWidth = 173;
constexpr COLORREF kTransparent = 0x00FF00;

}  // namespace

FW_BEGIN_MESSAGE_MAP(CKeyWizardDlg, CDialog)
    FW_ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
    FW_ON_MESSAGE(WM_PAINT, OnPaintMessage)
    FW_ON_MESSAGE(WM_NCHITTEST, OnHitTest)
    FW_ON_MESSAGE(WM_LBUTTONDOWN, OnLeftButtonDown)
    FW_ON_MESSAGE(WM_ACTIVATE, OnActivateMessage)
    FW_ON_EN_CHANGE(IDC_KEYWIZARD_EDIT, OnTextChanged)
    FW_ON_LBN_DBLCLK(IDC_KEYWIZARD_LIST, OnListDoubleClick)
FW_END_MESSAGE_MAP()

CKeyWizardDlg::CKeyWizardDlg(const KeyWizardSources& sources, CWnd* parent)
    : CDialog(IDD_KEYWIZARD, parent), m_sources(sources)
{}

BOOL CKeyWizardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_edit.SubclassDlgItem(IDC_KEYWIZARD_EDIT, this);
    m_list.SubclassDlgItem(IDC_KEYWIZARD_LIST, this);
    // The controls use this font without owning it, so it is a member and lives as long as the
    // dialog.
    m_font.CreateFont(14, 0, 0, 0, 500, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    SetFont(&m_font);
    m_edit.SetFont(&m_font);
    m_list.SetFont(&m_font);
    m_edit.SetLimitText(kMaxTextLength);
    m_edit.MoveWindow(&kEditRect);
    m_list.MoveWindow(&kListRect);

    // The window takes the bitmap's shape: its green parts are cut away.
    CSize size = CDrawHelper::CreateRegionFromBitmapId(&m_region, IDB_KEYWIZARD, kTransparent);
    // Without a bitmap the size comes from the list: 169 + 4 = 173 wide and 224 + 4 = 228 high.
    if (size.cx <= 0 || size.cy <= 0) size = CSize(kListRect.right + 4, kListRect.bottom + 4);
    // The bottom-right corner lies one pixel left of and above the anchor.
    SetWindowPos(HWND_TOPMOST, m_anchor.x - 1 - size.cx, m_anchor.y - 1 - size.cy, size.cx, size.cy, SWP_NOACTIVATE);
    if (m_region.m_hObject) {
        SetWindowRgn(static_cast<HRGN>(m_region.m_hObject), TRUE);
        m_region.Detach();  // the window owns the region now
    }

    const std::string initial = m_initialText.substr(0, kMaxTextLength);
    // A change notice sent by this call is ignored, as m_ready is still false; the first search is
    // the explicit one below.
    m_edit.SetWindowText(initial.c_str());
    m_edit.SetFocus();
    m_edit.SetSel(static_cast<int>(initial.size()), static_cast<int>(initial.size()));
    m_ready = true;
    RunSearch();
    return FALSE;  // the focus is in the edit
}

void CKeyWizardDlg::RunSearch()
{
    m_list.SetRedraw(FALSE);
    m_list.ResetContent();
    m_rows.clear();
    const std::string text = TrimmedText(static_cast<const char*>(m_edit.GetWindowText()), kSpaces);
    if (!text.empty()) {
        m_ids.resize(kKeyWizardCapacity);
        const int n = MatchKeyWizard(m_sources, text.c_str(), m_includeCommands, kKeyWizardCapacity, m_ids.data());
        for (int k = 0; k < n; ++k) {
            KeyWizardRow row;
            if (!FormatKeyWizardRow(m_sources, text.c_str(), m_ids[static_cast<size_t>(k)], &row)) continue;
            const int item = m_list.AddString(row.listText.c_str());
            // Stopping before push_back keeps m_rows as long as the list. The pairing by index
            // also needs AddString to append, so the list box must not sort.
            if (item < 0) break;
            m_list.SetItemData(item, static_cast<DWORD_PTR>(row.itemData));
            m_rows.push_back(std::move(row));
        }
        if (!m_rows.empty()) m_list.SetCurSel(0);
    }
    // Turning redraw on again does not repaint what changed meanwhile, hence the Invalidate.
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

void CKeyWizardDlg::OnTextChanged()
{
    if (!m_ready) return;
    if (TrimmedText(static_cast<const char*>(m_edit.GetWindowText()), kSpaces).empty()) {
        m_list.ResetContent();
        m_rows.clear();
        // Posted rather than called, so that the edit finishes its own notification before the
        // dialog ends.
        PostMessage(WM_COMMAND, IDCANCEL, 0);  // an erased text closes the popup
        return;
    }
    RunSearch();
}

void CKeyWizardDlg::OnListDoubleClick() { OnOK(); }

// Ends with IDOK even when no row is selected; the kind is then KWK_NONE, which RunKeyWizardOnChar
// takes as no result.
void CKeyWizardDlg::OnOK()
{
    m_resultKind = KWK_NONE;
    m_resultText.clear();
    const int selected = m_list.GetCurSel();
    if (selected >= 0 && selected < static_cast<int>(m_rows.size())) {
        const KeyWizardRow& row = m_rows[static_cast<size_t>(selected)];
        if (!(row.kind == KWK_NONE && row.text.empty())) {
            m_resultKind = row.kind;
            m_resultText = row.text;
        }
    }
    EndDialog(IDOK);
}

// Shares the keyboard between two controls: keys that move the selection go to the list, the rest
// to the edit, so the user can type and choose without changing focus.
BOOL CKeyWizardDlg::PreTranslateMessage(MSG* msg)
{
    if (m_hWnd && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && IsSelfOrDescendant(msg->hwnd)) {
        if (msg->message == WM_KEYDOWN) {
            const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
            const WPARAM key = msg->wParam;
            if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
                (ctrl && (key == VK_HOME || key == VK_END))) {
                // Sent straight to the list, which leaves the focus where it is; TRUE stops the
                // key from reaching the edit as well.
                m_list.SendMessage(WM_KEYDOWN, key, msg->lParam);
                return TRUE;
            }
            if (key == VK_RETURN || key == VK_ESCAPE) return CDialog::PreTranslateMessage(msg);
        }
        // Every other key goes to the edit, typed at the end of the text.
        if (msg->message == WM_CHAR && (msg->wParam == '\r' || msg->wParam == 27))
            return CDialog::PreTranslateMessage(msg);
        // This runs for key presses too: Home or Left may still move the caret, but the next
        // character is appended again.
        const int end = m_edit.GetWindowTextLength();
        m_edit.SetSel(end, end);
        if (msg->hwnd != m_edit.m_hWnd) {
            m_edit.SetFocus();
            // The message was addressed to another control; changing its window makes this very
            // keystroke arrive in the edit.
            msg->hwnd = m_edit.m_hWnd;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CKeyWizardDlg::OnEraseBackground(WPARAM wParam, LPARAM)
{
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    CDrawHelper::DrawBitmapById(dc, IDB_KEYWIZARD, 0, 0);
    return TRUE;
}

LRESULT CKeyWizardDlg::OnPaintMessage(WPARAM, LPARAM)
{
    CPaintDC dc(this);
    CDrawHelper::DrawBitmapById(&dc, IDB_KEYWIZARD, 0, 0);
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0xFFFFFF);
    // The length counts bytes: four characters of two bytes each.
    dc.TextOut(8, 4, "键盘精灵", 8);
    dc.SelectObject(old);
    return 0;
}

LRESULT CKeyWizardDlg::OnHitTest(WPARAM, LPARAM lParam)
{
    // Screen coordinates are negative on a monitor left of or above the primary one; the cast to
    // short turns 0xFFF6 into -10 instead of 65526.
    CPoint p(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    ScreenToClient(&p);
    // HTCAPTION lets Windows drag the window by this strip. The close box is left out because a
    // press on a caption would not arrive as WM_LBUTTONDOWN, which OnLeftButtonDown needs.
    if (p.y >= 0 && p.y < kDragStripHeight && p.x >= 0 && p.x < kDragStripWidth && !::PtInRect(&kCloseBox, p))
        return HTCAPTION;
    return HTCLIENT;
}

LRESULT CKeyWizardDlg::OnLeftButtonDown(WPARAM, LPARAM lParam)
{
    const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (::PtInRect(&kCloseBox, p)) EndDialog(IDCANCEL);
    return 0;
}

LRESULT CKeyWizardDlg::OnActivateMessage(WPARAM wParam, LPARAM lParam)
{
    // Without the m_ready test, an activation change during set-up could close the popup before it
    // is shown.
    if (LOWORD(wParam) == WA_INACTIVE && m_ready)
        PostMessage(WM_COMMAND, IDCANCEL, 0);  // closes as soon as it loses activation
    return DefWindowProc(WM_ACTIVATE, wParam, lParam);
}

// True means the character was used to open the popup, even if the user then cancelled it; false
// leaves it to the caller.
bool RunKeyWizardOnChar(CWnd* window, UINT ch, const KeyWizardSources& sources, IKeyWizardShell& shell)
{
    // The test for ch < 128 comes first because isalnum is defined only for unsigned char values
    // and EOF.
    const bool starts = ch < 128 && (std::isalnum(static_cast<int>(ch)) || ch == '.' || ch == '?');
    if (!starts || !window) return false;
    CKeyWizardDlg wizard(sources, window);
    wizard.m_initialText = std::string(1, static_cast<char>(ch));
    RECT client;
    ::GetClientRect(window->m_hWnd, &client);
    POINT corner = {client.right, client.bottom};
    ::ClientToScreen(window->m_hWnd, &corner);
    wizard.m_anchor = CPoint(corner.x, corner.y);
    if (wizard.DoModal() == IDOK && wizard.m_resultKind != KWK_NONE)
        OnKeyWizardResult(sources, shell, wizard.m_resultKind, wizard.m_resultText.c_str());
    return true;
}
