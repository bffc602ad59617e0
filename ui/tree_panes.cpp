/*
 * Draws a tree without borders or scroll bars of its own and opens a modal wizard when a suitable
 * character is typed. Each paint first posts UM_TREEPAINTED to the parent, then draws straight to
 * the window or, when double-buffered, through two bitmaps laid over DrawBackground. Redraw goes
 * off as an item starts to expand and comes back on in OnItemExpanded or after a scroll.
 * GetVisibleItemByIndex counts items in display order, down to three levels.
 */
#include "ui/tree_panes.h"

#include "ui/draw_helper.h"
#include "ui/key_wizard_dlg.h"

// Both the A and W expand notifications are mapped, because a tree sends one or the other
// depending on its notification format.
FW_BEGIN_MESSAGE_MAP(CSkinTreeCtrl, CTreeCtrl)
    FW_ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGA, OnItemExpanding)
    FW_ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, OnItemExpanding)
    FW_ON_NOTIFY_REFLECT(TVN_ITEMEXPANDEDA, OnItemExpanded)
    FW_ON_NOTIFY_REFLECT(TVN_ITEMEXPANDEDW, OnItemExpanded)
    FW_ON_WM_PAINT()
    FW_ON_MESSAGE(WM_HSCROLL, OnScrollMsg)
    FW_ON_MESSAGE(WM_VSCROLL, OnScrollMsg)
    FW_ON_MESSAGE(WM_MOUSEWHEEL, OnScrollMsg)
    FW_ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeMsg)
    FW_ON_WM_NCPAINT()
    FW_ON_WM_ERASEBKGND()
FW_END_MESSAGE_MAP()

// A scroll (also one by the wheel) redraws again at its end.
LRESULT CSkinTreeCtrl::OnScrollMsg(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    SendMessage(WM_SETREDRAW, TRUE, 0);
    return result;
}

// No border and no system scroll bars: the whole window is client area.
LRESULT CSkinTreeCtrl::OnNcCalcSizeMsg(WPARAM, LPARAM) { return 0; }

void CSkinTreeCtrl::OnNcPaint() {}

// Claiming that the background is erased stops the system from clearing it before a paint, which
// would flicker.
BOOL CSkinTreeCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinTreeCtrl::OnItemExpanding(NMHDR*, LRESULT* result)
{
    SendMessage(WM_SETREDRAW, FALSE, 0);
    *result = 0;
}

void CSkinTreeCtrl::OnItemExpanded(NMHDR*, LRESULT* result)
{
    Invalidate(TRUE);
    SendMessage(WM_SETREDRAW, TRUE, 0);
    *result = 0;
}

void CSkinTreeCtrl::DrawBackground(CDC*, int, int, int, int) {}

void CSkinTreeCtrl::OnPaint()
{
    if (CWnd* parent = GetParent()) parent->PostMessage(UM_TREEPAINTED, 0, 0);
    // The constructor's BeginPaint validates the update region, so it must come before the early
    // returns; otherwise WM_PAINT would keep arriving.
    CPaintDC paint(this);
    if (!m_doubleBuffer) {
        DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(paint.m_hDC), 0);
        return;
    }
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0) return;
    CDC tree, background;
    CBitmap treeBitmap, backgroundBitmap;
    tree.CreateCompatibleDC(&paint);
    background.CreateCompatibleDC(&paint);
    // Made compatible with the paint DC: a fresh memory DC holds a monochrome bitmap and would
    // yield one without colour.
    treeBitmap.CreateCompatibleBitmap(&paint, w, h);
    backgroundBitmap.CreateCompatibleBitmap(&paint, w, h);
    CBitmap* oldTree = tree.SelectObject(&treeBitmap);
    CBitmap* oldBackground = background.SelectObject(&backgroundBitmap);
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(tree.m_hDC), 0);
    DrawBackground(&background, 0, 0, w, h);
    // The tree's white background lets the custom background show.
    CDrawHelper::DrawTransparentFromDC(&background, 0, 0, w, h, &tree, w, h, 0xFFFFFF);
    paint.BitBlt(client.left, client.top, w, h, &background, 0, 0, SRCCOPY);
    // The bitmaps are destroyed before the DCs, being declared later, and GDI cannot delete a
    // bitmap that is still selected.
    tree.SelectObject(oldTree);
    background.SelectObject(oldBackground);
}

void CFrameTreeCtrl::DrawBackground(CDC* dc, int left, int top, int right, int bottom)
{
    const RECT rect = {left, top, right, bottom};
    g_DrawHelper.GradientFillRect(dc, rect, 0xDAC5B5, 0xC2A28E, true);
    CBrush frame;
    frame.CreateSolidBrush(0x94907F);
    dc->FrameRect(&rect, &frame);
}

HTREEITEM GetVisibleItemByIndex(const CTreeCtrl& tree, int n)
{
    if (n < 0) return nullptr;
    auto expanded = [&tree](HTREEITEM item) { return (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    int k = 0;
    // k runs on across the levels. With root A expanded over a1 and a2, and root B after it, n = 2
    // gives a2 and n = 3 gives B.
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
        if (k++ == n) return root;
        if (!expanded(root)) continue;
        for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child)) {
            if (k++ == n) return child;
            if (!expanded(child)) continue;
            for (HTREEITEM grandchild = tree.GetChildItem(child); grandchild;
                 grandchild = tree.GetNextSiblingItem(grandchild))
                if (k++ == n) return grandchild;
        }
    }
    return nullptr;
}

bool OpensKeyWizard(WPARAM c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '?';
}

BOOL CTreeBaseWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_CHAR && !m_wizardOpen && OpensKeyWizard(msg->wParam)) {
        CKeyWizardDlg wizard(m_host.GetKeyWizardSources(), this);
        const POINT anchor = m_host.GetKeyWizardAnchor();
        wizard.m_anchor = CPoint(anchor.x, anchor.y);
        wizard.m_includeCommands = true;
        wizard.m_initialText = std::string(1, static_cast<char>(msg->wParam));
        // Stays set through the modal loop and the result handling, so a character typed meanwhile
        // cannot open a second wizard from this window.
        m_wizardOpen = true;
        const INT_PTR result = wizard.DoModal();
        if (result == IDOK && wizard.m_resultKind != KWK_NONE)
            OnKeyWizardResult(m_host.GetKeyWizardSources(), m_host.GetKeyWizardShell(), wizard.m_resultKind,
                              wizard.m_resultText.c_str());
        m_wizardOpen = false;
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}
