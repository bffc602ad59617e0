/*
 * Keeps the current splash window behind a file-level pointer and closes it the same way for the
 * timer, for user input and for an explicit hide. Showing allocates the object; destroying its
 * window ends in PostNcDestroy, which frees the bitmap and deletes the object, and the destructor
 * clears the pointer. ShowSplashScreen does nothing until EnableSplashScreen has been given a
 * nonzero value.
 */
#include "app/splash_wnd.h"

#include <string>

#include "core/logic/app_state.h"

namespace {

int g_splashEnabled = 0;
CSplashWnd* g_splash = nullptr;
constexpr UINT_PTR kSplashTimer = 1;
constexpr UINT kSplashMilliseconds = 35000;

}  // namespace

FW_BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_PAINT()
    FW_ON_WM_TIMER()
FW_END_MESSAGE_MAP()

CSplashWnd::CSplashWnd() = default;

CSplashWnd::~CSplashWnd()
{
    if (g_splash == this) g_splash = nullptr;
}

BOOL CSplashWnd::Create(CWnd* parent)
{
    std::string path = std::string(LiveState().homeFolder) + "zex.bmp";
    m_loaded = static_cast<HBITMAP>(::LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!m_loaded) return FALSE;
    m_bitmap.Attach(m_loaded);
    BITMAP info = {};
    ::GetObjectA(m_loaded, sizeof info, &info);
    const char* cls = FwRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    return CreateEx(0, cls, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, info.bmWidth, info.bmHeight,
                    parent ? parent->m_hWnd : nullptr, nullptr);
}

int CSplashWnd::OnCreate(LPCREATESTRUCTA cs)
{
    // Returning -1 makes the window creation fail.
    if (Default() == -1) return -1;
    (void)cs;
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetTimer(kSplashTimer, kSplashMilliseconds);
    return 0;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    BITMAP info = {};
    ::GetObjectA(m_loaded, sizeof info, &info);
    CBitmap* old = memory.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before PostNcDestroy can delete it.
    memory.SelectObject(old);
}

void CSplashWnd::OnTimer(UINT_PTR id)
{
    if (id == kSplashTimer) HideSplashWindow();
}

BOOL CSplashWnd::HideSplashWindow()
{
    // This deletes the object through PostNcDestroy, so nothing after it may touch a member.
    DestroyWindow();
    CWnd* main = FwGetMainWnd();
    if (!main || !main->m_hWnd) return FALSE;
    main->UpdateWindow();
    return TRUE;
}

void CSplashWnd::PostNcDestroy()
{
    // Detached first so that m_bitmap's destructor does not delete the same handle again.
    HGDIOBJ bitmap = m_bitmap.Detach();
    if (bitmap) ::DeleteObject(bitmap);
    delete this;
}

void EnableSplashScreen(int enable) { g_splashEnabled = enable; }

void ShowSplashScreen(CWnd* parent)
{
    if (!g_splashEnabled || g_splash) return;
    // The pointer is set before Create so that an object deleting itself during a failed creation
    // can reset it to null, which turns the delete below into a no-op.
    g_splash = new CSplashWnd;
    if (!g_splash->Create(parent)) {
        // A window that was never made leaves the object to us (its destructor clears the pointer);
        // one destroyed while it was being made has deleted itself already.
        delete g_splash;
        return;
    }
    g_splash->CenterWindow();
    g_splash->UpdateWindow();
}

// FALSE means either that no splash was shown or that one was closed with no main window to
// repaint.
BOOL HideSplashScreen() { return g_splash ? g_splash->HideSplashWindow() : FALSE; }

CSplashWnd* ShownSplash() { return g_splash; }

BOOL PreTranslateAppMessage(MSG* msg)
{
    if (!g_splash || !g_splash->m_hWnd) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN: g_splash->HideSplashWindow(); return TRUE;
    default: return FALSE;
    }
}
