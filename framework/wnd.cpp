// The window handle map, window creation and subclassing, and the framework's window procedure.
#include "framework/wnd.h"

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <tuple>

#include "framework/app.h"
#include "framework/imagelist.h"
#include "framework/seams.h"
#include "framework/threadstate.h"

// Binds CWnd objects to window handles and routes window messages to them. While a window is being
// created, a hook attaches the object and installs FwWindowProc. That procedure finds the object
// by handle, records the message and calls WindowProc; what the object does not handle goes on to
// the procedure the window had before. WM_NCDESTROY ends the binding, after which PostNcDestroy
// may delete the object. The handle map, the current message and the creation hook are shared
// through FwGetThreadState.
FW_IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

// The framework keeps the previous procedure of a window also as a property, so that messages arriving for a
// window whose object is gone still reach it.
const char kSuperProp[] = "FwSuperProc";

// The system can create IME helper windows during a creation call. FwCbtHook skips them so that
// they do not take the object meant for the real window.
bool IsImeClass(HWND h)
{
    char name[32] = {};
    GetClassNameA(h, name, sizeof name);
    return lstrcmpiA(name, "IME") == 0 || lstrcmpiA(name, "MSCTFIME UI") == 0;
}

void ReportCallbackFailure(const char* what)
{
    std::fprintf(stderr, "window procedure: %s\n", what);
    FwMessageBox(nullptr, what, nullptr, MB_OK | MB_ICONSTOP);
}

}  // namespace

// ----- handle map -----

CWnd::~CWnd()
{
    // A wrapper made by FromHandle is not the permanent object of its handle, so deleting it
    // leaves the window alone. For a permanent object, the PostNcDestroy reached from here is
    // CWnd's empty one, because the derived part is already gone; an override with "delete this"
    // cannot run a second time.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this && ::IsWindow(m_hWnd)) {
        // Messages sent while the window goes reach this object as a plain CWnd.
        ::DestroyWindow(m_hWnd);
    }
    if (m_hWnd) Detach();
}

// A wrapper made here lasts only until DeleteTempMap, so callers should not keep the pointer.
CWnd* CWnd::FromHandle(HWND h)
{
    return FwGetThreadState().windows.FromHandle(h, [](HWND handle) { return std::make_unique<CWnd>(handle); });
}

CWnd* CWnd::FromHandlePermanent(HWND h) { return h ? FwGetThreadState().windows.FindPermanent(h) : nullptr; }

void CWnd::DeleteTempMap()
{
    // Clearing the handle first keeps the destructor away from both the window and the map.
    FwGetThreadState().windows.DeleteTemporary([](CWnd* w) { w->m_hWnd = nullptr; });
}

// Only records the pairing; messages reach the object once InstallProc has run. Fails for a null
// handle or an object that already has a window.
BOOL CWnd::Attach(HWND h)
{
    if (!h || m_hWnd) return FALSE;
    m_hWnd = h;
    FwGetThreadState().windows.SetPermanent(h, this);
    return TRUE;
}

// Leaves the window's procedure as it is; UnsubclassWindow is the call that also puts the old one
// back.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h) FwGetThreadState().windows.RemovePermanent(h, this);
    m_hWnd = nullptr;
    return h;
}

void CWnd::InstallProc()
{
    WNDPROC old = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
    // Saving FwWindowProc as its own predecessor would make DefWindowProc call back into it
    // without end.
    if (old == FwWindowProc) return;
    ::SetPropA(m_hWnd, kSuperProp, reinterpret_cast<HANDLE>(old));
    m_pfnSuper =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FwWindowProc)));
}

BOOL CWnd::SubclassWindow(HWND h)
{
    // A window has one object; a second would take its messages away from the first.
    if (!h || FromHandlePermanent(h)) return FALSE;
    if (!Attach(h)) return FALSE;
    // Runs with m_hWnd set but before the object receives messages.
    PreSubclassWindow();
    InstallProc();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND child = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
    return child ? SubclassWindow(child) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd) return nullptr;
    if (m_pfnSuper) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        ::RemovePropA(m_hWnd, kSuperProp);
        m_pfnSuper = nullptr;
    }
    return Detach();
}

// ----- creation -----

LRESULT CALLBACK FwCbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    FwThreadState& state = FwGetThreadState();
    if (code == HCBT_CREATEWND && state.creating) {
        HWND h = reinterpret_cast<HWND>(wParam);
        if (!IsImeClass(h)) {
            CWnd* wnd = state.creating;
            // Cleared before anything else, so one object takes one window: when a dialog is
            // created, the dialog window is attached and its controls then find null here.
            state.creating = nullptr;
            wnd->Attach(h);
            wnd->PreSubclassWindow();
            wnd->InstallProc();
        }
    }
    return ::CallNextHookEx(state.createHook, code, wParam, lParam);
}

