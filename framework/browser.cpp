// The web page window: the system's web-browser control where it can render, the fallback pane elsewhere.
#include "framework/browser.h"

#include <exdisp.h>
#include <exdispid.h>
#include <ole2.h>

#include <string>

#include "framework/seams.h"

FW_IMPLEMENT_DYNAMIC(CWebBrowser2, CWnd)

namespace {

// Posted to itself by the fallback pane: the page named in m_strPending has "loaded".
constexpr UINT kCompleteMsg = WM_APP + 0x3F0;

// Used when Create is passed backEndAuto. If this is backEndAuto too, Create decides by
// IsEngineAvailable.
CWebBrowser2::BackEnd g_defaultBackEnd = CWebBrowser2::backEndAuto;

// Converts code page 936 text to UTF-16; null, empty or unconvertible text gives an empty string.
std::wstring Wide(const char* text)
{
    if (!text || !*text) return std::wstring();
    // With length -1 the count includes the terminator: "abc" gives 4, and the resize below trims
    // the string to 3 characters.
    int n = ::MultiByteToWideChar(936, 0, text, -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    ::MultiByteToWideChar(936, 0, text, -1, &w[0], n);
    w.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
    return w;
}

// The way back from UTF-16 to code page 936, for text that the control hands out. Characters
// outside that code page are replaced by the system's default character.
CString Narrow(const wchar_t* text)
{
    if (!text || !*text) return CString();
    int n = ::WideCharToMultiByte(936, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return CString();
    CString s;
    ::WideCharToMultiByte(936, 0, text, -1, s.GetBufferSetLength(n), n, nullptr, nullptr);
    s.ReleaseBuffer();
    return s;
}

// A string argument of an event, however the control passes it (by value, by reference, as a variant
// by reference).
CString VariantText(const VARIANT& v)
{
    // A variant may wrap another variant, so this unwraps by recursion until a string turns up.
    // Other types give an empty string.
    if (V_VT(&v) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(&v)) return VariantText(*V_VARIANTREF(&v));
    if (V_VT(&v) == VT_BSTR) return Narrow(V_BSTR(&v));
    if (V_VT(&v) == (VT_BSTR | VT_BYREF) && V_BSTRREF(&v)) return Narrow(*V_BSTRREF(&v));
    return CString();
}

// Wine's ntdll exports wine_get_version and the one in Windows does not, so the export tells them
// apart.
bool IsWine()
{
    HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

bool FolderExists(const char* path)
{
    DWORD a = ::GetFileAttributesA(path);
    // The first test is needed because INVALID_FILE_ATTRIBUTES has all bits set, the directory bit
    // among them; a missing path would otherwise pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The engine's folder holds the engine (a version folder or its package): a prefix's own "gecko" folder
// holds only the browser plug-in ("plugin") that Wine puts into every prefix, engine or not.
bool HoldsEngine(const std::string& folder)
{
    if (!FolderExists(folder.c_str())) return false;
    WIN32_FIND_DATAA entry;
    HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        const std::string name = entry.cFileName;
        // One entry besides ".", ".." and "plugin" is enough, and the loop stops there. The
        // comparison ignores case, as Windows file names do.
        found = name != "." && name != ".." && lstrcmpiA(name.c_str(), "plugin") != 0;
    } while (!found && ::FindNextFileA(find, &entry));
    ::FindClose(find);
    return found;
}

using AtlAxWinInitFn = BOOL(WINAPI*)();
using AtlAxGetControlFn = HRESULT(WINAPI*)(HWND, IUnknown**);

}  // namespace

// Receives the control's events and hands them to the browser object.
class FwBrowserEventSink : public IDispatch {
public:
    // The owner is a plain back pointer, not a counted one. The control may hold its reference to
    // the sink longer than the browser object lives, so DestroyControl calls Disconnect before it
    // gives up its own reference.
    explicit FwBrowserEventSink(CWebBrowser2* owner) : m_owner(owner) {}
    void Disconnect() { m_owner = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out) return E_POINTER;
        // The control asks for its event interface by id. That interface is a pure dispatch
        // interface, so the IDispatch pointer answers for it as well.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, DIID_DWebBrowserEvents2)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG n = ::InterlockedDecrement(&m_refs);
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        // After Disconnect, late events are still answered with S_OK but reach nobody.
        if (!m_owner || !params) return S_OK;
        // Arguments arrive last first.
        VARIANTARG* a = params->rgvarg;
        switch (id) {
        case DISPID_BEFORENAVIGATE2:
            // The count and the type of the cancel flag are checked before anything is indexed.
            // Reversed order puts cancel, the last of seven arguments, at a[0], the address at
            // a[5] and the frame at a[6].
            if (params->cArgs == 7 && V_VT(&a[0]) == (VT_BOOL | VT_BYREF)) {
                // The handlers work with BOOL, where true is 1, while the control expects
                // VARIANT_TRUE, which is -1; hence the local flag and the translation after the
                // call.
                BOOL cancel = FALSE;
                IDispatch* frame = V_VT(&a[6]) == VT_DISPATCH ? V_DISPATCH(&a[6]) : nullptr;
                m_owner->OnBeforeNavigate2(VariantText(a[5]), frame, &cancel);
                *V_BOOLREF(&a[0]) = cancel ? VARIANT_TRUE : VARIANT_FALSE;
            }
            break;
        case DISPID_DOCUMENTCOMPLETE:
            if (params->cArgs == 2) {
                // The frame pointer is borrowed from the event's arguments and no reference is
                // added, so a handler that keeps it must call AddRef itself.
                IDispatch* frame = V_VT(&a[1]) == VT_DISPATCH ? V_DISPATCH(&a[1]) : nullptr;
                m_owner->OnDocumentComplete(VariantText(a[0]), frame);
            }
            break;
        case DISPID_NEWWINDOW2:
            if (params->cArgs == 2 && V_VT(&a[0]) == (VT_BOOL | VT_BYREF)) {
                BOOL cancel = FALSE;
                m_owner->OnNewWindow2(&cancel);
                *V_BOOLREF(&a[0]) = cancel ? VARIANT_TRUE : VARIANT_FALSE;
            }
            break;
        default: break;
        }
        return S_OK;
    }

private:
    // Private, so that the object can go only through Release and never by a delete from outside.
    virtual ~FwBrowserEventSink() = default;
    // Starts at 1 for the creator's reference, which DestroyControl releases; a successful Advise
    // adds the control's own.
    LONG m_refs = 1;
    CWebBrowser2* m_owner;
};

FW_BEGIN_MESSAGE_MAP(CWebBrowser2, CWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_DESTROY()
    FW_ON_WM_SIZE()
    FW_ON_WM_PAINT()
    FW_ON_WM_SETCURSOR()
    FW_ON_WM_LBUTTONUP()
    FW_ON_MESSAGE(kCompleteMsg, OnCompleteMsg)
FW_END_MESSAGE_MAP()

void CWebBrowser2::SetDefaultBackEnd(BackEnd backEnd) { g_defaultBackEnd = backEnd; }

CWebBrowser2::BackEnd CWebBrowser2::GetDefaultBackEnd() { return g_defaultBackEnd; }

BOOL CWebBrowser2::IsEngineAvailable()
{
    // Outside Wine the system's control is taken as present; CreateControl still falls back if it
    // cannot be made.
    if (!IsWine()) return TRUE;
    // Wine renders through its own engine when it is installed in one of the places it looks first;
    // anywhere else it would offer a download, which a program must never trigger unasked.
    char windows[MAX_PATH] = {};
    ::GetWindowsDirectoryA(windows, sizeof windows);
    const std::string base = windows;
    // The first two places lie in the Windows folder of the prefix. The others are Unix folders,
    // seen through the Z: drive that Wine normally maps to the root directory.
    const std::string places[] = {base + "\\system32\\gecko", base + "\\syswow64\\gecko", "Z:\\usr\\share\\wine\\gecko",
                                  "Z:\\opt\\wine\\share\\wine\\gecko", "Z:\\usr\\local\\share\\wine\\gecko"};
    for (const std::string& place : places) {
        if (HoldsEngine(place)) return TRUE;
    }
    return FALSE;
}

// Covers an object that goes without having handled WM_DESTROY. After OnDestroy this second call
// finds everything null and does nothing.
CWebBrowser2::~CWebBrowser2() { DestroyControl(); }

BOOL CWebBrowser2::Create(const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, BackEnd backEnd)
{
    // An explicit choice wins over the default, and the default over detection. This must be
    // settled before CWnd::Create, because OnCreate runs inside that call and reads m_backEnd.
    m_backEnd = backEnd == backEndAuto ? g_defaultBackEnd : backEnd;
    if (m_backEnd == backEndAuto) m_backEnd = IsEngineAvailable() ? backEndControl : backEndFallback;
    const char* cls = FwRegisterWndClass(CS_DBLCLKS, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return CWnd::Create(cls, windowName, style | WS_CLIPCHILDREN, rect, parent, id);
}

BOOL CWebBrowser2::CreateInPlaceOf(CWnd* dialog, UINT id, BackEnd backEnd)
{
    HWND placeholder = dialog ? ::GetDlgItem(dialog->m_hWnd, static_cast<int>(id)) : nullptr;
    if (!placeholder) return FALSE;
    // Position and style have to be read before the placeholder is destroyed. Its rectangle comes
    // in screen coordinates, while a child window is placed in its parent's client coordinates.
    CRect rect;
    ::GetWindowRect(placeholder, &rect);
    dialog->ScreenToClient(&rect);
    // Only visibility, tab stop and border carry over; the remaining bits belong to the
    // placeholder's own window class and could mean something else here.
    DWORD style =
        static_cast<DWORD>(::GetWindowLongPtrA(placeholder, GWL_STYLE)) & (WS_VISIBLE | WS_TABSTOP | WS_BORDER);
    ::DestroyWindow(placeholder);
    return Create(nullptr, style | WS_CHILD, rect, dialog, id, backEnd);
}

int CWebBrowser2::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1) return -1;
    // The size is in tenths of a point, so 90 is 9 points. LinkRect and OnPaint both select this
    // font, which keeps the clickable area in line with the drawn text.
    m_font.CreatePointFont(90, "宋体");
    // A control that cannot be made leaves the fallback pane in its place.
    if (m_backEnd == backEndControl && !CreateControl()) m_backEnd = backEndFallback;
    return 0;
}

// Builds the control in steps: ATL host window, browser interface, event connection. A failure in
// the first two returns FALSE with m_pBrowser null, which is how the other methods recognise the
// fallback pane.
BOOL CWebBrowser2::CreateControl()
{
    HMODULE atl = ::LoadLibraryA("atl.dll");
    if (!atl) return FALSE;
    auto init = reinterpret_cast<AtlAxWinInitFn>(reinterpret_cast<void*>(::GetProcAddress(atl, "AtlAxWinInit")));
    auto getControl =
        reinterpret_cast<AtlAxGetControlFn>(reinterpret_cast<void*>(::GetProcAddress(atl, "AtlAxGetControl")));
    // AtlAxWinInit registers the "AtlAxWin" window class, so it must succeed before the host
    // window can be created.
    if (!init || !getControl || !init()) return FALSE;
    ::OleInitialize(nullptr);
    CRect client;
    GetClientRect(&client);
    // The ATL host class takes its window text as the name of the control to create, so this one
    // call makes both the host and the control inside it.
    m_hWndHost =
        ::CreateWindowExA(0, "AtlAxWin", "{8856F961-340A-11D0-A96B-00C04FD705A2}", WS_CHILD | WS_VISIBLE, 0, 0,
                          client.Width(), client.Height(), m_hWnd, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (!m_hWndHost) return FALSE;
    IUnknown* unknown = nullptr;
    if (FAILED(getControl(m_hWndHost, &unknown)) || !unknown) {
        DestroyControl();
        return FALSE;
    }
    HRESULT hr = unknown->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_pBrowser));
    // The query took its own reference when it succeeded, so the one from AtlAxGetControl is given
    // back either way.
    unknown->Release();
    if (FAILED(hr) || !m_pBrowser) {
        m_pBrowser = nullptr;
        DestroyControl();
        return FALSE;
    }
    // Events are optional: without a connection the control still shows pages and the result stays
    // TRUE, but the parent gets no notifications.
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(m_pBrowser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
        IConnectionPoint* point = nullptr;
        if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
            m_pSink = new FwBrowserEventSink(this);
            // A cookie of 0 stands for "not connected" and makes DestroyControl skip Unadvise.
            if (FAILED(point->Advise(m_pSink, &m_dwCookie))) m_dwCookie = 0;
            point->Release();
        }
        container->Release();
    }
    return TRUE;
}

