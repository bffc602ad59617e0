// The flat look: the list of subclassed windows, the thread hook and the replacement window procedure.
#include "ui/flat_look.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Gives standard controls a flat appearance by replacing their window procedure and painting over
// or instead of their own drawing. A linked list holds one node per attached window, with its
// former procedure and its state bits. Windows are attached singly, or for a whole thread:
// existing ones by enumeration, later ones through hooks. FlatWindowProc finds the node, handles
// what is special to the kind and leaves the rest to CommonPath, which runs the control's
// procedure, updates the state and repaints. The list and the hook handles are globals without a
// lock, so calls belong on one thread.
FlatNode* g_flatNodes = nullptr;
HHOOK g_flatHook = nullptr;
// The hook and enumeration callbacks have no parameter free for the variant, so they read it here;
// it must be set before either runs.
FlatVariant g_hookVariant = FlatVariant::Client;

// The order matters: GetFlatKind tests for index 0 (Button) and 2 (ComboBox), and the uninstaller
// variant leaves out the last entry by its position.
const char* const kFlatClasses[] = {"Button",        "Edit",          "ComboBox",      "SysDateTimePick32",
                                    "SysListView32", "ListBox",       "SysTreeView32", "msctls_hotkey32",
                                    "RICHEDIT",      "SysIPAddress32"};

DWORD StyleOf(HWND window) { return static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE)); }

void RedrawWhole(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
}

void PaintNode(const FlatNode& node)
{
    switch (node.kind) {
    case kFlatPush: PaintFlatButton(node); break;
    case kFlatCheck: PaintFlatCheckBox(node); break;
    case kFlatRadio: PaintFlatRadio(node); break;
    case kFlatFrame: PaintFlatBorder(node); break;
    case kFlatCombo: PaintFlatCombo(node); break;
    case kFlatGroup: PaintFlatGroupBox(node); break;
    default: break;
    }
}

void SetBit(FlatNode& node, unsigned bit, bool on)
{
    if (on)
        node.state |= bit;
    else
        node.state &= ~bit;
}

// EnumChildWindows already reaches grandchildren, so with this recursion deeper windows come up
// more than once. That does no harm: attaching an attached window or detaching a plain one does
// nothing.
BOOL CALLBACK FlatEnumProc(HWND window, LPARAM flag)
{
    if (flag)
        AttachFlatLook(window, g_hookVariant);
    else
        DetachFlatLook(window);
    ::EnumChildWindows(window, FlatEnumProc, flag);
    return TRUE;
}

// Which of the classes the flat look takes the window's class is; -1 for another class.
int FlatClassOf(HWND window, FlatVariant variant)
{
    char name[260] = {};
    if (::GetClassNameA(window, name, 260) <= 0) return -1;
    const int classes = variant == FlatVariant::Uninstaller ? 9 : 10;
    // The whole name must match, ignoring case, so a class such as "RichEdit20A" is not taken.
    for (int i = 0; i < classes; ++i)
        if (::lstrcmpiA(name, kFlatClasses[i]) == 0) return i;
    return -1;
}

// The thread-wide mode takes each window of its classes at its WM_CREATE, seen by a hook on the thread's sent
// messages. That hook costs every message of the thread a call into the window system's hook chain (under
// Wine a round trip to its server each), which made a dialog of thirty controls open two to three times
// slower; so it is on only from a window's creation (the creation hook, once a window) to its WM_CREATE.
std::vector<HWND> g_awaitingCreate;  // made, their WM_CREATE not yet sent
HHOOK g_createMessageHook = nullptr;

void StopWaitingForCreates()
{
    g_awaitingCreate.clear();
    if (g_createMessageHook) ::UnhookWindowsHookEx(g_createMessageHook);
    g_createMessageHook = nullptr;
}

