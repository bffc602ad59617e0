// Menu themes and the pop-up menu hook. A theme bundles one look of the owner-drawn menus: the measure and
// draw painters that size and paint the items, and whether pop-up menu windows get a border of its own. Three
// themes exist (1 classic, 2 XP with its own border, 3 XP on the system's border); SetMenuTheme chooses the
// current one. A hook on the GUI thread subclasses the system's pop-up menu windows (class "#32768") while
// they are shown (a message hook, on only while such a window exists: a creation hook arms it) so that the
// current theme can draw their border and background and join a pop-up to the menu-bar item it drops from.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

class CNewMenu;

using MenuMeasurePainter = void (*)(CNewMenu* menu, LPMEASUREITEMSTRUCT measure, bool bar);
using MenuDrawPainter = void (*)(CNewMenu* menu, LPDRAWITEMSTRUCT draw, bool bar);

void MeasureItemClassic(CNewMenu* menu, LPMEASUREITEMSTRUCT measure, bool bar);
void MeasureItemXP(CNewMenu* menu, LPMEASUREITEMSTRUCT measure, bool bar);
void DrawItemClassic(CNewMenu* menu, LPDRAWITEMSTRUCT draw, bool bar);
void DrawItemXP(CNewMenu* menu, LPDRAWITEMSTRUCT draw, bool bar);
void DrawCheckGlyph(HDC dc, RECT rect, bool hasCheckBitmap, UINT state);
void DrawSysCommandGlyph(HDC dc, RECT rect, UINT id, UINT state);
void DrawMarlettGlyph(HDC dc, RECT rect, char glyph, bool bold);
// The colour of menus: the flat menu-bar colour on XP with flat menus, else COLOR_MENU.
COLORREF GetMenuColor();
COLORREF IconShadowColor(COLORREF c);

// What the pop-up window subclassing keeps per window.
struct MenuWindowInfo {
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0;
    int flags = 0;  // 1: subclassed on 0x1E2; 2: InitWindow changed the styles
    int paintFlag = 1;
    HMENU menu = nullptr;
};

class CMenuTheme {
public:
    CMenuTheme(int id, int flags, MenuMeasurePainter measure, MenuDrawPainter draw)
        : m_id(id), m_flags(flags), m_measure(measure), m_draw(draw)
    {}
    virtual ~CMenuTheme() = default;
    virtual BOOL InitWindow(HWND window);
    virtual BOOL UninitWindow(HWND window);
    virtual BOOL HasOwnBorder() const { return (m_flags & 1) != 0; }
    virtual BOOL PaintBorder(HWND window, HDC dc);
    virtual BOOL EraseBackground(HWND window, HDC dc);
    virtual BOOL OnNcCalcSize(HWND window, RECT* rect);
    virtual BOOL OnWindowPosChanging(HWND window, WINDOWPOS* pos);
    virtual BOOL GetInnerRect(HWND window, RECT* rect);

    void Measure(CNewMenu* menu, LPMEASUREITEMSTRUCT measure, bool bar) const { m_measure(menu, measure, bar); }
    void Draw(CNewMenu* menu, LPDRAWITEMSTRUCT draw, bool bar) const { m_draw(menu, draw, bar); }

    int m_id;
    int m_flags;
    MenuMeasurePainter m_measure;
    MenuDrawPainter m_draw;
    int m_borderLeft = 2, m_borderTop = 2, m_borderRight = 2, m_borderBottom = 2;
};

class CMenuThemeXP : public CMenuTheme {
public:
    using CMenuTheme::CMenuTheme;
    BOOL PaintBorder(HWND window, HDC dc) override;
    BOOL EraseBackground(HWND window, HDC dc) override;
};

// The process-wide hook object with the theme list and the map of subclassed pop-up windows.
class CNewMenuHook {
public:
    CNewMenuHook();
    ~CNewMenuHook();
    CNewMenuHook(const CNewMenuHook&) = delete;
    CNewMenuHook& operator=(const CNewMenuHook&) = delete;

    HHOOK m_hook = nullptr;         // the creation hook, for the GUI thread's life
    HHOOK m_messageHook = nullptr;  // the message hook, while a pop-up menu window exists
    std::vector<CMenuTheme*> m_themes;
    CMenuTheme* m_current = nullptr;
    HMENU m_pendingPopup = nullptr;
    int m_windowsVersion = 0;
    bool m_remoteSession = false;
    std::map<HWND, MenuWindowInfo> m_windows;
    // How many pop-up windows were subclassed, and how many of them on message 0x1E2 (for the tests and the
    // platform notes).
    int m_subclassedOnCreate = 0;
    int m_subclassedOnSize = 0;
};

CNewMenuHook& MenuHook();
CMenuTheme* CurrentMenuTheme();
void SetMenuTheme(int id);
BOOL RegisterMenuTheme(CMenuTheme* theme);
CMenuTheme* FindMenuTheme(int id);
void RedrawMenuBorder(HWND frame, HMENU popup, UINT index, BOOL systemMenu);
BOOL SubclassMenuWindow(HWND window, bool viaSizeMessage);
void UnsubclassMenuWindow(HWND window);
MenuWindowInfo* FindMenuWindow(HWND window);
