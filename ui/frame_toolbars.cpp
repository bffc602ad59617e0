/*
 * Lays a toolbar out in rows by setting the wrap flag on each row's last button, then has the
 * nearest enclosing frame recalculate its layout.
 */
#include "ui/frame_toolbars.h"

#include "framework/frame.h"

FW_IMPLEMENT_DYNAMIC(CMyToolBar, CToolBar)

CMyToolBar::CMyToolBar() { SetBorders(3, 3, 3, 3); }

CMyToolBar::~CMyToolBar() = default;

void CMyToolBar::SetWrapCount(int n)
{
    m_wrapCount = n < 1 ? 1 : n;
    if (!m_hWnd) return;
    int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    for (int i = 0; i < count; ++i) {
        UINT style = GetButtonStyle(i);
        // With three to a row and seven buttons, indices 2 and 5 get the flag; clearing the others
        // removes an earlier wrapping.
        if ((i + 1) % m_wrapCount == 0)
            style |= TBBS_WRAPPED;
        else
            style &= ~TBBS_WRAPPED;
        SetButtonStyle(i, style);
    }
    Invalidate();
    // The frame around the bar: the main frame while docked, the small floating frame while floating.
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h))) {
            frame->RecalcLayout(TRUE);
            break;
        }
    }
}