LRESULT CALLBACK FlatCallWndHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // A window that fails before its WM_CREATE still gets WM_NCDESTROY, which takes it off the
        // list; otherwise the message hook would stay on waiting for it.
        if (call->message == WM_CREATE || call->message == WM_NCDESTROY) {
            const auto at = std::find(g_awaitingCreate.begin(), g_awaitingCreate.end(), call->hwnd);
            if (at != g_awaitingCreate.end()) {
                // Erased before attaching, because the redraw in AttachFlatLook can send messages
                // that enter this hook again and change the list.
                g_awaitingCreate.erase(at);
                if (call->message == WM_CREATE) AttachFlatLook(call->hwnd, g_hookVariant);
            }
        }
    }
    const LRESULT result = ::CallNextHookEx(g_createMessageHook, code, wParam, lParam);
    if (g_awaitingCreate.empty()) StopWaitingForCreates();
    return result;
}

LRESULT CALLBACK FlatCbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    // The window exists here but has had no message yet, so it is only noted. The result of
    // CallNextHookEx must be returned, as a nonzero value would call off the creation.
    if (code == HCBT_CREATEWND) {
        const HWND window = reinterpret_cast<HWND>(wParam);
        if (FlatClassOf(window, g_hookVariant) >= 0) {
            // A window whose creation was called off before its first message leaves its handle behind; a new
            // window may come with that handle.
            if (std::find(g_awaitingCreate.begin(), g_awaitingCreate.end(), window) == g_awaitingCreate.end())
                g_awaitingCreate.push_back(window);
            // One message hook serves all waiting windows, as when a dialog and its controls are
            // being created together.
            if (!g_createMessageHook)
                g_createMessageHook =
                    ::SetWindowsHookExA(WH_CALLWNDPROC, FlatCallWndHook, nullptr, ::GetCurrentThreadId());
        }
    }
    return ::CallNextHookEx(g_flatHook, code, wParam, lParam);
}

// The common path of every kind: the control's own procedure, then the state changes that show.
LRESULT CommonPath(FlatNode& node, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Copied first, since the node may be freed during the call below and the handle is needed to
    // look it up again.
    const HWND window = node.window;
    const LRESULT result = ::CallWindowProcA(node.previous, window, message, wParam, lParam);
    // The control's procedure may have detached or destroyed it.
    FlatNode* still = FindFlatNode(window);
    if (!still) return result;
    switch (message) {
    case WM_SETFOCUS:
        SetBit(*still, FLAT_FOCUSED, true);
        PaintNode(*still);
        break;
    case WM_KILLFOCUS:
        SetBit(*still, FLAT_FOCUSED, false);
        PaintNode(*still);
        break;
    case WM_ENABLE:
        SetBit(*still, FLAT_DISABLED, wParam == 0);
        PaintNode(*still);
        break;
    case WM_MOUSEMOVE:
        // Only the first move over the control paints; FLAT_HOT holds off the rest until
        // WM_MOUSELEAVE. With the left button down, as in a drag from elsewhere, the control does
        // not light up. Leave tracking ends with each WM_MOUSELEAVE, so it is requested anew on
        // each entry.
        if (!(still->state & FLAT_HOT) && !(wParam & MK_LBUTTON)) {
            still->state |= FLAT_HOT;
            PaintNode(*still);
            TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
            ::_TrackMouseEvent(&track);
        }
        break;
    case WM_MOUSELEAVE:
        if (still->state & FLAT_HOT) {
            still->state &= ~FLAT_HOT;
            PaintNode(*still);
        }
        break;
    default: break;
    }
    return result;
}

}  // namespace

bool FlatLookHookInstalled() { return g_flatHook != nullptr; }

// The pointer is good only until the window is detached or destroyed, so look it up again after a
// call that may do either.
FlatNode* FindFlatNode(HWND window)
{
    for (FlatNode* node = g_flatNodes; node; node = node->next)
        if (node->window == window) return node;
    return nullptr;
}

