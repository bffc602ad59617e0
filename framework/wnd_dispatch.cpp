// Message dispatch of CWnd: the message map, commands and notifications, reflection to controls, and
// owner-drawn menus.
#include "framework/wnd.h"

#include "framework/app.h"
#include "framework/seams.h"
#include "framework/threadstate.h"

// Decides who answers a window message, in steps that stop at the first taker. OnWndMsg hands
// WM_COMMAND and WM_NOTIFY to OnCommand and OnNotify, which try the sending control and then route
// through OnCmdMsg; other messages go to the control they concern, if there is one, and then to a
// single message-map lookup. FALSE means not handled, so the caller may try the next candidate.
// The window helpers further down work directly on m_hWnd.
FW_BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    FW_ON_WM_DRAWITEM()
    FW_ON_WM_MEASUREITEM()
FW_END_MESSAGE_MAP()

namespace {

// A command's enabled state as its update handlers see it, without touching any menu or control.
class ProbeCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        m_enabled = on != FALSE;
        m_bEnableChanged = true;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(const char*) override {}
    // Starts true, so a command whose update handlers never call Enable is not refused by
    // OnCommand.
    bool m_enabled = true;
};

// The WM_CTLCOLOR* numbers are consecutive, so a range test covers them and the distance from the
// first gives the control type: WM_CTLCOLORSTATIC (0x0138) less WM_CTLCOLORMSGBOX (0x0132) is 6,
// which is CTLCOLOR_STATIC.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// The child control that a parent-notification message is about, or null.
HWND NotifyingChild(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem holds a menu handle, not a window. Null keeps it out of
        // reflection and leaves the message to the map, where OnDrawItem deals with menus.
        return dis && dis->CtlType != ODT_MENU ? dis->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // This structure carries no window handle, so the control has to be looked up by its id.
        return mis && mis->CtlType != ODT_MENU ? ::GetDlgItem(parent, static_cast<int>(mis->CtlID)) : nullptr;
    }
    case WM_COMPAREITEM: {
        auto* cis = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
        return cis ? cis->hwndItem : nullptr;
    }
    case WM_DELETEITEM: {
        auto* dis = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
        return dis ? dis->hwndItem : nullptr;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_VKEYTOITEM:
    // lParam is null when the scroll message comes from the window's own scroll bar, so that
    // message goes straight to this window's map.
    case WM_CHARTOITEM: return reinterpret_cast<HWND>(lParam);
    default:
        if (IsCtlColor(message)) return reinterpret_cast<HWND>(lParam);
        (void)wParam;
        return nullptr;
    }
}

}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT dummy = 0;
    if (!result) result = &dummy;

    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header) return FALSE;
        *result = 0;
        return OnNotify(wParam, lParam, result);
    }

    // The control's own object answers first.
    if (HWND child = NotifyingChild(m_hWnd, message, wParam, lParam)) {
        // A message naming this very window is not reflected; it is an ordinary message for the
        // map below.
        if (child != m_hWnd && ReflectToChild(child, message, wParam, lParam, result)) return TRUE;
    }

    UINT key = IsCtlColor(message) ? FW_WM_CTLCOLOR : message;
    const FwMsgMapEntry* entry = FindMessageEntry(key);
    if (!entry) return FALSE;
    FwMsgCall call = {message, wParam, lParam, 0, 0, nullptr, false};
    if (key == FW_WM_CTLCOLOR) call.code = static_cast<int>(message - WM_CTLCOLORMSGBOX);
    *result = entry->thunk(this, call);
    // The handler ran but passed the message up. *result already holds its return value, which
    // means nothing once FALSE is returned.
    if (call.declined) return FALSE;
    if (key == FW_WM_CTLCOLOR && *result == 0) {
        // A handler that gives no brush leaves the colours to the default processing.
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);

    if (control) {
        if (ReflectToChild(control, WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
        // A control with id 0 can still handle its own notification, but it has no command id to
        // route by.
        if (id == 0) return FALSE;
    } else {
        // A menu command or an accelerator: an update handler that disabled the command refuses it.
        if (id == 0) return FALSE;
        ProbeCmdUI probe;
        probe.m_nID = id;
        probe.DoUpdate(this, FALSE);
        // TRUE without running anything: the disabled command counts as handled, so neither a
        // handler nor the default processing sees it.
        if (!probe.m_enabled) return TRUE;
        // The high word is 0 for a menu and 1 for an accelerator; one code replaces both, so the
        // same map entry serves either.
        code = FW_CN_COMMAND;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    // The header must not be null here; OnWndMsg filters that case out before calling.
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->hwndFrom && ReflectToChild(header->hwndFrom, WM_NOTIFY, 0, lParam, result)) return TRUE;
    FwNotifyInfo info = {header, result};
    return OnCmdMsg(static_cast<UINT>(header->idFrom), FwNotifyCode(header->code), &info, nullptr);
}

BOOL CWnd::ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only an attached object can have reflected handlers, so a control without one is left to the
    // parent and no temporary wrapper is made.
    CWnd* wnd = FromHandlePermanent(child);
    if (!wnd) return FALSE;
    LRESULT dummy = 0;
    return wnd->OnChildNotify(message, wParam, lParam, result ? result : &dummy);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const FwMsgMapEntry* entry;
    FwMsgCall call = {message, wParam, lParam, 0, 0, nullptr, false};
    FwNotifyInfo info = {nullptr, result};
    if (message == WM_COMMAND) {
        call.code = HIWORD(wParam);
        call.id = LOWORD(wParam);
        entry = FindReflectEntry(WM_COMMAND, HIWORD(wParam));
    } else if (message == WM_NOTIFY) {
        info.header = reinterpret_cast<NMHDR*>(lParam);
        call.code = static_cast<int>(info.header->code);
        call.id = static_cast<UINT>(info.header->idFrom);
        call.extra = &info;
        entry = FindReflectEntry(WM_NOTIFY, info.header->code);
    } else if (IsCtlColor(message)) {
        call.code = static_cast<int>(message - WM_CTLCOLORMSGBOX);
        entry = FindReflectEntry(FW_WM_CTLCOLOR, 0);
    } else {
        entry = FindReflectEntry(message, 0);
    }
    if (!entry) return FALSE;
    LRESULT r = entry->thunk(this, call);
    if (call.declined) return FALSE;
    // Other messages answer with the thunk's return value, so result must not be null for them;
    // ReflectToChild supplies a dummy. A WM_NOTIFY handler can reach the result through info
    // instead.
    if (message != WM_COMMAND && message != WM_NOTIFY) *result = r;
    return TRUE;
}

