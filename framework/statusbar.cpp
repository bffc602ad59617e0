/*
 * Keeps a list of panes and mirrors it into the system status bar control. SetIndicators builds
 * the list from string resources; from then on m_panes is the master copy, and changes reach the
 * control through UpdatePane for one pane or UpdateParts for all edges and texts. Without a window
 * both do nothing, so the bar is created before its panes are set. Resizing runs UpdateParts
 * again, as the stretching pane depends on the client width. At idle time OnUpdateCmdUI lets the
 * frame's command routing change text and state through FwStatusCmdUI.
 */
#include "framework/statusbar.h"

#include <algorithm>

#include "framework/controls.h"
#include "framework/frame.h"
#include "framework/wndmsgs.h"

FW_IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

FW_BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    FW_ON_WM_SIZE()
    FW_ON_MESSAGE(WM_SETTEXT, OnSetTextMsg)
    FW_ON_MESSAGE(WM_GETTEXT, OnGetTextMsg)
    FW_ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLengthMsg)
FW_END_MESSAGE_MAP()

namespace {

// Room around a pane's text: the sunken frame and a little air.
constexpr int kPanePadding = 6;

}  // namespace

CStatusBar::CStatusBar() { SetBorders(0, 0, 0, 0); }

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, id); }

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id)
{
    FwInitControls();
    m_dwStyle = style & CBRS_ALL;
    // The frame's layout places the bar; the control must not move or size itself.
    DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | (ctrlStyle & 0xFFFF) | CCS_NOPARENTALIGN | CCS_NOMOVEY |
                        CCS_NODIVIDER | CCS_NORESIZE;
    return CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

int CStatusBar::TextWidth(const char* text) const
{
    HDC dc = ::GetDC(m_hWnd);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return size.cx;
}

// Rebuilds the panes from nothing; null ids leave the bar without panes. Widths are measured here
// once: SetPaneText doesn't change them later. A string that isn't found still makes a pane, with
// no text and width 0.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    m_panes.clear();
    BOOL allFound = TRUE;
    for (int i = 0; ids && i < count; ++i) {
        Pane pane;
        pane.id = ids[i];
        // The pane isn't in m_panes yet, so CommandToIndex(0) below finds only earlier empty
        // panes. With ids {0, 5, 0} the first pane stretches without borders and the third stays a
        // plain pane of width 0.
        if (pane.id != 0) {
            if (!pane.text.LoadString(pane.id)) allFound = FALSE;
            pane.width = TextWidth(pane.text);
        } else if (CommandToIndex(0) < 0) {
            // The first empty pane takes the room the others leave; at the left end it shows prompts bare.
            pane.style = SBPS_STRETCH | (i == 0 ? SBPS_NOBORDERS : 0);
        }
        m_panes.push_back(pane);
    }
    UpdateParts();
    return allFound;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    ::SetRectEmpty(rect);
    if (index < 0 || index >= GetCount() || !m_hWnd) return;
    SendMessage(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || index >= GetCount()) {
        id = style = 0;
        width = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount()) return;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    pane.id = id;
    pane.style = style;
    pane.width = std::max(0, width);
    UpdateParts();
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount() || m_panes[static_cast<size_t>(index)].style == style) return;
    // A change of stretching moves the edges of other panes, so everything is laid out again;
    // other bits touch this pane alone.
    bool stretchChanged = ((m_panes[static_cast<size_t>(index)].style ^ style) & SBPS_STRETCH) != 0;
    m_panes[static_cast<size_t>(index)].style = style;
    if (stretchChanged)
        UpdateParts();
    else
        UpdatePane(index);
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL update)
{
    if (index < 0 || index >= GetCount()) return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(index)];
    CString next(text ? text : "");
    // Idle updates may set the same text again and again; stopping here avoids needless
    // repainting.
    if (pane.text == next) return TRUE;
    pane.text = next;
    UpdatePane(index);
    if (update && m_hWnd) {
        CRect r;
        GetItemRect(index, &r);
        InvalidateRect(&r);
    }
    return TRUE;
}

void CStatusBar::SetMinHeight(int height)
{
    // The value is kept even without a window, because CalcFixedLayout applies it too.
    m_nMinHeight = std::max(0, height);
    if (m_hWnd) SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(m_nMinHeight));
}

// The index isn't checked here, so callers must pass a valid one.
void CStatusBar::UpdatePane(int index)
{
    if (!m_hWnd) return;
    const Pane& pane = m_panes[static_cast<size_t>(index)];
    // The low byte is the part and the bits above it say how it is drawn: pane 2 with SBPS_POPOUT
    // (0x0200) gives 0x0202. SBPS_DISABLED and SBPS_STRETCH mean nothing to the control and are
    // masked out.
    WPARAM kind = static_cast<WPARAM>(index) | (pane.style & (SBT_NOBORDERS | SBT_POPOUT | SBT_OWNERDRAW));
    if (pane.style & SBPS_OWNERDRAW) {
        SendMessage(SB_SETTEXTA, kind, 0);
    } else {
        // A disabled pane is blank in the control only; m_panes keeps its text, which comes back
        // when the pane is enabled.
        const char* shown = (pane.style & SBPS_DISABLED) ? "" : pane.text.GetString();
        SendMessage(SB_SETTEXTA, kind, reinterpret_cast<LPARAM>(shown));
    }
}