int GetFlatKind(HWND window, FlatVariant variant)
{
    const int found = FlatClassOf(window, variant);
    if (found < 0) return -1;
    const DWORD style = StyleOf(window);
    if (found == 0) {
        // The low bits are a button type, not flags, so they are compared as a number. An
        // automatic check box (3) gives kFlatCheck, or kFlatPush with BS_PUSHLIKE; an owner-drawn
        // button (11) gives -1 and is left alone.
        const DWORD type = style & 0x1F;
        const bool pushLike = (style & BS_PUSHLIKE) != 0;
        switch (type) {
        case 0:
        case 1: return kFlatPush;
        case 2:
        case 3:
        case 5:
        case 6: return pushLike ? kFlatPush : kFlatCheck;
        case 4:
        case 9: return pushLike ? kFlatPush : kFlatRadio;
        case 7: return kFlatGroup;
        default: return -1;
        }
    }
    // A simple combo box shows its list permanently and has no drop-down button.
    if (found == 2) return (style & 3) == CBS_SIMPLE ? -1 : kFlatCombo;
    return kFlatFrame;
}

FlatNode* AttachFlatLook(HWND window, FlatVariant variant)
{
    // Null also means "already attached", so the result does not tell whether the window has the
    // flat look.
    if (!window || FindFlatNode(window)) return nullptr;
    const int kind = GetFlatKind(window, variant);
    if (kind < 0) return nullptr;
    auto* node = static_cast<FlatNode*>(::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(FlatNode)));
    if (!node) return nullptr;
    const DWORD style = StyleOf(window);
    node->window = window;
    node->kind = kind;
    node->variant = variant;
    if (style & WS_DISABLED) node->state |= FLAT_DISABLED;
    if (::GetFocus() == window) node->state |= FLAT_FOCUSED;
    // Linked before the procedure is swapped: a message that reached FlatWindowProc without a node
    // would get only DefWindowProcA.
    node->next = g_flatNodes;
    g_flatNodes = node;
    node->previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FlatWindowProc)));
    if (kind == kFlatFrame) {
        if (style & ES_READONLY) node->state |= FLAT_READONLY;
    } else if (kind != kFlatCombo) {
        if ((style & 0x1F) == BS_DEFPUSHBUTTON) node->state |= FLAT_DEFAULT;
        // Asks the control's own procedure for the check state it already has; later changes are
        // followed through BM_SETCHECK.
        const LRESULT check = ::CallWindowProcA(node->previous, window, BM_GETCHECK, 0, 0);
        if (check == BST_CHECKED) node->state |= FLAT_CHECKED;
        if (check == BST_INDETERMINATE) node->state |= FLAT_INDETERMINATE;
    }
    RedrawWhole(window);
    return node;
}

namespace {
// Unlinks a node and frees it; the window procedure is the caller's business.
void DropNode(FlatNode* node)
{
    // Walks the links rather than the nodes, so removing the head needs no special case.
    for (FlatNode** link = &g_flatNodes; *link; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            break;
        }
    }
    ::HeapFree(::GetProcessHeap(), 0, node);
}
}  // namespace

FlatNode* DetachFlatLook(HWND window)
{
    FlatNode* node = FindFlatNode(window);
    if (!node) return nullptr;
    ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(node->previous));
    // The control's procedure is back in place by now. Dropping the node first would leave
    // FlatWindowProc without a record of it. The redraw comes last so that the control paints its
    // own look again.
    DropNode(node);
    RedrawWhole(window);
    // The node is gone; the result only tells that the window was attached.
    return reinterpret_cast<FlatNode*>(1);
}