// Takes down whatever CreateControl got done, and may be called repeatedly or on a half-built
// control since each part is tested and then cleared. The events are cut first, while m_pBrowser
// can still be queried for the connection point; the host window goes last.
void CWebBrowser2::DestroyControl()
{
    if (m_pBrowser && m_dwCookie) {
        IConnectionPointContainer* container = nullptr;
        if (SUCCEEDED(
                m_pBrowser->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)))) {
            IConnectionPoint* point = nullptr;
            if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point))) {
                point->Unadvise(m_dwCookie);
                point->Release();
            }
            container->Release();
        }
        m_dwCookie = 0;
    }
    if (m_pSink) {
        m_pSink->Disconnect();
        m_pSink->Release();
        m_pSink = nullptr;
    }
    if (m_pBrowser) {
        m_pBrowser->Release();
        m_pBrowser = nullptr;
    }
    // The IsWindow test covers a host that has already gone along with its parent window.
    if (m_hWndHost && ::IsWindow(m_hWndHost)) ::DestroyWindow(m_hWndHost);
    m_hWndHost = nullptr;
}

void CWebBrowser2::OnDestroy()
{
    // Windows sends WM_DESTROY to a parent before its children are destroyed, so the host window
    // still exists here and the control can be disconnected in order.
    DestroyControl();
    Default();
}

