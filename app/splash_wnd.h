// The splash window: the home folder's "zex.bmp" at its own size, centred and top-most, while the
// start-up login connects. It goes on the first key or mouse button (which it swallows), after 35
// seconds, or when the login hides it; at most one is shown, and only after start-up enabled it.
#pragma once

#include <windows.h>

#include "framework/framework.h"

class CSplashWnd : public CWnd {
public:
    CSplashWnd();
    ~CSplashWnd() override;

    // Loads the bitmap and creates the window; FALSE when the bitmap cannot be loaded.
    BOOL Create(CWnd* parent);
    // Destroys the window and repaints the main window at once; that result, 0 without a main window.
    BOOL HideSplashWindow();

protected:
    int OnCreate(LPCREATESTRUCTA cs);
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void PostNcDestroy() override;
    FW_DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bitmap;
    HBITMAP m_loaded = nullptr;
};

void EnableSplashScreen(int enable);
void ShowSplashScreen(CWnd* parent);
BOOL HideSplashScreen();
// 1 when the message was taken (a key or button press while the splash is shown).
BOOL PreTranslateAppMessage(MSG* msg);
// The splash window shown now, or null.
CSplashWnd* ShownSplash();