// With a window, any nonzero flag attaches and zero detaches. Without one, only 1 and 0 have an
// effect: 1 returns the hook handle, 0 the result of unhooking, and a call that changes nothing
// returns 0. Switching off also detaches windows that were attached singly, if the enumeration
// reaches them.
LONG_PTR EnableFlatLook(HWND window, int flag, FlatVariant variant)
{
    if (window) return reinterpret_cast<LONG_PTR>(flag ? AttachFlatLook(window, variant) : DetachFlatLook(window));
    if (flag == 1) {
        if (g_flatHook) return 0;
        g_hookVariant = variant;
        ::EnumThreadWindows(::GetCurrentThreadId(), FlatEnumProc, 1);
        g_flatHook = ::SetWindowsHookExA(WH_CBT, FlatCbtHook, nullptr, ::GetCurrentThreadId());
        return reinterpret_cast<LONG_PTR>(g_flatHook);
    }
    if (flag == 0 && g_flatHook) {
        ::EnumThreadWindows(::GetCurrentThreadId(), FlatEnumProc, 0);
        // Windows still waiting for WM_CREATE are forgotten too, or they would be attached after
        // the mode had ended.
        StopWaitingForCreates();
        const BOOL removed = ::UnhookWindowsHookEx(g_flatHook);
        g_flatHook = nullptr;
        return removed;
    }
    return 0;
}

LRESULT CALLBACK FlatWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    FlatNode* node = FindFlatNode(window);
    if (!node) return ::DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window goes: its node goes with it, so a later window with the same handle starts afresh.
        const WNDPROC previous = node->previous;
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        // Frees the node, which is why the former procedure was copied out of it first; the call
        // below still needs it.
        DropNode(node);
        return ::CallWindowProcA(previous, window, message, wParam, lParam);
    }
    switch (node->kind) {
    case kFlatPush:
    case kFlatCheck:
    case kFlatRadio:
    case kFlatGroup:
        switch (message) {
        case WM_SETTEXT:
        case WM_PAINT: {
            // The button's own procedure is passed over: DefWindowProcA stores the text or
            // validates the window without drawing a button, and the flat painter then draws all
            // of it.
            const LRESULT result = ::DefWindowProcA(window, message, wParam, lParam);
            PaintNode(*node);
            return result;
        }
        case BM_SETCHECK: {
            const LRESULT result = ::CallWindowProcA(node->previous, window, message, wParam, lParam);
            // The two bits exclude each other: BST_INDETERMINATE sets the second and clears the
            // first, and BST_UNCHECKED clears both.
            SetBit(*node, FLAT_CHECKED, wParam == BST_CHECKED);
            SetBit(*node, FLAT_INDETERMINATE, wParam == BST_INDETERMINATE);
            PaintNode(*node);
            return result;
        }
        case BM_SETSTATE: {
            const LRESULT result = ::CallWindowProcA(node->previous, window, message, wParam, lParam);
            SetBit(*node, FLAT_PRESSED, wParam != 0);
            PaintNode(*node);
            return result;
        }
        case BM_SETSTYLE:
            // For push buttons the low bit tells BS_DEFPUSHBUTTON (1) from BS_PUSHBUTTON (0). The
            // message then goes on to CommonPath, so the control takes the style as well.
            SetBit(*node, FLAT_DEFAULT, (wParam & 1) != 0);
            PaintNode(*node);
            break;
        default: break;
        }
        break;
    case kFlatFrame:
        if (message == WM_NCPAINT) {
            // Default processing draws the standard border and any scroll bars; the flat border
            // has to follow to cover the former.
            const LRESULT result = ::DefWindowProcA(window, message, wParam, lParam);
            PaintFlatBorder(*node);
            return result;
        }
        if (message == EM_SETREADONLY) {
            SetBit(*node, FLAT_READONLY, wParam != 0);
            PaintFlatBorder(*node);
        }
        break;
    case kFlatCombo:
        if (message == WM_PAINT || message == WM_NCPAINT) {
            const LRESULT result = ::CallWindowProcA(node->previous, window, message, wParam, lParam);
            if (FlatNode* still = FindFlatNode(window)) PaintFlatCombo(*still);
            return result;
        }
        // Set before CommonPath runs the combo's procedure, so a repaint during that call already
        // shows the pressed state. Buttons get this bit from BM_SETSTATE instead.
        if (message == WM_LBUTTONDOWN) node->state |= FLAT_PRESSED;
        if (message == WM_LBUTTONUP) node->state &= ~FLAT_PRESSED;
        break;
    default: break;
    }
    return CommonPath(*node, message, wParam, lParam);
}