// ----- command routing -----

BOOL CWnd::OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo)
{
    // Comparing with this, here and for the last route, prevents endless recursion when a route
    // names the window itself.
    if (CCmdTarget* first = GetCommandRouteFirst())
        if (first != this && first->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if (DispatchOwnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if (CCmdTarget* last = GetCommandRouteLast())
        if (last != this && last->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return FALSE;
}

CCmdTarget* CWnd::GetCommandRouteFirst() const { return nullptr; }

CCmdTarget* CWnd::GetCommandRouteLast() const
{
    CWinThread* thread = FwGetThread();
    // Only the current thread's main window passes commands on to the thread object. For other
    // windows the route ends at their own table unless a derived class overrides this.
    if (thread && thread->m_pMainWnd == this) return thread;
    return nullptr;
}

// ----- owner-drawn menus -----

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT drawItem)
{
    if (drawItem && drawItem->CtlType == ODT_MENU) {
        if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(drawItem->hwndItem))) {
            menu->DrawItem(drawItem);
            return;
        }
    }
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT measureItem)
{
    if (measureItem && measureItem->CtlType == ODT_MENU) {
        // The item's menu: a tracked pop-up of this thread, the window's menu, or its system menu.
        HMENU candidates[] = {CMenu::GetTrackedPopup(), ::GetMenu(m_hWnd), ::GetSystemMenu(m_hWnd, FALSE)};
        for (HMENU m : candidates) {
            // The structure has an item id but no menu handle, so the menus are searched in turn.
            // When two contain the same id the earlier candidate wins, which puts an open pop-up
            // first.
            if (CMenu* menu = CMenu::FindPermanentMenuOf(m, measureItem->itemID)) {
                menu->MeasureItem(measureItem);
                return;
            }
        }
    }
    Default();
}

LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }

// ----- operations -----

CWnd* CWnd::GetTopLevelParent() const
{
    // The WS_CHILD test ends the climb at the first top-level window; for a pop-up, GetParent
    // would return its owner and lead into another window tree.
    HWND h = m_hWnd, parent;
    while (h && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) && (parent = ::GetParent(h)) != nullptr) h = parent;
    return FromHandle(h);
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = GetStyle();
    // Bits are removed before others are added, so a bit in both arguments ends up set.
    DWORD next = (style & ~remove) | add;
    if (style == next) return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    // Windows caches frame metrics, so a change to border or caption styles shows only if the
    // caller passes SWP_FRAMECHANGED.
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = GetExStyle();
    DWORD next = (style & ~remove) | add;
    if (style == next) return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

void CWnd::GetWindowText(CString& text) const
{
    // The reported length may count characters rather than bytes (rich edit controls do), so the room
    // allows two bytes a character and grows when the text still fills it.
    int room = ::GetWindowTextLengthA(m_hWnd) * 2 + 2;
    for (;; room *= 2) {
        int n = ::GetWindowTextA(m_hWnd, text.GetBufferSetLength(room), room);
        // A reported length of 10 gives room 22, and up to 19 bytes are accepted; 20 or 21 may
        // mean truncation, as a two-byte character can be dropped at the end, so room becomes 44.
        // Empty text takes two passes, with room 2 and then 4. The upper limit ends the loop even
        // if the text still fills the buffer.
        if (n < room - 2 || room > (1 << 24)) {
            text.ReleaseBuffer(n > 0 ? n : 0);
            return;
        }
    }
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (!item) {
        text.Empty();
        return 0;
    }
    CWnd temp(item);
    temp.GetWindowText(text);
    // The wrapper only borrows the control's handle; clearing it keeps the destructor from acting
    // on a window it does not own.
    temp.m_hWnd = nullptr;
    return text.GetLength();
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    HWND owner = alternateOwner ? alternateOwner->m_hWnd
                                : ((GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    RECT area;
    // A hidden or minimized owner gives no useful rectangle, so the work area is used instead. A
    // child is centred in its parent's client area, whose coordinates its position is measured in,
    // even when alternateOwner is given.
    if (owner && !(GetStyle() & WS_CHILD) && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
    } else if (GetStyle() & WS_CHILD) {
        ::GetClientRect(::GetParent(m_hWnd), &area);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT self;
    ::GetWindowRect(m_hWnd, &self);
    int w = self.right - self.left, h = self.bottom - self.top;
    int x = (area.left + area.right - w) / 2;
    int y = (area.top + area.bottom - h) / 2;
    if (!(GetStyle() & WS_CHILD)) {
        RECT work;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // Right and bottom are corrected before left and top, so an oversized window keeps its
        // top-left corner in view: width 1200 in a work area of 0 to 1000 gives x = -200, then 0.
        if (x + w > work.right) x = work.right - w;
        if (y + h > work.bottom) y = work.bottom - h;
        if (x < work.left) x = work.left;
        if (y < work.top) y = work.top;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        // Each child gets the message before its own children. The temporary wrapper serves only
        // to recurse, and its handle is cleared before it is destroyed.
        if (deep && ::GetTopWindow(child)) {
            CWnd temp(child);
            temp.SendMessageToDescendants(message, wParam, lParam, TRUE);
            temp.m_hWnd = nullptr;
        }
    }
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type)
{
    return FwMessageBox(m_hWnd, text, caption, type);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
