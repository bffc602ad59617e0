// The shared GDI routines of the skinned controls.
#include "ui/draw_helper.h"

#include <vector>

#include "framework/resources.h"
#include "framework/seams.h"

// Paints bitmaps, gradients, lines and labels into a caller's device context, does colour
// arithmetic and turns a bitmap's shape into a region. The methods that take a resource id load
// the bitmap for one call and pass it to the method that takes a bitmap pointer. Both transparent
// paths share two steps: PrepareMaskAndCopy splits a private copy into mask and picture, then
// PaintThroughMask combines them with the target. Only the gradient depends on the instance,
// through the routine bound in the constructor; the other drawing and colour methods are static.
CDrawHelper g_DrawHelper;

namespace {

int Red(COLORREF c) { return GetRValue(c); }
int Green(COLORREF c) { return GetGValue(c); }
int Blue(COLORREF c) { return GetBValue(c); }

// Keeps the low 8 bits of each channel, so a value out of range wraps instead of saturating: 300
// becomes 44. Callers of the lighten and darken methods stay in range with an amount of 0 to 255.
COLORREF Channels(int r, int g, int b) { return RGB(r & 0xFF, g & 0xFF, b & 0xFF); }

HBITMAP LoadBitmapResource(UINT id)
{
    if (id == 0) return nullptr;
    HINSTANCE module = nullptr;
    // The lookup also reports which module holds the resource, and the bitmap has to be loaded
    // from that same module. Id 0 means no bitmap and is turned away before the lookup.
    if (!FwFindResource(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2) /* RT_BITMAP */, &module)) return nullptr;
    return ::LoadBitmapA(module, MAKEINTRESOURCEA(id));
}

// A bitmap loaded from the resources for the length of one call.
struct LoadedBitmap {
    explicit LoadedBitmap(UINT id)
    {
        // After a failed load nothing is attached, and Ok is how callers tell this before they use
        // the bitmap.
        if (HBITMAP h = LoadBitmapResource(id)) bitmap.Attach(h);
    }
    bool Ok() const { return bitmap.m_hObject != nullptr; }
    CBitmap bitmap;
};

// Makes the mask (1 where the copy has the transparent colour) and blacks those pixels out in the copy.
void PrepareMaskAndCopy(CDC& maskDC, CDC& copyDC, COLORREF transparent, int width, int height)
{
    // A blit from colour to monochrome sets a 1 where the source pixel equals the source's
    // background colour and a 0 elsewhere. That makes the transparent colour the key of the mask.
    // The mask has to be taken first, because the last blit here changes the copy.
    copyDC.SetBkColor(transparent);
    maskDC.BitBlt(0, 0, width, height, &copyDC, 0, 0, SRCCOPY);
    copyDC.SetBkColor(RGB(0, 0, 0));
    copyDC.SetTextColor(RGB(255, 255, 255));
    // Going from monochrome to colour, 1 bits become the background colour (black) and 0 bits the
    // text colour (white). The AND therefore zeroes the transparent pixels and keeps the others,
    // as the later OR needs.
    copyDC.BitBlt(0, 0, width, height, &maskDC, 0, 0, SRCAND);
}

// The mask with SRCAND, then the copy with SRCPAINT, from (sourceWidth, sourceHeight) onto the target rectangle.
void PaintThroughMask(CDC* dc, CDC& maskDC, CDC& copyDC, int x, int y, int width, int height, int sourceWidth,
                      int sourceHeight)
{
    // Blits between a colour and a monochrome context use the target's text and background colours.
    const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    // Where the mask is 1 the AND works with white and keeps the target; where it is 0 it works
    // with black and clears the target. The OR that follows then adds the picture to the cleared
    // pixels and adds black, which is nothing, to the kept ones. Swapping the two blits would
    // erase the picture.
    dc->StretchBlt(x, y, width, height, &maskDC, 0, 0, sourceWidth, sourceHeight, SRCAND);
    dc->StretchBlt(x, y, width, height, &copyDC, 0, 0, sourceWidth, sourceHeight, SRCPAINT);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
}

}  // namespace

