// Measuring and painting owner-drawn menu items: the classic and the XP look, and the Marlett glyphs.
#include <algorithm>
#include <cstring>

#include "framework/text.h"
#include "ui/draw_helper.h"
#include "ui/menu_theme.h"
#include "ui/new_menu.h"

namespace {

// COLORREF values, with blue in the high byte: XP_SELECTION is red 0xAD, green 0xB9 and blue 0xD8,
// a light blue.
constexpr COLORREF XP_BACKGROUND = 0xF0F2F3;
constexpr COLORREF XP_ICON_COLUMN = 0xD2D8DB;
constexpr COLORREF XP_SELECTION = 0xD8B9AD;
constexpr COLORREF XP_SEPARATOR = 0xC1ACA1;
constexpr COLORREF XP_GRAYED = 0xA6A6A6;

// Decides only whether the classic look draws edges around check marks and icons.
bool KnownWindows() { return CDrawHelper::GetWindowsVersion() > 1; }

// Reads the system's menu font anew at each call, so a changed setting is picked up. The caller
// owns the font and must delete it after selecting it out of the context.
HFONT MakeMenuFont(bool bold)
{
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    if (bold) metrics.lfMenuFont.lfWeight = FW_BOLD;
    return ::CreateFontIndirectA(&metrics.lfMenuFont);
}

void Fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

void Frame3d(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    // Draw3dRect is a method of the wrapper, so the raw handle is lent to one; Detach keeps the
    // wrapper from taking the caller's context with it.
    CDC wrap;
    wrap.Attach(dc);
    wrap.Draw3dRect(&r, topLeft, bottomRight);
    wrap.Detach();
}

// Only the low 16 bits are compared, so an id that arrives sign-extended, such as 0xFFFFF060,
// still counts as 0xF060.
bool IsSysCommand(UINT_PTR id)
{
    const UINT low = static_cast<UINT>(id) & 0xFFFF;
    return low >= 0xF000 && low <= 0xF150;
}

// Label and accelerator of an item text; the classic look labels up to the first tab, the XP look up to the last.
void SplitText(const CString& text, bool upToLastTab, CString& label, CString& accelerator)
{
    // For "Open\tCtrl\tO" the classic label is "Open" and the XP label is "Open\tCtrl"; the
    // accelerator is "O" in both, as it starts after the last tab. With a single tab the two looks
    // agree.
    const int first = text.Find('\t');
    const int last = text.ReverseFind('\t');
    if (first < 0) {
        label = text;
        accelerator.Empty();
        return;
    }
    label = text.Left(upToLastTab ? last : first);
    accelerator = text.Mid(last + 1);
}

bool HasCheckBitmap(HMENU menu, UINT_PTR id, const CNewMenuItemData* record)
{
    // The item is looked up by command id, not by position. A radio item counts as well as one
    // with its own checked bitmap; an item that is not found gives false.
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS | MIIM_FTYPE;
    if (!::GetMenuItemInfoA(menu, static_cast<UINT>(id), FALSE, &info)) return false;
    (void)record;
    return info.hbmpChecked != nullptr || (info.fType & MFT_RADIOCHECK) != 0;
}

SIZE MeasureText(const CNewMenuItemData* record)
{
    // Measuring needs a context but no window, so the screen's is borrowed. The whole text is
    // measured, accelerator included, in the bold font when the record has flag 0x20.
    HDC screen = ::GetDC(nullptr);
    HFONT font = MakeMenuFont((record->m_flags & 0x20) != 0);
    HGDIOBJ old = ::SelectObject(screen, font);
    SIZE size = {};
    ::GetTextExtentPoint32A(screen, record->m_text, record->m_text.GetLength(), &size);
    ::SelectObject(screen, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, screen);
    return size;
}

// Shared by both looks. Windows passes back the item data given when the item was made
// owner-drawn, here the record itself; without a record the structure is left as it came.
void MeasureCommon(CNewMenu* menu, LPMEASUREITEMSTRUCT measure, bool bar, bool xp)
{
    auto* record = reinterpret_cast<CNewMenuItemData*>(measure->itemData);
    if (!record) return;
    if (record->m_flags & MF_SEPARATOR) {
        // A separator only sets its height; the width is left to the other items.
        measure->itemHeight = 3;
        return;
    }
    auto widthOf = [&](const CNewMenuItemData* r) {
        const SIZE text = MeasureText(r);
        int width = text.cx;
        if (!bar) {
            // Every classic popup item reserves the icon space. The XP look does so only when the
            // menu has a parent or its popup flag is 1. With text of 80 pixels, icons 16 wide and
            // a tab, the width is 80 + 2 * 16 + 2 + 15 = 129.
            const bool popupMenu = !xp || menu->GetParentMenu() || menu->GetPopupFlag() == 1;
            if (popupMenu) width = text.cx + 2 * menu->IconWidth() + 2;
        }
        if (r->m_text.Find('\t') >= 0) width += 15;
        return width;
    };
    int width = widthOf(record);
    // A row is never lower than the system's menu height. If that is 20 and the icons are 16 high,
    // the classic row is 20 and the XP row 16 + 5 = 21.
    int height = std::max(::GetSystemMetrics(SM_CYMENU), menu->IconHeight() + (xp ? 5 : 4));
    // A system command is made at least as wide as the next record with a non-zero id. Records
    // with id 0 are skipped and the search stops at the first match; if the item is not in the
    // list or nothing follows it, its own width stands. The height then falls back to the
    // system's, whatever the icons need.
    if (IsSysCommand(record->m_id)) {
        const auto& records = menu->Records();
        auto at = std::find(records.begin(), records.end(), record);
        if (at != records.end())
            for (++at; at != records.end(); ++at)
                if ((*at)->m_id != 0) {
                    width = std::max(width, widthOf(*at));
                    break;
                }
        height = ::GetSystemMetrics(SM_CYMENU);
    }
    measure->itemWidth = static_cast<UINT>(width);
    measure->itemHeight = static_cast<UINT>(height);
}

// The rectangle is a copy, so callers can use theirs again. The text colour stays set in the
// context, and the background mode and font are the caller's to choose.
void DrawTextIn(HDC dc, const CString& text, RECT r, UINT format, COLORREF colour)
{
    ::SetTextColor(dc, colour);
    ::DrawTextA(dc, text, text.GetLength(), &r, format);
}

}  // namespace