void CWebBrowser2::OnSize(UINT, int cx, int cy)
{
    // The host fills the whole client area; the fallback pane has none and is just repainted.
    if (m_hWndHost) ::MoveWindow(m_hWndHost, 0, 0, cx, cy, TRUE);
    Invalidate(TRUE);
}

// ----- operations -----

void CWebBrowser2::Navigate(const char* url)
{
    CString address = url ? url : "";
    if (m_pBrowser) {
        std::wstring w = Wide(address);
        BSTR bstr = ::SysAllocString(w.c_str());
        // An empty variant stands for "not given"; one serves for flags, target frame, post data
        // and headers alike.
        VARIANT empty;
        ::VariantInit(&empty);
        m_pBrowser->Navigate(bstr, &empty, &empty, &empty, &empty);
        ::SysFreeString(bstr);
        return;
    }
    FallbackGo(address, true);
}

void CWebBrowser2::GoBack()
{
    if (m_pBrowser) {
        m_pBrowser->GoBack();
    } else if (m_historyIndex > 0) {
        // Only the index moves. The list keeps the later pages, so GoForward can return to them
        // until Navigate records a new address.
        --m_historyIndex;
        FallbackGo(m_history[static_cast<size_t>(m_historyIndex)], false);
    }
}

void CWebBrowser2::GoForward()
{
    if (m_pBrowser) {
        m_pBrowser->GoForward();
    } else if (m_historyIndex + 1 < static_cast<int>(m_history.size())) {
        ++m_historyIndex;
        FallbackGo(m_history[static_cast<size_t>(m_historyIndex)], false);
    }
}