// The library is bound at run time, so without msimg32.dll or its export m_gradientFill stays null
// and GradientFillRect falls back to drawing bands.
CDrawHelper::CDrawHelper(bool bindGradient)
{
    if (bindGradient) {
        m_msimg32 = ::LoadLibraryA("msimg32.dll");
        if (m_msimg32)
            m_gradientFill = reinterpret_cast<GradientFillProc>(
                reinterpret_cast<void*>(::GetProcAddress(m_msimg32, "GradientFill")));
    }
    m_user32 = ::LoadLibraryA("USER32.DLL");
}

CDrawHelper::~CDrawHelper()
{
    // m_gradientFill points into this library, so no gradient may be drawn through this object
    // once it is released.
    if (m_msimg32) ::FreeLibrary(m_msimg32);
    if (m_user32) ::FreeLibrary(m_user32);
}

COLORREF CDrawHelper::LightenColor(int amount, COLORREF color)
{
    // Moves a channel towards 255 by amount/255 of the distance left: 100 with amount 51 gives 100
    // + 155 * 51 / 255 = 131. Amount 0 changes nothing and 255 gives white.
    auto up = [amount](int c) { return c + MulDiv(255 - c, amount, 255); };
    return Channels(up(Red(color)), up(Green(color)), up(Blue(color)));
}

COLORREF CDrawHelper::DarkenColor(int amount, COLORREF color)
{
    // Scales a channel towards 0: 200 with amount 51 gives 200 * 204 / 255 = 160. Amount 255 gives
    // black.
    auto down = [amount](int c) { return MulDiv(c, 255 - amount, 255); };
    return Channels(down(Red(color)), down(Green(color)), down(Blue(color)));
}

COLORREF CDrawHelper::GreyColor(COLORREF color)
{
    // Plain average of the channels without weighting. It fits in one byte, so the multiplication
    // copies it into all three without a carry: 0x50 becomes 0x505050.
    int g = (Red(color) + Green(color) + Blue(color)) / 3;
    return static_cast<COLORREF>(g) * 0x010101u;
}

COLORREF CDrawHelper::BlendColor(COLORREF color1, int percent, COLORREF color2)
{
    // `percent` is the share of color1 and the rest comes from color2: at 30, channels 200 and 100
    // give 60 + 70 = 130.
    auto mix = [percent](int a, int b) { return MulDiv(percent, a, 100) + MulDiv(100 - percent, b, 100); };
    return Channels(mix(Red(color1), Red(color2)), mix(Green(color1), Green(color2)), mix(Blue(color1), Blue(color2)));
}