COLORREF GetMenuColor()
{
    // The menu bar colour is used only when the flat menu setting can be read and is on; every
    // other case ends at the plain menu colour.
    if (CDrawHelper::GetWindowsVersion() == 7) {
        BOOL flat = FALSE;
        if (::SystemParametersInfoA(SPI_GETFLATMENU, 0, &flat, 0) && flat == 1) return ::GetSysColor(COLOR_MENUBAR);
    }
    return ::GetSysColor(COLOR_MENU);
}

// Scales each channel to seven tenths, with 55 added to blue first, so the shadow leans to blue.
// XP_SELECTION (173, 185, 216) becomes (121, 130, 190). Even blue 255 gives 217, so no channel can
// overflow its byte.
COLORREF IconShadowColor(COLORREF c)
{
    return RGB(MulDiv(GetRValue(c), 7, 10), MulDiv(GetGValue(c), 7, 10), MulDiv(GetBValue(c) + 55, 7, 10));
}

void MeasureItemClassic(CNewMenu* menu, LPMEASUREITEMSTRUCT measure, bool bar)
{
    MeasureCommon(menu, measure, bar, false);
}
void MeasureItemXP(CNewMenu* menu, LPMEASUREITEMSTRUCT measure, bool bar) { MeasureCommon(menu, measure, bar, true); }

// Draws one character of the Marlett symbol font centred in the box. The text colour is taken from
// the context, so callers must set it first; the background mode and font are put back afterwards.
void DrawMarlettGlyph(HDC dc, RECT r, char glyph, bool bold)
{
    ::InflateRect(&r, -2, -2);
    // A negative height asks for the character height itself: a box 20 high shrinks by 2 on each
    // side and gives -16. The symbol character set is needed for the letters to come out as
    // Marlett's pictures.
    HFONT font = ::CreateFontA(-(r.bottom - r.top), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0,
                               0, 0, "Marlett");
    HGDIOBJ old = ::SelectObject(dc, font);
    const int mode = ::SetBkMode(dc, TRANSPARENT);
    char text[2] = {glyph, 0};
    ::DrawTextA(dc, text, 1, &r, DT_CENTER | DT_SINGLELINE);
    ::SetBkMode(dc, mode);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
}