void CWebBrowser2::Stop()
{
    if (m_pBrowser) {
        m_pBrowser->Stop();
    } else {
        // The posted kCompleteMsg still arrives, but OnCompleteMsg finds nothing pending and
        // reports nothing.
        m_strPending.Empty();  // the pending completion is dropped
    }
}

void CWebBrowser2::Refresh()
{
    if (m_pBrowser) {
        m_pBrowser->Refresh();
    } else if (m_historyIndex >= 0) {
        FallbackGo(m_history[static_cast<size_t>(m_historyIndex)], false);
    }
}

void CWebBrowser2::SetSilent(BOOL silent)
{
    m_bSilent = silent;
    if (m_pBrowser) m_pBrowser->put_Silent(silent ? VARIANT_TRUE : VARIANT_FALSE);
}

void CWebBrowser2::SetToolBar(int on)
{
    if (m_pBrowser) m_pBrowser->put_ToolBar(on);
}

void CWebBrowser2::SetStatusBar(BOOL on)
{
    if (m_pBrowser) m_pBrowser->put_StatusBar(on ? VARIANT_TRUE : VARIANT_FALSE);
}

CString CWebBrowser2::GetLocationURL() const
{
    if (m_pBrowser) {
        // Stays null when the call fails, and SysFreeString accepts null, so the one release below
        // serves both cases.
        BSTR url = nullptr;
        CString result;
        if (SUCCEEDED(m_pBrowser->get_LocationURL(&url)) && url) result = Narrow(url);
        ::SysFreeString(url);
        return result;
    }
    return m_historyIndex >= 0 ? m_history[static_cast<size_t>(m_historyIndex)] : CString();
}