// Arms the creation hook for one CreateWindowEx or CreateDialog call: the first window it makes is attached
// to `wnd` before that window's first message.
class FwCreationScope {
public:
    explicit FwCreationScope(CWnd* wnd) : m_state(FwGetThreadState()), m_previous(m_state.creating)
    {
        m_state.creating = wnd;
        if (!m_state.createHook)
            m_state.createHook = ::SetWindowsHookExA(WH_CBT, FwCbtHook, nullptr, ::GetCurrentThreadId());
        // Creations nest: a frame at depth 1 may create a child in its WM_CREATE at depth 2. The
        // inner scope brings the count back to 1 and the hook stays; the outer one reaches 0 and
        // removes it.
        ++m_state.createDepth;
    }
    ~FwCreationScope()
    {
        // Also drops the pointer when creation failed before the hook saw a window, so that a
        // later window is not attached to this object.
        m_state.creating = m_previous;
        if (--m_state.createDepth == 0 && m_state.createHook) {
            ::UnhookWindowsHookEx(m_state.createHook);
            m_state.createHook = nullptr;
        }
    }
    FwCreationScope(const FwCreationScope&) = delete;
    FwCreationScope& operator=(const FwCreationScope&) = delete;

private:
    FwThreadState& m_state;
    CWnd* m_previous;
};

HWND FwCreateDialogFor(CWnd* wnd, HINSTANCE module, const DLGTEMPLATE* templ, HWND parent, DLGPROC proc)
{
    FwCreationScope scope(wnd);
    return ::CreateDialogIndirectParamA(module, templ, parent, proc, 0);
}

const char* FwRegisterWndClass(UINT style, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // Map entries do not move, so the returned name stays valid while later classes are added.
    static std::map<std::tuple<UINT, HCURSOR, HBRUSH, HICON>, std::string> classes;
    auto key = std::make_tuple(style, cursor, background, icon);
    auto it = classes.find(key);
    if (it != classes.end()) return it->second.c_str();

    char name[96];
    std::snprintf(name, sizeof name, "FwWnd:%x:%p:%p:%p", style, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    WNDCLASSA wc = {};
    wc.style = style;
    // Windows of the class get the framework's procedure when their object attaches; the class itself keeps the
    // system's default so that the attached object's DefWindowProc ends there.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    // The name is built from the four values of the key, so a class already registered under it
    // has the same look and can be used.
    if (!::RegisterClassA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    return classes.emplace(key, name).first->second.c_str();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = FwRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return cs.lpszClass != nullptr;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, void* param)
{
    if (m_hWnd) return FALSE;
    CREATESTRUCTA cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.hInstance = ::GetModuleHandleA(nullptr);
    cs.lpCreateParams = param;
    // PreCreateWindow may change any field, since the creation call below reads them all from cs.
    // When it refuses, no window exists to send WM_NCDESTROY, so PostNcDestroy is called directly.
    // That may delete the object, hence no member is used afterwards.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    HWND h;
    {
        FwCreationScope scope(this);
        h = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                              cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    }
    if (!h) {
        // Creation refused (WM_CREATE returned -1, or a bad class): the object may already have been
        // detached by WM_NCDESTROY; make sure it is.
        if (m_hWnd) Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

// The context travels as the creation parameter, where CView::OnCreate picks it up to join the
// document.
BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

// The object may have deleted itself through PostNcDestroy by the time this returns, so callers
// must not assume that it still exists.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

void CWnd::OnNcDestroy() { Default(); }

// ----- the window procedure -----

const MSG* CWnd::GetCurrentMessage() { return &FwGetThreadState().current; }

// Passes on the parameters as they arrived, even if the handler changed its own copies. A handler
// that wants other values calls DefWindowProc itself.
LRESULT CWnd::Default()
{
    const MSG& m = FwGetThreadState().current;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CALLBACK FwWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (!wnd) {
        WNDPROC super = reinterpret_cast<WNDPROC>(::GetPropA(h, kSuperProp));
        // Last message of the window: the property is removed after its value was read, so this
        // message still reaches the old procedure.
        if (message == WM_NCDESTROY) ::RemovePropA(h, kSuperProp);
        return super ? ::CallWindowProcA(super, h, message, wParam, lParam)
                     : ::DefWindowProcA(h, message, wParam, lParam);
    }

    FwThreadState& state = FwGetThreadState();
    // Handlers can trigger further messages before they return. If WM_CREATE causes a WM_SIZE, the
    // inner call overwrites the current message, and restoring it lets a later Default() in the
    // outer handler pass on WM_CREATE again.
    MSG saved = state.current;
    state.current.hwnd = h;
    state.current.message = message;
    state.current.wParam = wParam;
    state.current.lParam = lParam;

    LRESULT result = 0;
    // No exception may unwind into the system's code that called us.
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (const CUserException&) {
        // The user has been told already.
    } catch (const CException& e) {
        e.ReportError(MB_OK | MB_ICONSTOP, "程序内部错误。");
        // -1 from WM_CREATE makes the system destroy the window and the creation call return null.
        // For other messages the result stays 0.
        if (message == WM_CREATE) result = -1;
    } catch (const std::bad_alloc&) {
        CMemoryException().ReportError(MB_OK | MB_ICONSTOP);
        if (message == WM_CREATE) result = -1;
    } catch (const std::exception& e) {
        ReportCallbackFailure(e.what());
        if (message == WM_CREATE) result = -1;
    } catch (...) {
        ReportCallbackFailure("程序内部错误。");
        if (message == WM_CREATE) result = -1;
    }
    state.current = saved;

    // The map is asked again because a handler may have detached or deleted the object meanwhile;
    // comparing pointers does not touch it.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(h) == wnd) {
        // The window is gone: unlink the object, then let it clean up (it may delete itself).
        ::RemovePropA(h, kSuperProp);
        wnd->m_pfnSuper = nullptr;
        wnd->Detach();
        wnd->PostNcDestroy();
    }
    return result;
}
