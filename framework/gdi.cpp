/*
 * Implements the parts of the GDI wrappers that need more than a forwarded call: handle ownership,
 * temporary wrappers and window device contexts. FromHandle, and the SelectObject overloads that
 * wrap the previous object, go through maps in the thread state, one for each wrapper class.
 * FwDeleteTempGdiMaps empties those maps and clears each handle first, so that the destructors
 * leave the GDI objects alone. Newly created objects come in through Attach, which drops the one
 * held before. Window device contexts bypass Attach, stay unowned and give their handle back in
 * their own destructors.
 */
#include "framework/gdi.h"

#include <memory>
#include <vector>

#include "framework/handlemap.h"
#include "framework/resources.h"
#include "framework/threadstate.h"
#include "framework/wnd.h"

FW_IMPLEMENT_DYNAMIC(CGdiObject, CObject)
FW_IMPLEMENT_DYNAMIC(CPen, CGdiObject)
FW_IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
FW_IMPLEMENT_DYNAMIC(CFont, CGdiObject)
FW_IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
FW_IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
FW_IMPLEMENT_DYNAMIC(CDC, CObject)
FW_IMPLEMENT_DYNAMIC(CPaintDC, CDC)
FW_IMPLEMENT_DYNAMIC(CClientDC, CDC)
FW_IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// Each wrapper class has its own map, since one handle can be wrapped as a CPen and as a
// CGdiObject at the same time and each caller needs its own type. The general template has no
// body, so a class without a specialization below does not link.
template <class T>
FwHandleMap<HGDIOBJ, T>& TempObjects();
template <>
FwHandleMap<HGDIOBJ, CGdiObject>& TempObjects()
{
    return FwGetThreadState().gdiObjects;
}
template <>
FwHandleMap<HGDIOBJ, CPen>& TempObjects()
{
    return FwGetThreadState().pens;
}
template <>
FwHandleMap<HGDIOBJ, CBrush>& TempObjects()
{
    return FwGetThreadState().brushes;
}
template <>
FwHandleMap<HGDIOBJ, CFont>& TempObjects()
{
    return FwGetThreadState().fonts;
}
template <>
FwHandleMap<HGDIOBJ, CBitmap>& TempObjects()
{
    return FwGetThreadState().bitmaps;
}
template <>
FwHandleMap<HGDIOBJ, CRgn>& TempObjects()
{
    return FwGetThreadState().regions;
}

template <class T>
T* TempObject(HGDIOBJ h)
{
    return TempObjects<T>().FromHandle(h, [](HGDIOBJ handle) {
        auto w = std::make_unique<T>();
        // From here on the wrapper looks like an owner, and its destructor would delete the
        // object; DropTemporary clears the handle to prevent that.
        w->m_hObject = handle;
        return w;
    });
}

template <class T>
void DropTemporary()
{
    TempObjects<T>().DeleteTemporary([](T* w) { w->m_hObject = nullptr; });
}

FwHandleMap<HDC, CDC>& TempDCs() { return FwGetThreadState().dcs; }

}  // namespace

// Ends the life of the temporary wrappers of the calling thread; pointers to them must not be used
// afterwards.
void FwDeleteTempGdiMaps()
{
    DropTemporary<CGdiObject>();
    DropTemporary<CPen>();
    DropTemporary<CBrush>();
    DropTemporary<CFont>();
    DropTemporary<CBitmap>();
    DropTemporary<CRgn>();
    TempDCs().DeleteTemporary([](CDC* dc) { dc->m_hDC = nullptr; });
}

// ----- CGdiObject and kin -----

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) { return TempObject<CGdiObject>(h); }
CPen* CPen::FromHandle(HPEN h) { return TempObject<CPen>(h); }
CBrush* CBrush::FromHandle(HBRUSH h) { return TempObject<CBrush>(h); }
CFont* CFont::FromHandle(HFONT h) { return TempObject<CFont>(h); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return TempObject<CBitmap>(h); }
CRgn* CRgn::FromHandle(HRGN h) { return TempObject<CRgn>(h); }

// A null handle changes nothing, so a failed creation returns FALSE and the wrapper keeps its
// former object. The handle passed in must not be the one already held, because that one is
// deleted first.
BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (!h) return FALSE;
    DeleteObject();
    m_hObject = h;
    return TRUE;
}

// Ownership passes to the caller; the destructor then finds null and deletes nothing.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

// The member is cleared whatever GDI answers, so a second call returns FALSE without touching the
// handle again.
BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    BOOL ok = ::DeleteObject(m_hObject);
    m_hObject = nullptr;
    return ok;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    // Stock objects are never deleted; DeleteObject ignores them, so owning one is harmless.
    return Attach(::GetStockObject(index));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) { return bitmap ? Attach(::CreatePatternBrush(*bitmap)) : FALSE; }

BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC* dc)
{
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // The height travels in tenths of a point here and is converted by the call below.
    lf.lfHeight = pointSize;
    if (faceName) lstrcpynA(lf.lfFaceName, faceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA* font, CDC* dc)
{
    // The screen's device context is borrowed only to read its resolution, and only a borrowed one
    // is released below.
    HDC hdc = dc && dc->m_hDC ? dc->m_hDC : ::GetDC(nullptr);
    // Converts a copy, so the caller's structure keeps its tenths. A height of 120 (12 points) at
    // 96 dpi gives MulDiv(120, 96, 720) = 16, stored as -16; the minus sign asks for character
    // height instead of cell height.
    LOGFONTA lf = *font;
    // Tenths of a point to device pixels: points * dpi / 72.
    lf.lfHeight = -MulDiv(font->lfHeight, ::GetDeviceCaps(hdc, LOGPIXELSY), 720);
    if (!dc || !dc->m_hDC) ::ReleaseDC(nullptr, hdc);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEA(id)); }

BOOL CBitmap::LoadBitmap(const char* name)
{
    HINSTANCE module = nullptr;
    // The search also reports the module that holds the bitmap, and the load must use that same
    // module.
    if (!FwFindResource(name, MAKEINTRESOURCEA(2) /* RT_BITMAP */, &module)) return FALSE;
    return Attach(::LoadBitmapA(module, name));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    // The bitmap takes its color format from dc. A fresh memory device context still holds a
    // monochrome bitmap and would give a monochrome result, so pass the window's or the screen's.
    return dc ? Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height)) : FALSE;
}

CSize CBitmap::GetBitmapDimension() const
{
    // This is the size stored by SetBitmapDimensionEx, not the size in pixels; it stays 0 by 0 if
    // none was set.
    SIZE s = {};
    ::GetBitmapDimensionEx(*this, &s);
    return s;
}

// ----- CDC -----

CDC::~CDC()
{
    // Handles from FromHandle are not owned and must survive the wrapper.
    if (m_owned) DeleteDC();
}

CDC* CDC::FromHandle(HDC h)
{
    return TempDCs().FromHandle(h, [](HDC handle) {
        auto dc = std::make_unique<CDC>();
        // Set directly instead of through Attach, so m_owned stays false and the destructor leaves
        // the handle alone.
        dc->m_hDC = handle;
        return dc;
    });
}

BOOL CDC::Attach(HDC h)
{
    if (!h) return FALSE;
    // An unowned handle is simply replaced, not released. The new one becomes owned and is later
    // freed with DeleteDC, so it must not come from GetDC or BeginPaint.
    if (m_owned) DeleteDC();
    m_hDC = h;
    m_owned = true;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = nullptr;
    m_owned = false;
    return h;
}

BOOL CDC::DeleteDC()
{
    // m_owned is not consulted: an explicit call deletes the handle even if the wrapper only
    // borrowed it.
    if (!m_hDC) return FALSE;
    BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_owned = false;
    return ok;
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

// Needs a non-null pen, which must stay alive while it is selected. The same holds for the
// overloads below.
CPen* CDC::SelectObject(CPen* pen)
{
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen->m_hObject)));
}
CBrush* CDC::SelectObject(CBrush* brush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush->m_hObject)));
}
CFont* CDC::SelectObject(CFont* font)
{
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font->m_hObject)));
}
// GDI accepts a bitmap only in a memory device context, and in one at a time.
CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap->m_hObject)));
}
CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}
CGdiObject* CDC::SelectStockObject(int index)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    // Opaque text output with no characters paints just the background of rect, so no brush has to
    // be made. The former background color is put back afterwards.
    COLORREF old = ::SetBkColor(m_hDC, color);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // The right and bottom edges are exclusive: x = 10 with cx = 5 gives right = 15 and fills
    // columns 10 to 14.
    RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The first two strips stop one short, so the other color gets the shared corners. For a 10 by
    // 10 box at 0,0 the top strip covers x 0 to 8, the left one y 0 to 8, and the right and bottom
    // strips fill column 9 and row 9 in full.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

CSize CDC::GetTextExtent(const char* text, int count) const
{
    SIZE s = {};
    ::GetTextExtentPoint32A(m_hDC, text, count, &s);
    return s;
}

// ----- window device contexts -----

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->GetSafeHwnd()) { m_hDC = ::BeginPaint(m_hWnd, &m_ps); }

// EndPaint must get the same window and PAINTSTRUCT as BeginPaint. Clearing m_hDC leaves the base
// destructor nothing to free.
CPaintDC::~CPaintDC()
{
    if (m_hDC) ::EndPaint(m_hWnd, &m_ps);
    m_hDC = nullptr;
}

// A null wnd, or one without a window, gives the device context of the whole screen.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) { m_hDC = ::GetDC(m_hWnd); }

CClientDC::~CClientDC()
{
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->GetSafeHwnd() : nullptr) { m_hDC = ::GetWindowDC(m_hWnd); }

// Comes from GetWindowDC, so it is released with ReleaseDC, not deleted.
CWindowDC::~CWindowDC()
{
    if (m_hDC) ::ReleaseDC(m_hWnd, m_hDC);
    m_hDC = nullptr;
}