void CStatusBar::UpdateParts()
{
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int borders[3] = {0, 0, 2};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    int gap = std::max(0, borders[2]);

    // Example: client width 400, gap 2, a stretching pane of width 0 followed by widths 30 and 40.
    // fixed is 2 + 36 + 2 + 46 = 86, the first pane gets 400 - 86 = 314, and the right edges are
    // 314, 352 and 400.
    int fixed = 0, stretchIndex = -1;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        // Only the first stretching pane stretches; a second one counts with its own width.
        if ((m_panes[i].style & SBPS_STRETCH) && stretchIndex < 0)
            stretchIndex = static_cast<int>(i);
        else
            fixed += m_panes[i].width + kPanePadding;
        if (i > 0) fixed += gap;
    }
    std::vector<int> edges;
    int x = client.left;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        int extent = m_panes[i].width + kPanePadding;
        // In a narrow bar the stretching pane still keeps its own width plus padding, and the
        // panes after it may run past the right edge.
        if (static_cast<int>(i) == stretchIndex) extent = std::max(extent, client.Width() - fixed);
        if (i > 0) x += gap;
        x += extent;
        edges.push_back(x);
    }
    if (edges.empty()) edges.push_back(-1);
    // The control paints itself at once at every text it is given (under Wine): the parts and their texts are
    // put in with its drawing held, and it is drawn once, with the next paint. A hidden bar is not held (the end
    // of a hold would show it).
    const bool hold = (GetStyle() & WS_VISIBLE) != 0;
    if (hold) SendMessage(WM_SETREDRAW, FALSE);
    // Parts come first, because each text is addressed to a part by its index.
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (size_t i = 0; i < m_panes.size(); ++i) UpdatePane(static_cast<int>(i));
    if (hold) {
        SendMessage(WM_SETREDRAW, TRUE);
        Invalidate();
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    CSize size = CControlBar::CalcFixedLayout(stretch, horz);
    HDC dc = ::GetDC(m_hWnd);
    HFONT font = m_hWnd ? reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)) : nullptr;
    if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    int borders[3] = {0, 2, 2};
    if (m_hWnd) SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    // The text, the panes' sunken frames (two lines each side) and the control's own top and bottom border.
    int height = tm.tmHeight + 4 + 2 * std::max(0, borders[1]);
    // With a font 13 pixels high and a top and bottom border of 2 the height is 13 + 4 + 4 = 21; a
    // minimum of 30 would win over it.
    size.cy += std::max(height, m_nMinHeight);
    if (!stretch) {
        int width = 0;
        for (const Pane& pane : m_panes) width += pane.width + kPanePadding + std::max(0, borders[2]);
        size.cx += width;
    }
    return size;
}

void CStatusBar::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM && lParam) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result) *result = TRUE;
        return TRUE;
    }
    return CControlBar::OnChildNotify(message, wParam, lParam, result);
}

void CStatusBar::OnSize(UINT, int, int)
{
    Default();
    UpdateParts();
}

// The window text is the text of the stretching pane (the frame shows its prompts there); a status bar
// without one keeps its window text to itself.
LRESULT CStatusBar::OnSetTextMsg(WPARAM, LPARAM lParam)
{
    int index = CommandToIndex(0);
    if (index >= 0) SetPaneText(index, reinterpret_cast<const char*>(lParam));
    return TRUE;
}

LRESULT CStatusBar::OnGetTextMsg(WPARAM wParam, LPARAM lParam)
{
    int index = CommandToIndex(0);
    CString text = index >= 0 ? m_panes[static_cast<size_t>(index)].text : CString();
    auto* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer || wParam == 0) return 0;
    // wParam counts the terminating null: "Ready" with wParam 4 is cut to "Rea", and 3 is
    // returned.
    lstrcpynA(buffer, text, static_cast<int>(wParam));
    return lstrlenA(buffer);
}

LRESULT CStatusBar::OnGetTextLengthMsg(WPARAM, LPARAM)
{
    int index = CommandToIndex(0);
    return index >= 0 ? m_panes[static_cast<size_t>(index)].text.GetLength() : 0;
}

// ----- command states -----

void FwStatusCmdUI::Enable(BOOL on)
{
    m_bEnableChanged = true;
    auto* bar = static_cast<CStatusBar*>(m_pOther);
    UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    bar->SetPaneStyle(static_cast<int>(m_nIndex), on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
}

// A checked pane is raised, an unchecked one loses the raised frame; any value other than 0 counts
// as checked.
void FwStatusCmdUI::SetCheck(int check)
{
    auto* bar = static_cast<CStatusBar*>(m_pOther);
    UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    bar->SetPaneStyle(static_cast<int>(m_nIndex), check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
}

void FwStatusCmdUI::SetText(const char* text)
{
    static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL)
{
    FwStatusCmdUI state;
    // The FwStatusCmdUI methods cast m_pOther to CStatusBar and use m_nIndex as the pane, so both
    // must be set before DoUpdate.
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        UINT id = m_panes[static_cast<size_t>(i)].id;
        // An empty pane has no command to ask for; the first one gets its text as the window text.
        if (id == 0) continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = id;
        // Panes that nobody updates keep their state: an indicator is not a command.
        state.DoUpdate(target, FALSE);
    }
}