BOOL CWebBrowser2::GetBusy() const
{
    if (m_pBrowser) {
        VARIANT_BOOL busy = VARIANT_FALSE;
        m_pBrowser->get_Busy(&busy);
        return busy != VARIANT_FALSE;
    }
    // The fallback pane is busy from FallbackGo until its posted message is handled or Stop is
    // called.
    return !m_strPending.IsEmpty();
}

IDispatch* CWebBrowser2::GetDocument() const
{
    // By COM convention the caller owns the returned reference and must release it. The fallback
    // pane has no document and gives null.
    IDispatch* doc = nullptr;
    if (m_pBrowser && FAILED(m_pBrowser->get_Document(&doc))) doc = nullptr;
    return doc;
}

BOOL CWebBrowser2::ExecWB(int command, int option)
{
    if (!m_pBrowser) return FALSE;
    return SUCCEEDED(
        m_pBrowser->ExecWB(static_cast<OLECMDID>(command), static_cast<OLECMDEXECOPT>(option), nullptr, nullptr));
}

BOOL CWebBrowser2::TranslateKey(MSG* msg)
{
    // Only keyboard messages for this window or a window inside it are offered to the control, so
    // keys meant for other windows pass by untouched.
    if (!m_pBrowser || !msg || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    if (!IsSelfOrDescendant(msg->hwnd)) return FALSE;
    IOleInPlaceActiveObject* active = nullptr;
    if (FAILED(m_pBrowser->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&active))))
        return FALSE;
    // S_OK alone means that the control used the key. S_FALSE is a success code too, so a
    // SUCCEEDED test would swallow keys that it declined.
    BOOL taken = active->TranslateAccelerator(msg) == S_OK;
    active->Release();
    return taken;
}

// ----- events -----

void CWebBrowser2::OnBeforeNavigate2(const char* url, IDispatch* frame, BOOL* cancel)
{
    // Both back ends report through here. The record lives on the stack, which works because
    // SendMessage returns only after the parent has handled it; the parent answers by changing
    // n.cancel. Without a parent, the flag keeps the value it came with.
    FwBrowserNotify n = {{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), FW_BN_BEFORENAVIGATE2}, url, *cancel, frame};
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageA(parent, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
    *cancel = n.cancel;
}

void CWebBrowser2::OnDocumentComplete(const char* url, IDispatch* frame)
{
    // The completed page cannot be cancelled, so the flag is merely filled with FALSE and not read
    // back.
    FwBrowserNotify n = {{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), FW_BN_DOCUMENTCOMPLETE}, url, FALSE, frame};
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageA(parent, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
}

void CWebBrowser2::OnNewWindow2(BOOL* cancel)
{
    FwBrowserNotify n = {{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), FW_BN_NEWWINDOW2}, "", *cancel, nullptr};
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageA(parent, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
    *cancel = n.cancel;
}

// ----- the fallback pane -----

