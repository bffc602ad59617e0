// CDrawHelper: the GDI routines the skinned controls share: two-colour gradients, colour arithmetic, plain,
// stretched and transparent bitmaps, window regions from a bitmap's shape, a pen line, a rounded label, the
// platform code and the message box of the last system error. The program uses the one instance g_DrawHelper;
// every call draws into a device context that the caller owns, on the GUI thread.
#pragma once

#include <windows.h>

#include "framework/gdi.h"

class CDrawHelper {
public:
    // Binds GradientFill from "msimg32.dll" unless `bindGradient` is false (the band method is then used).
    explicit CDrawHelper(bool bindGradient = true);
    virtual ~CDrawHelper();
    CDrawHelper(const CDrawHelper&) = delete;
    CDrawHelper& operator=(const CDrawHelper&) = delete;

    // Whether gradients go through the system routine.
    bool HasGradientRoutine() const { return m_gradientFill != nullptr; }

    // Colours (channels are independent; the results are COLORREF values).
    static COLORREF LightenColor(int amount, COLORREF color);
    static COLORREF DarkenColor(int amount, COLORREF color);
    static COLORREF GreyColor(COLORREF color);
    static COLORREF BlendColor(COLORREF color1, int percent, COLORREF color2);

    // Bitmaps; a null bitmap or an id that does not load gives (0, 0) and draws nothing.
    static CSize GetBitmapSize(CBitmap* bitmap);
    static CSize GetBitmapSizeById(UINT id);
    // width 0 and height 0: 1:1; width only: stretched to (width, bitmap height); height given: stretched to
    // (width or the bitmap width, height). Returns the size drawn.
    static CSize DrawBitmap(CDC* dc, CBitmap* bitmap, int x, int y, int width = 0, int height = 0);
    static CSize DrawBitmapById(CDC* dc, UINT id, int x, int y, int width = 0, int height = 0);
    // The bitmap stretched into (x, y, width, height), leaving the target as it was where the bitmap has the
    // transparent colour.
    static void DrawTransparent(CDC* dc, int x, int y, int width, int height, int maskWidth, int maskHeight,
                                COLORREF transparent, CBitmap* bitmap);
    static void DrawTransparentById(CDC* dc, int x, int y, int width, int height, int maskWidth, int maskHeight,
                                    COLORREF transparent, UINT id);
    // The same from the top-left corner of a source device context, copied 1:1.
    static void DrawTransparentFromDC(CDC* dc, int x, int y, int width, int height, CDC* source, int sourceWidth,
                                      int sourceHeight, COLORREF transparent);
    // Replaces the region's contents with the bitmap's non-transparent pixels; returns the bitmap's size.
    static CSize CreateRegionFromBitmap(CRgn* region, CBitmap* bitmap, COLORREF transparent);
    static CSize CreateRegionFromBitmapId(CRgn* region, UINT id, COLORREF transparent);

    // Drawing. `horizontal`: the colour changes from left to right, otherwise from top to bottom.
    void GradientFillRect(CDC* dc, const RECT& rect, COLORREF start, COLORREF end, bool horizontal) const;
    static void DrawPenLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color, int penStyle = PS_SOLID,
                            int penWidth = 1);
    static void DrawRoundLabel(CDC* dc, int left, int top, int right, int bottom, const char* text, int fillMode,
                               COLORREF textColor);

    // Platform code: 0 Win32s, 2/3/4 the Windows 9x family (95, 98, ME), 5 NT 4, 6 2000, 7 XP, 1 any other.
    static int GetWindowsVersion();
    // Platform code of a version record (the pure part of GetWindowsVersion).
    static int WindowsVersionCode(const OSVERSIONINFOA& info, DWORD versionWord);
    // Shows the text of GetLastError in an information box; nothing for 0.
    static void ShowLastError();

private:
    using GradientFillProc = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
    HMODULE m_msimg32 = nullptr;
    HMODULE m_user32 = nullptr;
    GradientFillProc m_gradientFill = nullptr;
};

// The one drawing helper of the program, built during static initialisation.
extern CDrawHelper g_DrawHelper;