CSize CDrawHelper::GetBitmapSize(CBitmap* bitmap)
{
    BITMAP info = {};
    // A size of (0, 0) doubles as the sign for "no bitmap", which the drawing methods test before
    // they create anything.
    if (!bitmap || !bitmap->m_hObject || !bitmap->GetBitmap(&info)) return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

CSize CDrawHelper::GetBitmapSizeById(UINT id)
{
    LoadedBitmap loaded(id);
    return loaded.Ok() ? GetBitmapSize(&loaded.bitmap) : CSize(0, 0);
}

CSize CDrawHelper::DrawBitmap(CDC* dc, CBitmap* bitmap, int x, int y, int width, int height)
{
    CSize size = GetBitmapSize(bitmap);
    if (size.cx == 0 && size.cy == 0) return size;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    if (width == 0 && height == 0) {
        dc->BitBlt(x, y, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
    } else if (height == 0) {
        dc->StretchBlt(x, y, width, size.cy, &memory, 0, 0, size.cx, size.cy, SRCCOPY);
    } else {
        // Reached whenever a height is given; a width of 0 then stands for the bitmap's own width.
        // A 40 x 20 bitmap drawn with width 0 and height 50 comes out as 40 x 50.
        dc->StretchBlt(x, y, width ? width : size.cx, height, &memory, 0, 0, size.cx, size.cy, SRCCOPY);
    }
    // A bitmap can be selected into only one device context at a time, so the caller's bitmap has
    // to be released here before it can be used elsewhere.
    memory.SelectObject(old);
    memory.DeleteDC();
    return CSize(width ? width : size.cx, height ? height : size.cy);
}

CSize CDrawHelper::DrawBitmapById(CDC* dc, UINT id, int x, int y, int width, int height)
{
    LoadedBitmap loaded(id);
    return loaded.Ok() ? DrawBitmap(dc, &loaded.bitmap, x, y, width, height) : CSize(0, 0);
}

void CDrawHelper::DrawTransparent(CDC* dc, int x, int y, int width, int height, int maskWidth, int maskHeight,
                                  COLORREF transparent, CBitmap* bitmap)
{
    CSize size = GetBitmapSize(bitmap);
    if (size.cx == 0 && size.cy == 0) return;
    CDC maskDC, sourceDC, copyDC;
    maskDC.CreateCompatibleDC(dc);
    sourceDC.CreateCompatibleDC(dc);
    copyDC.CreateCompatibleDC(dc);
    CBitmap mask, copy;
    // PrepareMaskAndCopy works on maskWidth by maskHeight, while the final paint reads mask and
    // copy over the whole bitmap size. Callers therefore pass mask dimensions that cover the
    // bitmap.
    mask.CreateBitmap(maskWidth, maskHeight, 1, 1, nullptr);
    // Made compatible with the target and not with copyDC: a new memory context holds a monochrome
    // bitmap, and a bitmap compatible with it would lose the colours.
    copy.CreateCompatibleBitmap(dc, size.cx, size.cy);
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    CBitmap* oldSource = sourceDC.SelectObject(bitmap);
    CBitmap* oldCopy = copyDC.SelectObject(&copy);

    // The work is done on a copy because the masking step blacks out pixels, which must not happen
    // to the caller's bitmap.
    copyDC.BitBlt(0, 0, size.cx, size.cy, &sourceDC, 0, 0, SRCCOPY);
    PrepareMaskAndCopy(maskDC, copyDC, transparent, maskWidth, maskHeight);
    PaintThroughMask(dc, maskDC, copyDC, x, y, width, height, size.cx, size.cy);

    maskDC.SelectObject(oldMask);
    sourceDC.SelectObject(oldSource);
    copyDC.SelectObject(oldCopy);
}

void CDrawHelper::DrawTransparentById(CDC* dc, int x, int y, int width, int height, int maskWidth, int maskHeight,
                                      COLORREF transparent, UINT id)
{
    LoadedBitmap loaded(id);
    if (loaded.Ok()) DrawTransparent(dc, x, y, width, height, maskWidth, maskHeight, transparent, &loaded.bitmap);
}

void CDrawHelper::DrawTransparentFromDC(CDC* dc, int x, int y, int width, int height, CDC* source, int sourceWidth,
                                        int sourceHeight, COLORREF transparent)
{
    CDC maskDC, copyDC;
    maskDC.CreateCompatibleDC(dc);
    copyDC.CreateCompatibleDC(dc);
    CBitmap mask, copy;
    // Mask and paint both use the target size, while sourceWidth and sourceHeight only bound what
    // is copied from the source. The source size therefore has to be at least width by height.
    mask.CreateBitmap(width, height, 1, 1, nullptr);
    copy.CreateCompatibleBitmap(dc, sourceWidth, sourceHeight);
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    CBitmap* oldCopy = copyDC.SelectObject(&copy);

    copyDC.BitBlt(0, 0, sourceWidth, sourceHeight, source, 0, 0, SRCCOPY);
    PrepareMaskAndCopy(maskDC, copyDC, transparent, width, height);
    PaintThroughMask(dc, maskDC, copyDC, x, y, width, height, width, height);  // 1:1

    maskDC.SelectObject(oldMask);
    copyDC.SelectObject(oldCopy);
}

CSize CDrawHelper::CreateRegionFromBitmap(CRgn* region, CBitmap* bitmap, COLORREF transparent)
{
    // The region object is reused, so its old handle has to go before a new one is created or
    // attached.
    if (region->m_hObject) region->DeleteObject();
    BITMAP info = {};
    if (!bitmap || !bitmap->m_hObject || !bitmap->GetBitmap(&info)) {
        region->CreateRectRgn(0, 0, 0, 0);
        return CSize(0, 0);
    }
    const int width = info.bmWidth, height = info.bmHeight;

    // The transparent colour in the screen's pixel format.
    unsigned char key[8] = {};
    {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        HDC screen = ::GetDC(nullptr);
        HBITMAP one = ::CreateCompatibleBitmap(screen, 1, 1);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = memory.SelectObject(one);
        // Writing the colour into a one-pixel screen bitmap lets GDI convert it. The raw bytes
        // read back can then be compared with the bitmap's raw bytes without converting every
        // pixel.
        memory.SetPixel(0, 0, transparent);
        memory.SelectObject(old);
        ::GetBitmapBits(one, sizeof key, key);
        ::DeleteObject(one);
    }

    const int bytesPerPixel = info.bmBitsPixel / 8;
    // In a 32-bit pixel the fourth byte is not part of the colour, so only three bytes are
    // compared; 24 bits compare three bytes and 16 bits two.
    const int compared = info.bmBitsPixel == 32 ? 3 : bytesPerPixel;
    const size_t stride = static_cast<size_t>(info.bmWidthBytes);
    std::vector<unsigned char> bits(stride * static_cast<size_t>(height));
    if (!bits.empty())
        ::GetBitmapBits(static_cast<HBITMAP>(bitmap->m_hObject), static_cast<LONG>(bits.size()), bits.data());

    auto opaque = [&](int x, int y) {
        if (compared <= 0) return false;  // below 8 bits per pixel nothing is compared
        // Rows can be padded, so the row offset comes from bmWidthBytes and not from width times
        // pixel size.
        const unsigned char* p = bits.data() + stride * static_cast<size_t>(y) + static_cast<size_t>(x) * bytesPerPixel;
        return memcmp(p, key, static_cast<size_t>(compared)) != 0;
    };

    std::vector<RECT> rects;
    for (int y = 0; y < height; ++y) {
        if (width <= 0) break;
        // Each row is cut into runs of equal state, and each opaque run becomes a rectangle one
        // pixel high. For six pixels where 1 to 3 and 5 are opaque, the change at x = 4 closes {1,
        // 4} and the end of the row closes {5, 6}.
        bool state = opaque(0, y);
        int run = 1;
        for (int x = 1; x < width; ++x) {
            if (opaque(x, y) == state) {
                ++run;
                continue;
            }
            if (state) rects.push_back(RECT{x - run, y, x, y + 1});
            state = !state;
            run = 1;
        }
        // A run that touches the right edge meets no change of state inside the loop, so it is
        // closed here.
        if (state) rects.push_back(RECT{width - run, y, width, y + 1});
    }

    // ExtCreateRegion takes the header and the rectangles as one contiguous block, hence the
    // single buffer.
    std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(rects.size());
    header->nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    header->rcBound = RECT{0, 0, width, height};
    if (!rects.empty()) memcpy(data.data() + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
    HRGN made = ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
    if (made)
        region->Attach(made);
    else
        region->CreateRectRgn(0, 0, 0, 0);
    return CSize(width, height);
}

CSize CDrawHelper::CreateRegionFromBitmapId(CRgn* region, UINT id, COLORREF transparent)
{
    LoadedBitmap loaded(id);
    // An id that does not load is passed on as null, so the region becomes empty instead of
    // keeping its former shape.
    return CreateRegionFromBitmap(region, loaded.Ok() ? &loaded.bitmap : nullptr, transparent);
}

void CDrawHelper::GradientFillRect(CDC* dc, const RECT& rect, COLORREF start, COLORREF end, bool horizontal) const
{
    if (m_gradientFill) {
        TRIVERTEX vertices[2] = {};
        vertices[0].x = rect.left;
        vertices[0].y = rect.top;
        // TRIVERTEX channels are 16 bits wide, so the 8-bit value goes into the high byte: 0xFF
        // becomes 0xFF00.
        vertices[0].Red = static_cast<COLOR16>(Red(start) << 8);
        vertices[0].Green = static_cast<COLOR16>(Green(start) << 8);
        vertices[0].Blue = static_cast<COLOR16>(Blue(start) << 8);
        vertices[1].x = rect.right;
        vertices[1].y = rect.bottom;
        vertices[1].Red = static_cast<COLOR16>(Red(end) << 8);
        vertices[1].Green = static_cast<COLOR16>(Green(end) << 8);
        vertices[1].Blue = static_cast<COLOR16>(Blue(end) << 8);
        GRADIENT_RECT joined = {0, 1};
        m_gradientFill(dc->m_hDC, vertices, 2, &joined, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
        return;
    }
    const int extent = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
    // The end colour goes down first because bands are 4 pixels wide and may not reach the far
    // edge. With an extent of 30 the bands cover 0 to 27 and the last 2 pixels keep this fill;
    // below 4 pixels it is all there is.
    dc->FillSolidRect(&rect, end);
    const int span = extent - 4;
    if (span < 0) return;
    for (int n = 0; n <= span; n += 4) {
        // Interpolates over the start offset of the last possible band. For an extent of 12 the
        // span is 8, and a channel running from 0 to 100 takes 0, 50 and 100. An extent of exactly
        // 4 gives span 0, where the start colour is used instead of dividing by zero.
        auto channel = [n, span](int s, int e) { return span == 0 ? s : s + MulDiv(e - s, n, span); };
        COLORREF band =
            Channels(channel(Red(start), Red(end)), channel(Green(start), Green(end)), channel(Blue(start), Blue(end)));
        RECT r = horizontal ? RECT{rect.left + n, rect.top, rect.left + n + 4, rect.bottom}
                            : RECT{rect.left, rect.top + n, rect.right, rect.top + n + 4};
        dc->FillSolidRect(&r, band);
    }
}

void CDrawHelper::DrawPenLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color, int penStyle, int penWidth)
{
    CPen pen(penStyle, penWidth, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}

void CDrawHelper::DrawRoundLabel(CDC* dc, int left, int top, int right, int bottom, const char* text, int fillMode,
                                 COLORREF textColor)
{
    const int code = GetWindowsVersion();
    // Selects the normal font weight for the NT codes and for code 1; the remaining codes, 0 and 2
    // to 4, get bold.
    const bool ntFamily = code == 1 || code >= 5;
    CFont font;
    font.CreateFont(15, 0, 0, 0, ntFamily ? FW_NORMAL : FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    CBrush brush(fillMode == 1 ? RGB(244, 199, 94) : ::GetSysColor(COLOR_BTNFACE));
    CPen pen(PS_SOLID, 1, RGB(0, 45, 45));
    CFont* oldFont = dc->SelectObject(&font);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->RoundRect(left, top, right, bottom, 4, 4);
    COLORREF oldText = dc->SetTextColor(textColor);
    RECT r = {left, top, right, bottom};
    // The background mode is left as the caller set it. Without vertical centring in the flags,
    // the text starts at the top of the label.
    dc->DrawText(text ? text : "", -1, &r, DT_CENTER);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldFont);
}

int CDrawHelper::WindowsVersionCode(const OSVERSIONINFOA& info, DWORD versionWord)
{
    // The high bit of GetVersion's result is clear on the NT family, which separates systems that
    // can share a major version number, such as 4.
    const bool windows9x = (versionWord & 0x80000000u) != 0;
    if (windows9x && info.dwMajorVersion < 4) return 0;
    if (windows9x) {
        if (info.dwMajorVersion != 4) return 2;
        if (info.dwMinorVersion == 10) return 3;
        if (info.dwMinorVersion == 90) return 4;
        return 2;
    }
    if (info.dwMajorVersion == 4) return 5;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0) return 6;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1) return 7;
    // Also takes in 5.2, every later major version and a zeroed record on the NT family.
    return 1;
}

int CDrawHelper::GetWindowsVersion()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const DWORD versionWord = ::GetVersion();
    if (!::GetVersionExA(&info)) {
        ShowLastError();
        // A failed query leaves a zeroed record, which maps to 1 on the NT family and to 0 when
        // the high bit is set.
        info = OSVERSIONINFOA{};
    }
#pragma GCC diagnostic pop
    return WindowsVersionCode(info, versionWord);
}

void CDrawHelper::ShowLastError()
{
    // Read before anything else, since further system calls can replace the thread's last error.
    const DWORD code = ::GetLastError();
    if (code == 0) return;
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer in `text`, which is why
    // the pointer's address is passed under a cast and the buffer is released with LocalFree.
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code,
                         MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0, nullptr);
    if (length && text) {
        FwMessageBox(nullptr, text, nullptr, MB_ICONINFORMATION);
        ::LocalFree(text);
    } else {
        char fallback[64];
        wsprintfA(fallback, "Error message 0x%lx not found", code);
        FwMessageBox(nullptr, fallback, nullptr, MB_ICONINFORMATION);
    }
}