void CWebBrowser2::FallbackGo(const CString& url, bool recordHistory)
{
    BOOL cancel = FALSE;
    OnBeforeNavigate2(url, nullptr, &cancel);
    // The parent may refuse the page or even destroy this window while handling the notification,
    // so the handle is tested as well.
    if (cancel || !m_hWnd) return;
    if (recordHistory) {
        // A new address drops the pages ahead of the current one, as a browser's history does.
        m_history.resize(static_cast<size_t>(m_historyIndex + 1));
        m_history.push_back(url);
        // With pages A, B, C and the index at 0, going to D cuts the list to A and appends D,
        // leaving the index at 1. This must precede the window text below, since GetLocationURL
        // reads the entry at the index.
        m_historyIndex = static_cast<int>(m_history.size()) - 1;
    }
    m_strPending = url;
    // The pane is named after the address it shows, for accessibility tools and for other processes.
    ::SetWindowTextA(m_hWnd, GetLocationURL());
    Invalidate(TRUE);
    // Completion comes later from the message loop, as the control's does.
    PostMessage(kCompleteMsg, 0, 0);
}

LRESULT CWebBrowser2::OnCompleteMsg(WPARAM, LPARAM)
{
    // Empty means nothing is pending. Two quick navigations post two messages: the first reports
    // the latest address, and the second ends here.
    if (m_strPending.IsEmpty()) return 0;
    // The address is copied and the pending one cleared before the parent is told, so a parent
    // that navigates from its handler sets a new pending address that is not wiped afterwards.
    CString url = m_strPending;
    m_strPending.Empty();
    OnDocumentComplete(url, nullptr);
    return 0;
}

CRect CWebBrowser2::LinkRect()
{
    CString url = GetLocationURL();
    // An empty rectangle contains no point, so without an address there is neither a hand cursor
    // nor a clickable area.
    if (url.IsEmpty() || !m_hWnd) return CRect();
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, m_font.m_hObject);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, url, url.GetLength(), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // The link sits below the note drawn at y = 16. An address measuring 200 by 12 gives left 16,
    // top 40, right 216 and bottom 52.
    return CRect(16, 40, 16 + size.cx, 40 + size.cy);
}

void CWebBrowser2::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when the control covers the window, because they mark the
    // area as painted; otherwise Windows would keep sending WM_PAINT.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!m_pBrowser) {
        CRect client;
        GetClientRect(&client);
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
        HGDIOBJ old = ::SelectObject(dc, m_font.m_hObject);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        const char* note = "本机没有网页显示组件，可点击下面的地址用系统浏览器打开：";
        ::TextOutA(dc, 16, 16, note, lstrlenA(note));
        CString url = GetLocationURL();
        if (!url.IsEmpty()) {
            CRect link = LinkRect();
            ::SetTextColor(dc, RGB(0, 0, 238));
            ::TextOutA(dc, link.left, link.top, url, url.GetLength());
            ::MoveToEx(dc, link.left, link.bottom - 1, nullptr);
            HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 238));
            // The underline runs along the last pixel row of the link rectangle. The old pen is
            // selected back before the new one is deleted, as a pen must not be deleted while
            // selected.
            HGDIOBJ oldPen = ::SelectObject(dc, pen);
            ::LineTo(dc, link.right, link.bottom - 1);
            ::SelectObject(dc, oldPen);
            ::DeleteObject(pen);
        }
        ::SelectObject(dc, old);
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CWebBrowser2::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // WM_SETCURSOR carries no position, so the cursor is fetched in screen coordinates and
    // converted. Returning TRUE ends the processing, which keeps the default handling from setting
    // another cursor; borders and the hosted control take the default path.
    if (!m_pBrowser && hitTest == HTCLIENT) {
        POINT p;
        ::GetCursorPos(&p);
        ScreenToClient(&p);
        ::SetCursor(::LoadCursorA(nullptr, LinkRect().PtInRect(p) ? IDC_HAND : IDC_ARROW));
        return TRUE;
    }
    (void)wnd;
    (void)message;
    return static_cast<BOOL>(Default());
}

void CWebBrowser2::OnLButtonUp(UINT, CPoint point)
{
    if (m_pBrowser) return;
    // Only addresses a browser can open leave the program; anything else (a file, a command) stays put.
    if (LinkRect().PtInRect(point)) FwOpenWebAddress(m_hWnd, GetLocationURL());
}
