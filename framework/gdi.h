// Device contexts and drawing objects. A wrapper made by the program owns its handle and deletes it; one
// returned by FromHandle (or by SelectObject for the previous object) is temporary: it is deleted, without
// the handle, when the thread next goes idle, so it is used at once and not kept.
#pragma once

#include <windows.h>

#include "framework/geometry.h"
#include "framework/object.h"
#include "framework/text.h"

// Declaring the name is enough, because only pointers to it are used here.
class CWnd;

// Base of the drawing object wrappers. It holds at most one handle, and its destructor deletes it;
// the derived classes add only typed creation, access and conversion, no state of their own. A
// temporary wrapper differs only in that its handle is cleared before it is destroyed.
class CGdiObject : public CObject {
    FW_DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    // Two copies would both delete the same handle, so copying is ruled out.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    static CGdiObject* FromHandle(HGDIOBJ h);
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ h);
    // The caller must delete the returned handle.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    // Returns the number of bytes written, or 0 on failure. The ANSI call is used, so a font fills
    // a LOGFONTA.
    int GetObject(int size, void* buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
    UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

    // Null means that the wrapper is empty. Code that writes this member directly skips the
    // deletion done by Attach.
    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
    FW_DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // The result of the creation is not reported; a null m_hObject afterwards shows that it
    // failed.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    static CPen* FromHandle(HPEN h);
    // The new pen is made before Attach deletes the old one, so on failure the old one stays. The
    // Create functions of the other drawing objects follow the same pattern.
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
    // Lets the wrapper be passed where GDI wants a handle. Ownership does not move, so the handle
    // is good only as long as the wrapper holds it.
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBitmap;

class CBrush : public CGdiObject {
    FW_DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit, because COLORREF is a plain integer type and any number could otherwise turn into
    // a brush unnoticed. Failure shows as a null m_hObject.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    static CBrush* FromHandle(HBRUSH h);
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int index, COLORREF color) { return Attach(::CreateHatchBrush(index, color)); }
    // Defined in the source file, since CBitmap is still incomplete at this point.
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    BOOL CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }
    int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
    FW_DECLARE_DYNAMIC(CFont)
public:
    static CFont* FromHandle(HFONT h);
    // lfHeight goes to GDI unchanged, in logical units; the point variants below convert it first.
    BOOL CreateFontIndirect(const LOGFONTA* font) { return Attach(::CreateFontIndirectA(font)); }
    // A positive height means cell height, a negative one character height, and 0 the default
    // size.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const char* faceName)
    {
        return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                    charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
    }
    // Height in tenths of a point for the given device (the screen when null).
    BOOL CreatePointFont(int pointSize, const char* faceName, class CDC* dc = nullptr);
    // Only lfHeight is read as tenths of a point; the other fields are passed on as they are.
    BOOL CreatePointFontIndirect(const LOGFONTA* font, class CDC* dc = nullptr);
    int GetLogFont(LOGFONTA* font) const { return GetObject(sizeof(LOGFONTA), font); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
    FW_DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* FromHandle(HBITMAP h);
    // Packs the id into a name pointer and calls the overload below, so both forms search the same
    // way.
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(const char* name);
    // A null module makes Windows look among its own predefined bitmaps, so program resources are
    // not found this way.
    BOOL LoadOEMBitmap(UINT id) { return Attach(::LoadBitmapA(nullptr, MAKEINTRESOURCEA(id))); }
    // Each row of bits must be padded to a multiple of 2 bytes. With null bits the contents are
    // undefined until something is drawn.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitCount, bits));
    }
    BOOL CreateBitmapIndirect(const BITMAP* bitmap) { return Attach(::CreateBitmapIndirect(bitmap)); }
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    // Gives size and color format; bmBits is filled in only for DIB sections.
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    CSize GetBitmapDimension() const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