// The edge is drawn one pixel inside the box. The box then grows by 2 to make up for most of what
// DrawMarlettGlyph takes off again, so the glyph area ends one pixel inside the original box.
void DrawCheckGlyph(HDC dc, RECT r, bool hasCheckBitmap, UINT state)
{
    ::InflateRect(&r, -1, -1);
    if (KnownWindows()) ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    ::InflateRect(&r, 2, 2);
    // Only the 'b' glyph is moved, one pixel right and two down; the 'i' glyph stays centred.
    if (!hasCheckBitmap) ::OffsetRect(&r, 1, 2);
    ::SetTextColor(dc, ::GetSysColor((state & (ODS_GRAYED | ODS_INACTIVE)) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    DrawMarlettGlyph(dc, r, hasCheckBitmap ? 'i' : 'b', (state & ODS_DEFAULT) != 0);
}

namespace {

char SysCommandGlyph(UINT id)
{
    // The low four bits are dropped because Windows uses them internally in system commands:
    // 0xF063 gives 'r' just as 0xF060 does. Commands without a glyph return 0, and callers then
    // draw nothing.
    switch (id & 0xFFF0) {
    case 0xF060: return 'r';
    case 0xF020: return '0';
    case 0xF030: return '1';
    case 0xF120: return '2';
    default: return 0;
    }
}

}  // namespace

void DrawSysCommandGlyph(HDC dc, RECT r, UINT id, UINT state)
{
    const char glyph = SysCommandGlyph(id);
    if (!glyph) return;
    int colour = COLOR_MENUTEXT;
    // Grey is tested first, so a disabled item stays grey even while it is selected.
    if (state & (ODS_GRAYED | ODS_INACTIVE))
        colour = COLOR_GRAYTEXT;
    else if (state & ODS_SELECTED)
        colour = COLOR_HIGHLIGHTTEXT;
    ::SetTextColor(dc, ::GetSysColor(colour));
    DrawMarlettGlyph(dc, r, glyph, (state & ODS_DEFAULT) != 0);
}

static void DrawSysCommandGlyphXP(HDC dc, RECT r, UINT id, UINT state, int iconHeight)
{
    const char glyph = SysCommandGlyph(id);
    if (!glyph) return;
    // The glyph box is as high as an icon and centred in the row: with a row from 0 to 22 and
    // icons 16 high, the middle is 11 and the box runs from 3 to 19. The width remains that of the
    // icon column.
    const int middle = (r.top + r.bottom) / 2;
    r.top = middle - iconHeight / 2;
    r.bottom = r.top + iconHeight;
    const bool bold = (state & ODS_DEFAULT) != 0;
    if (state & (ODS_GRAYED | ODS_INACTIVE)) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        DrawMarlettGlyph(dc, r, glyph, bold);
    } else if (state & ODS_SELECTED) {
        // The grey copy goes one pixel down and right and is drawn first, so that the glyph, moved
        // one pixel up and left, lies over it.
        RECT shadow = r;
        ::OffsetRect(&shadow, 1, 1);
        ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        DrawMarlettGlyph(dc, shadow, glyph, bold);
        ::OffsetRect(&r, -1, -1);
        ::SetTextColor(dc, ::GetSysColor(COLOR_MENUTEXT));
        DrawMarlettGlyph(dc, r, glyph, bold);
    } else {
        ::SetTextColor(dc, ::GetSysColor(COLOR_MENUTEXT));
        DrawMarlettGlyph(dc, r, glyph, bold);
    }
}

// Paints from back to front: ground, frame or highlight, then icon, check mark or system glyph,
// then the text. Later steps rely on the earlier fill, so the order matters.
void DrawItemClassic(CNewMenu* menu, LPDRAWITEMSTRUCT item, bool bar)
{
    auto* record = reinterpret_cast<CNewMenuItemData*>(item->itemData);
    if (!record) return;
    HDC dc = item->hDC;
    UINT state = item->itemState;
    const COLORREF background = bar ? GetMenuColor() : ::GetSysColor(COLOR_MENU);
    const RECT itemRect = item->rcItem;
    RECT barRect = itemRect, barText = itemRect;
    const int iconW = menu->IconWidth(), iconH = menu->IconHeight();
    if (bar) {
        // While no popup is open, a selected bar item counts as merely hot and gets the raised
        // frame; once one is open, the item is drawn sunken.
        if (menu->OpenPopupCount() == 0 && (state & ODS_SELECTED)) state = (state & ~ODS_SELECTED) | ODS_HOTLIGHT;
        barRect.right -= 5;
        barText = barRect;
        ::OffsetRect(&barText, 1, -1);
        // Hands the item's rectangle to the menu while the item is hot or open.
        if (state & (ODS_SELECTED | ODS_HOTLIGHT)) menu->SetBarItemRect(dc, barText);
    }
    if (record->m_flags & MF_SEPARATOR) {
        // The etched line is all a separator shows, so the icon and text steps are left out.
        RECT r = itemRect;
        r.left += 1;
        Fill(dc, r, background);
        ::DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
        return;
    }
    const bool hasIcon = record->m_icons && record->m_iconIndex >= 0;
    const bool checked = (state & ODS_CHECKED) != 0;
    Fill(dc, bar ? barRect : itemRect, background);
    // Not selected: only a hot, active bar item gets a frame, light at the top left so that it
    // looks raised. A selected bar item swaps the two colours and looks pressed in. A selected
    // popup item is filled with the highlight colour instead.
    if (!(state & ODS_SELECTED)) {
        if (bar && (state & ODS_HOTLIGHT) && !(state & ODS_INACTIVE))
            Frame3d(dc, barRect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    } else if (bar) {
        Frame3d(dc, barRect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
        RECT r = itemRect;
        // The highlight starts right of the icon or check mark. With icons 16 wide it begins at
        // 22, while the frame around the icon ends at 3 + 16 + 2 = 21, so the two do not touch.
        if (hasIcon || checked) r.left += iconW + 6;
        ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    if (!bar) {
        // The box is 3 pixels from the left and centred in height: a row 20 high with icons 16
        // high leaves 2 above and below.
        const RECT iconBox = {itemRect.left + 3, itemRect.top + (itemRect.bottom - itemRect.top - iconH) / 2,
                              itemRect.left + 3 + iconW,
                              itemRect.top + (itemRect.bottom - itemRect.top - iconH) / 2 + iconH};
        RECT frameBox = iconBox;
        ::InflateRect(&frameBox, 2, 2);
        // An icon takes precedence over a check mark, and a check mark over a system glyph. A
        // checked item with an icon shows its state only by the sunken frame.
        if (hasIcon) {
            if (KnownWindows()) {
                if (checked)
                    Frame3d(dc, frameBox, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
                else if (state & ODS_SELECTED)
                    Frame3d(dc, frameBox, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
            }
            const int cx = record->m_icons->ImageWidth(), cy = record->m_icons->ImageHeight();
            int x = iconBox.left, y = iconBox.top;
            // Images smaller than the menu's icon size are centred in the box; larger ones start
            // at its top left corner.
            if (cx < iconW) x += (iconW - cx) / 2;
            if (cy < iconH) y += (iconH - cy) / 2;
            // The image list hands out a new icon each time, so it is destroyed after drawing.
            // DrawState gives a disabled item its greyed form.
            HICON icon = ImageList_GetIcon(record->m_icons->m_images.m_hImageList, record->m_iconIndex, ILD_NORMAL);
            ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, cx, cy,
                         DST_ICON | ((state & ODS_DISABLED) ? DSS_DISABLED : 0));
            ::DestroyIcon(icon);
        } else if (checked) {
            DrawCheckGlyph(dc, frameBox, HasCheckBitmap(menu->m_hMenu, item->itemID, record), state);
        } else if (IsSysCommand(item->itemID)) {
            DrawSysCommandGlyph(dc, frameBox, item->itemID, state);
        }
    }
    if (record->m_text.IsEmpty()) return;
    ::SetBkMode(dc, TRANSPARENT);
    COLORREF colour = ::GetSysColor(COLOR_MENUTEXT);
    RECT textRect = {itemRect.left, itemRect.top - 1, itemRect.right, itemRect.bottom - 1};
    if (bar) {
        textRect.left += 6;
        if (state & ODS_INACTIVE) colour = ::GetSysColor(COLOR_GRAYTEXT);
    } else {
        if (state & ODS_SELECTED) colour = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        // Text starts clear of the icon box: at 28 when the icons are 16 wide.
        textRect.left = itemRect.left + iconW + 12;
    }
    CString label, accelerator;
    SplitText(record->m_text, false, label, accelerator);
    // Keeps the right-aligned accelerator one icon width from the edge. This comes before
    // labelRect is copied, so a popup label is narrowed as well.
    if (!accelerator.IsEmpty()) textRect.right -= iconW;
    RECT labelRect = textRect;
    UINT labelFormat = DT_VCENTER | DT_SINGLELINE;
    if (bar) {
        labelRect = barText;
        // The label of an open bar item moves one pixel right and down, in step with the sunken
        // frame.
        if (state & ODS_SELECTED) ::OffsetRect(&labelRect, 1, 1);
        labelFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    }
    auto drawBoth = [&](COLORREF c, int dx, int dy) {
        RECT l = labelRect, a = textRect;
        ::OffsetRect(&l, dx, dy);
        ::OffsetRect(&a, dx, dy);
        DrawTextIn(dc, label, l, labelFormat, c);
        if (!accelerator.IsEmpty()) DrawTextIn(dc, accelerator, a, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, c);
    };
    // A grey item that is selected is written in the background colour on the highlight. Otherwise
    // the light copy one pixel down and right goes first, and the grey text over it makes the
    // words look engraved.
    if ((state & ODS_GRAYED) && (state & ODS_SELECTED)) {
        drawBoth(background, 0, 0);
    } else if (state & ODS_GRAYED) {
        drawBoth(::GetSysColor(COLOR_BTNHIGHLIGHT), 1, 1);
        drawBoth(::GetSysColor(COLOR_GRAYTEXT), 0, 0);
    } else {
        drawBoth(colour, 0, 0);
    }
}

// Paints the XP look, with an icon column on the left of popup items and framed selections. The
// pen made for the frames stays selected almost to the end, so each way out after that must select
// the old pen back and delete this one.
void DrawItemXP(CNewMenu* menu, LPDRAWITEMSTRUCT item, bool bar)
{
    auto* record = reinterpret_cast<CNewMenuItemData*>(item->itemData);
    if (!record) return;
    HDC dc = item->hDC;
    UINT state = item->itemState;
    COLORREF background = XP_BACKGROUND, iconColumn = XP_ICON_COLUMN, selection = XP_SELECTION;
    // On a display with few colours the two grounds can come out as the same shade, and the icon
    // column would vanish. System colours replace both in that case.
    if (::GetNearestColor(dc, XP_BACKGROUND) == ::GetNearestColor(dc, XP_ICON_COLUMN)) {
        background = ::GetSysColor(COLOR_WINDOW);
        iconColumn = GetMenuColor();
    }
    HPEN framePen = ::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_HIGHLIGHT));
    if (bar) {
        if (menu->OpenPopupCount() == 0 && (state & ODS_SELECTED)) state = (state & ~ODS_SELECTED) | ODS_HOTLIGHT;
        // An open bar item is filled with the icon column's colour instead of the selection
        // colour, so it matches the popup below it.
        if (!(state & ODS_HOTLIGHT)) selection = iconColumn;
        background = GetMenuColor();
    }
    const RECT itemRect = item->rcItem;
    const int iconW = menu->IconWidth(), iconH = menu->IconHeight();
    RECT column = {itemRect.left, itemRect.top, itemRect.left + iconW + 8, itemRect.bottom};
    RECT textArea = itemRect;
    if (bar) {
        Fill(dc, itemRect, background);
    } else {
        Fill(dc, column, iconColumn);
        textArea.left = column.right;
        Fill(dc, textArea, background);
    }
    RECT frame = itemRect;
    if (bar) frame.right -= 4;
    if (!bar) {
        // The margins are taken off only after the fill, so the ground still reaches both edges
        // and just the text is moved in.
        textArea.left += 4;
        textArea.right -= 15;
    }
    const bool hot = (state & ODS_HOTLIGHT) != 0;
    // An inactive item counts as selected here, but the frame and fill below exclude it; the flag
    // alone still affects how its icon is drawn.
    const bool selected = (state & (ODS_SELECTED | ODS_HOTLIGHT | ODS_INACTIVE)) != 0;
    const bool inactive = (state & ODS_INACTIVE) != 0;
    if (bar && selected && !inactive) {
        menu->SetBarItemRect(dc, frame);
        if (!hot) {
            ::DeleteObject(framePen);
            framePen = ::CreatePen(PS_SOLID, 0, CDrawHelper::DarkenColor(128, GetMenuColor()));
            const COLORREF menuColour = GetMenuColor();
            // Draws a shadow in the four columns that the frame leaves free on the right, k = 1
            // being the outermost. The top four rows keep the menu colour, rows 4 to 7 fade in and
            // the rest is even. For k = 1 the amounts are 6, 12, 18, 24 and then 30; for k = 4
            // they run from 24 to 120, so the shadow is strongest beside the frame.
            for (int k = 1; k <= 4; ++k) {
                const int x = itemRect.right - k;
                for (int y = itemRect.top; y < itemRect.bottom; ++y) {
                    const int row = y - itemRect.top;
                    COLORREF c = menuColour;
                    if (row >= 8)
                        c = CDrawHelper::DarkenColor(30 * k, menuColour);
                    else if (row >= 4)
                        c = CDrawHelper::DarkenColor(6 * k * (row - 3), menuColour);
                    ::SetPixel(dc, x, y, c);
                }
            }
        }
    }
    HGDIOBJ oldPen = ::SelectObject(dc, framePen);
    if (record->m_flags & MF_SEPARATOR) {
        HPEN line = ::CreatePen(PS_SOLID, 1, XP_SEPARATOR);
        HGDIOBJ previous = ::SelectObject(dc, line);
        // The line runs at mid-height from the start of the text to the item's right edge, past
        // the right margin, and leaves the icon column clear.
        const int y = (textArea.top + textArea.bottom) / 2;
        ::MoveToEx(dc, textArea.left, y, nullptr);
        ::LineTo(dc, itemRect.right, y);
        ::SelectObject(dc, previous);
        ::DeleteObject(line);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(framePen);
        return;
    }
    if (selected && !inactive) {
        Fill(dc, frame, selection);
        // Rectangle also fills with the current brush; the null brush keeps the selection colour
        // just painted and draws only the outline.
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
        ::SelectObject(dc, oldBrush);
    }
    if (!record->m_text.IsEmpty()) {
        ::SetBkMode(dc, TRANSPARENT);
        // The default item is written in bold. The font must be selected out again before it is
        // deleted.
        HFONT font = MakeMenuFont((state & ODS_DEFAULT) != 0);
        HGDIOBJ oldFont = ::SelectObject(dc, font);
        CString label, accelerator;
        SplitText(record->m_text, true, label, accelerator);
        const COLORREF colour = ((state & ODS_GRAYED) || (bar && inactive)) ? XP_GRAYED : ::GetSysColor(COLOR_MENUTEXT);
        // The bar shows only the label, centred in the frame; an accelerator is drawn in popups
        // alone.
        if (bar) {
            DrawTextIn(dc, label, frame, DT_CENTER | DT_VCENTER | DT_SINGLELINE, colour);
        } else {
            DrawTextIn(dc, label, textArea, DT_VCENTER | DT_SINGLELINE, colour);
            if (!accelerator.IsEmpty())
                DrawTextIn(dc, accelerator, textArea, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, colour);
        }
        ::SelectObject(dc, oldFont);
        ::DeleteObject(font);
    }
    if (!bar) {
        const bool checked = (state & ODS_CHECKED) != 0;
        const bool hasIcon = record->m_icons && record->m_iconIndex >= 0;
        RECT shrunk = column;
        ::InflateRect(&shrunk, -1, -1);
        if (hasIcon) {
            const int cx = record->m_icons->ImageWidth(), cy = record->m_icons->ImageHeight();
            const int y = itemRect.top + (itemRect.bottom - itemRect.top - cy) / 2;
            int x = column.left + 3;
            if (cx < iconW) x += (iconW - cx) / 2;
            if (checked) {
                // A checked icon lies on a framed field one pixel inside the column. Its colour
                // mixes the ground beneath, selected or not, with the system highlight.
                Fill(dc, shrunk,
                     CDrawHelper::BlendColor(selected ? selection : iconColumn, 86, ::GetSysColor(COLOR_HIGHLIGHT)));
                HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
                ::Rectangle(dc, shrunk.left, shrunk.top, shrunk.right, shrunk.bottom);
                ::SelectObject(dc, oldBrush);
            }
            HIMAGELIST images = record->m_icons->m_images.m_hImageList;
            // The brush counts only with DSS_MONO, where it paints the icon's shape in a single
            // colour; the plain calls pass null.
            auto drawIcon = [&](int index, int px, int py, UINT flags, HBRUSH brush) {
                HICON icon = ImageList_GetIcon(images, index, ILD_NORMAL);
                ::DrawStateA(dc, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, px, py, cx, cy, DST_ICON | flags);
                ::DestroyIcon(icon);
            };
            if (state & ODS_DISABLED) {
                // With image variants, an item's pictures stand side by side in the image list.
                // For index 6, picture 6 is drawn when the item is selected, 7 when it is idle and
                // 8 when it is disabled. Without variants, picture 6 serves all three and the
                // disabled form is a single-colour silhouette.
                if (g_MenuImageVariants) {
                    drawIcon(record->m_iconIndex + 2, x, y, 0, nullptr);
                } else {
                    HBRUSH brush = ::CreateSolidBrush(::GetNearestColor(dc, CDrawHelper::DarkenColor(70, iconColumn)));
                    drawIcon(record->m_iconIndex, x, y, DSS_MONO, brush);
                    ::DeleteObject(brush);
                }
            } else if (selected) {
                HBRUSH brush = ::CreateSolidBrush(::GetNearestColor(dc, IconShadowColor(selection)));
                // An unchecked icon seems to lift off: its shadow is drawn one pixel down and
                // right, then the icon one pixel up and left. A checked one stays in place on its
                // field.
                if (!checked) {
                    drawIcon(record->m_iconIndex, x + 1, y + 1, DSS_MONO, brush);
                    drawIcon(record->m_iconIndex, x - 1, y - 1, 0, nullptr);
                } else {
                    drawIcon(record->m_iconIndex, x, y, 0, nullptr);
                }
                ::DeleteObject(brush);
            } else {
                drawIcon(g_MenuImageVariants ? record->m_iconIndex + 1 : record->m_iconIndex, x, y, 0, nullptr);
            }
        } else if (checked) {
            Fill(dc, shrunk,
                 selected ? CDrawHelper::BlendColor(selection, 86, ::GetSysColor(COLOR_HIGHLIGHT)) : XP_SELECTION);
            HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(dc, shrunk.left, shrunk.top, shrunk.right, shrunk.bottom);
            ::SelectObject(dc, oldBrush);
            // The box is enlarged because DrawMarlettGlyph takes 2 pixels off each side. With
            // icons 16 high it is 20 high, so the glyph comes out at 16, centred on the row.
            RECT glyph = column;
            glyph.left -= 2;
            glyph.right += 2;
            const int middle = (column.top + column.bottom) / 2;
            glyph.top = middle - (iconH + 4) / 2;
            glyph.bottom = glyph.top + iconH + 4;
            ::SetTextColor(dc, ::GetSysColor((state & (ODS_GRAYED | ODS_INACTIVE)) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
            DrawMarlettGlyph(dc, glyph, HasCheckBitmap(menu->m_hMenu, item->itemID, record) ? 'i' : 'b',
                             (state & ODS_DEFAULT) != 0);
        } else if (IsSysCommand(item->itemID)) {
            // Reached only without an icon or a check mark, so a system glyph never overlaps
            // either.
            DrawSysCommandGlyphXP(dc, column, item->itemID, state, iconH);
        }
    }
    ::SelectObject(dc, oldPen);
    ::DeleteObject(framePen);
}