// Regions differ from the other drawing objects in that many operations change the region held
// instead of making a new one. Those need a region created beforehand, even if it is an empty one.
class CRgn : public CGdiObject {
    FW_DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* FromHandle(HRGN h);
    // The right and bottom edges lie outside the region: 0, 0, 10, 10 covers pixels 0 to 9 both
    // ways.
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
    BOOL CreateEllipticRgnIndirect(LPCRECT rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
    // w and h are the full width and height of the ellipse that rounds the corners, not its radii.
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
    {
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    // mode is ALTERNATE or WINDING and decides which parts of a self-crossing outline are inside.
    BOOL CreatePolygonRgn(const POINT* points, int count, int mode)
    {
        return Attach(::CreatePolygonRgn(points, count, mode));
    }
    // count is the size of data in bytes, not a number of rectangles. A null xform means no
    // transformation.
    BOOL CreateFromData(const XFORM* xform, int count, const RGNDATA* data)
    {
        return Attach(::ExtCreateRegion(xform, static_cast<DWORD>(count), data));
    }
    // Reshapes the existing region and keeps its handle, so it does nothing useful on an empty
    // wrapper.
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
    void SetRectRgn(LPCRECT rect) { ::SetRectRgn(*this, rect->left, rect->top, rect->right, rect->bottom); }
    // The result replaces the contents of this region, which must already exist and may itself be
    // a or b. b may be null only for RGN_COPY, which uses one source. Returns the kind of region
    // that resulted, or ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode)
    {
        return ::CombineRgn(*this, static_cast<HRGN>(a->m_hObject), b ? static_cast<HRGN>(b->m_hObject) : nullptr,
                            mode);
    }
    // Copies the contents, not the handle, so both wrappers go on owning a region each.
    int CopyRgn(const CRgn* source)
    {
        return ::CombineRgn(*this, static_cast<HRGN>(source->m_hObject), nullptr, RGN_COPY);
    }
    BOOL EqualRgn(const CRgn* other) const { return ::EqualRgn(*this, static_cast<HRGN>(other->m_hObject)); }
    int OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
    // Returns the kind of region, such as NULLREGION for an empty one, not a success flag.
    int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion(*this, rect); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};

// Wraps a device context whose handle arrives in one of three ways. Attach, also used by the
// Create functions, marks it as owned, and the destructor deletes it; FromHandle only borrows it;
// the derived window classes get it from the window and return it themselves. The drawing methods
// mostly forward to GDI and use whatever objects and attributes are selected at the time.
class CDC : public CObject {
    FW_DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    static CDC* FromHandle(HDC h);
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC h);
    HDC Detach();
    // A null dc gives one compatible with the screen. The new memory context starts with a 1 by 1
    // monochrome bitmap, so select a real bitmap before drawing into it.
    BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
    BOOL CreateDC(const char* driver, const char* device, const char* output, const DEVMODEA* init)
    {
        return Attach(::CreateDCA(driver, device, output, init));
    }
    BOOL DeleteDC();
    // Returns the level to hand to RestoreDC, or 0 on failure.
    int SaveDC() { return ::SaveDC(m_hDC); }
    // A negative level counts back from the present state, so -1 restores the latest save. Saves
    // made after the restored one are discarded.
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    CWnd* GetWindow() const;

    // Objects.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Selecting a region sets the clipping and returns its kind, not the previous object, hence
    // the int. GDI works on a copy, so the region may be deleted right afterwards and nothing has
    // to be selected back.
    int SelectObject(CRgn* region)
    {
        return static_cast<int>(reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, region->m_hObject)));
    }
    CGdiObject* SelectObject(CGdiObject* object);
    // Makes no temporary wrapper, so the returned handle may be kept past idle time to restore the
    // old object later.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CGdiObject* SelectStockObject(int index);
    CFont* GetCurrentFont() const;
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CBitmap* GetCurrentBitmap() const;

    // Attributes.
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    // Like the other setters here, returns the former value, so the caller can put it back.
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    UINT SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    // Changes how logical units map to pixels for later drawing. In the metric and English modes y
    // grows upward, so heights change sign.
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    // The viewport origin is in device units, the window origin below in logical ones. Returns the
    // former origin, or 0,0 if the call fails.
    CPoint SetViewportOrg(int x, int y)
    {
        POINT p = {};
        ::SetViewportOrgEx(m_hDC, x, y, &p);
        return p;
    }
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    // Moves relative to the present origin: from 10,10 an offset of 5,0 leads to 15,10 and returns
    // 10,10.
    CPoint OffsetViewportOrg(int dx, int dy)
    {
        POINT p = {};
        ::OffsetViewportOrgEx(m_hDC, dx, dy, &p);
        return p;
    }
    CPoint GetViewportOrg() const
    {
        POINT p = {};
        ::GetViewportOrgEx(m_hDC, &p);
        return p;
    }
    // Scrolls the drawing against the device. In MM_TEXT with window origin 0,50 and viewport
    // origin 0,0, logical y = 60 lands on device y = 60 - 50 = 10.
    CPoint SetWindowOrg(int x, int y)
    {
        POINT p = {};
        ::SetWindowOrgEx(m_hDC, x, y, &p);
        return p;
    }
    CPoint GetWindowOrg() const
    {
        POINT p = {};
        ::GetWindowOrgEx(m_hDC, &p);
        return p;
    }
    // Converts the points in place, under the mapping mode and origins in force now.
    BOOL DPtoLP(LPPOINT points, int count = 1) const { return ::DPtoLP(m_hDC, points, count); }
    BOOL LPtoDP(LPPOINT points, int count = 1) const { return ::LPtoDP(m_hDC, points, count); }
    // A RECT has the layout of two POINTs, left-top and right-bottom, so it is converted as an
    // array of two. Where y grows upward, top may come out greater than bottom.
    BOOL DPtoLP(LPRECT rect) const { return ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }
    BOOL LPtoDP(LPRECT rect) const { return ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(rect), 2); }

    // Clipping.
    int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
    // Can only shrink the clipping area. To widen it again, bracket the call with SaveDC and
    // RestoreDC, or select a new clip region.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT rect)
    {
        return ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
    }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT rect)
    {
        return ::ExcludeClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
    }
    // A null region removes the clipping. The region is copied, and its coordinates are device
    // units, whereas the clip rectangles above are logical.
    int SelectClipRgn(CRgn* region)
    {
        return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr);
    }
    // mode combines region with the present clipping; null is allowed only with RGN_COPY.
    int SelectClipRgn(CRgn* region, int mode)
    {
        return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(region->m_hObject) : nullptr, mode);
    }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL RectVisible(LPCRECT rect) const { return ::RectVisible(m_hDC, rect); }

    // Lines and shapes.
    CPoint MoveTo(int x, int y)
    {
        POINT p = {};
        ::MoveToEx(m_hDC, x, y, &p);
        return p;
    }
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Draws from the current position, set by MoveTo or the last LineTo, and moves it to x,y. The
    // end pixel itself is left out.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
    CPoint GetCurrentPosition() const
    {
        POINT p = {};
        ::GetCurrentPositionEx(m_hDC, &p);
        return p;
    }
    // Neither uses nor moves the current position.
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    // Closes the outline itself and fills it with the selected brush, following the mode from
    // SetPolyFillMode.
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    // counts holds the number of points of each line in turn, at least 2 each, and points lists
    // them one after another.
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines)
    {
        return ::PolyPolyline(m_hDC, points, counts, static_cast<DWORD>(polylines));
    }
    // count must be one start point plus three for each curve: 4 for one curve, 7 for two.
    BOOL PolyBezier(const POINT* points, int count) { return ::PolyBezier(m_hDC, points, static_cast<DWORD>(count)); }
    // Outlines with the selected pen and fills with the selected brush. The right and bottom edges
    // are excluded.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT rect) { return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT rect) { return ::Ellipse(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
    // The two points need not lie on the curve: lines from the ellipse's center through them mark
    // where the arc starts and ends. Pie and Chord take them the same way.
    BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
    {
        return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }
    BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
    {
        return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }
    BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
    {
        return ::Chord(m_hDC, l, t, r, b, x1, y1, x2, y2);
    }
    // Returns CLR_INVALID for a point outside the clipping area.
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }

    // Areas.
    void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject)); }
    // The border is one logical unit wide and painted with a brush, so the selected pen plays no
    // part.
    void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject)); }
    // Inverting the same rectangle a second time restores it.
    void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // rect is not const, because BF_ADJUST in flags shrinks it to the area inside the edge.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }
    BOOL DrawFrameControl(LPRECT rect, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, rect, type, state); }
    // Drawn by exclusive or, so a second call with the same rectangle erases it.
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
    BOOL FrameRgn(CRgn* region, CBrush* brush, int w, int h) { return ::FrameRgn(m_hDC, *region, *brush, w, h); }
    BOOL PaintRgn(CRgn* region) { return ::PaintRgn(m_hDC, *region); }
    BOOL InvertRgn(CRgn* region) { return ::InvertRgn(m_hDC, *region); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    // DST_ICON is always added, so flags should carry only the state, such as DSS_DISABLED. The
    // brush matters only with DSS_MONO.
    BOOL DrawState(CPoint p, CSize s, HICON icon, UINT flags, CBrush* brush = nullptr)
    {
        return ::DrawStateA(m_hDC, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr, nullptr,
                            reinterpret_cast<LPARAM>(icon), 0, p.x, p.y, s.cx, s.cy, flags | DST_ICON);
    }

    // Bitmaps.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop)
    {
        // A null src suits raster operations that read no source, such as BLACKNESS.
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
    }
    // Opposite signs in the source and target sizes mirror the image. SetStretchBltMode governs
    // what happens to dropped rows and columns when shrinking.
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
    }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }

    // Text.
    BOOL TextOut(int x, int y, const char* text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
    // The length comes from the string, so the text is not searched for its end.
    BOOL TextOut(int x, int y, const CString& text) { return ::TextOutA(m_hDC, x, y, text, text.GetLength()); }
    // With null widths the characters get the font's own spacing; otherwise widths needs an entry
    // for each character.
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const char* text, UINT count, const int* widths)
    {
        return ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, widths);
    }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* widths)
    {
        return ::ExtTextOutA(m_hDC, x, y, options, rect, text, static_cast<UINT>(text.GetLength()), widths);
    }
    // A count of -1 means that text is zero-terminated. With DT_CALCRECT nothing is drawn and rect
    // receives the size needed.
    int DrawText(const char* text, int count, LPRECT rect, UINT format)
    {
        return ::DrawTextA(m_hDC, text, count, rect, format);
    }
    int DrawText(const CString& text, LPRECT rect, UINT format)
    {
        return ::DrawTextA(m_hDC, text, text.GetLength(), rect, format);
    }
    CSize GetTextExtent(const char* text, int count) const;
    // Measures a single line with the selected font; line breaks do not add height.
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    BOOL GetTextMetrics(LPTEXTMETRICA metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }
    int GetTextFace(int count, char* face) const { return ::GetTextFaceA(m_hDC, count, face); }

    // Null while nothing is attached. Setting it directly does not make the wrapper an owner.
    HDC m_hDC = nullptr;

protected:
    bool m_owned = false;  // CreateCompatibleDC and CreateDC: deleted with the wrapper
};

// BeginPaint/EndPaint for WM_PAINT handlers.
class CPaintDC : public CDC {
    FW_DECLARE_DYNAMIC(CPaintDC)
public:
    // wnd must not be null. Use it only while handling WM_PAINT, since BeginPaint also marks the
    // update area as painted.
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    // Filled by BeginPaint; rcPaint tells the handler which part needs drawing.
    PAINTSTRUCT m_ps = {};

protected:
    // Kept because the destructor must name the same window again.
    HWND m_hWnd;
};

// The client area outside WM_PAINT (GetDC/ReleaseDC).
class CClientDC : public CDC {
    FW_DECLARE_DYNAMIC(CClientDC)
public:
    // Null stands for the whole screen.
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

// The whole window, frame included (GetWindowDC/ReleaseDC).
class CWindowDC : public CDC {
    FW_DECLARE_DYNAMIC(CWindowDC)
public:
    // The origin is the window's top left corner, not that of its client area, so client
    // coordinates do not fit here.
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};

// Deletes the temporary GDI wrappers of this thread (the application's idle time calls it).
void FwDeleteTempGdiMaps();
