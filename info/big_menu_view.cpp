/*
 * Shows a large-type menu and a block picker in one view window, each as a panel that paints
 * through a cached bitmap. The view passes input, paint and size messages to the panel in
 * m_current; a panel answers -1 to what it does not use, and the view carries on from there. A
 * choice returns to the view as a sent message, which turns to another page, starts the picker or
 * asks the host to act. Choosing an item that leads on pushes the present place on the host's back
 * stack, and Escape pops it. A panel must get kUmPanelLayout when it becomes current, since sizes
 * reach the current panel alone.
 */
#include "info/big_menu_view.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "res/big_menu_res.h"
#include "ui/scroll_bar.h"

namespace info {

namespace {

// Top of the picker's first row and of its scroll bar; the title is drawn above it, at y 18.
constexpr int kMenuTop = 60;
constexpr int kMenuLine = 35;
// The mark is 32 pixels wide, which leaves a gap of 8: for an item at x 100 it covers 60 to 92.
constexpr int kMarkOffset = 40;
// Cells are 110 by 30 pixels on rows 34 apart, so 4 pixels between rows belong to no cell. The
// third row starts at 60 + 34 * 2 = 128.
constexpr int kPickerCellWidth = 110;
constexpr int kPickerCellHeight = 30;
constexpr int kPickerRow = 34;
constexpr int kPickerScrollWidth = 16;
constexpr UINT kPickerScrollId = 112;
const char kMenuFace[] = "楷体_GB2312";

// Takes character codes from WM_CHAR. Virtual key codes would not do: VK_DELETE is 46, the code of
// the dot.
bool OpensWizardFromMenu(WPARAM c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '?';
}

// The casts to short keep the sign, so a point just left of the client area is read as -1 and not
// as 65535.
POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

// The colour of a block name by its group.
int PickerColorIndex(int code)
{
    // Integer division groups the codes by hundreds: 200 to 299 give colour 5, 300 to 399 give 14,
    // and codes outside 200 to 499 give 7.
    switch (code / 100) {
    case 2: return 5;
    case 3: return 14;
    case 4: return 15;
    default: return 7;
    }
}

}  // namespace

// The base of both panels: the rectangle, the dirty flag and the cached picture.
class CDrawPanel {
public:
    explicit CDrawPanel(CBigMenuView& view) : m_view(view) {}
    virtual ~CDrawPanel()
    {
        if (m_cache) ::DeleteObject(m_cache);
    }
    // The result -1 means "not used" and lets the view go on with the message; a panel that has
    // dealt with it returns 0.
    virtual LRESULT WindowProc(UINT, WPARAM, LPARAM) { return -1; }
    // Whether the point lies on something to choose (the hand cursor).
    virtual bool Hot(POINT) { return false; }

protected:
    // Draws the whole panel with its own corner as origin. Paint calls it when the picture is
    // stale, so a change to anything drawn has to be followed by Dirty.
    virtual void DrawInto(HDC dc) = 0;

    HWND Window() const { return m_view.m_hWnd; }
    // Fetched at each use and not stored, so a redraw is enough to pick up other scheme colours.
    const COLORREF* Colors() const { return m_view.Host().Look().scheme.colors; }
    // The caller owns the font and has to select it out of the device context before deleting it.
    HFONT MakeFont(const char* face, int height, bool bold) const
    {
        LOGFONTA font = {};
        // A negative height asks for the character height, without the internal leading a positive
        // cell height would include.
        font.lfHeight = -height;
        font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        font.lfCharSet = GB2312_CHARSET;
        font.lfQuality = m_view.Host().SmoothFonts() ? ANTIALIASED_QUALITY : DEFAULT_QUALITY;
        lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
        return ::CreateFontIndirectA(&font);
    }
    // The flag is set even without a window, so content given to the panel early is drawn at the
    // first paint. Nothing needs erasing, as the cached picture covers the panel.
    void Dirty()
    {
        m_dirty = true;
        if (Window()) ::InvalidateRect(Window(), nullptr, FALSE);
    }
    void TakeClientRect()
    {
        ::GetClientRect(Window(), &m_rect);
        m_dirty = true;
    }
    void Paint()
    {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(Window(), &ps);
        // At least one pixel each way: for a zero width or height CreateCompatibleBitmap would
        // return a monochrome bitmap.
        const int w = std::max<int>(1, m_rect.right - m_rect.left), h = std::max<int>(1, m_rect.bottom - m_rect.top);
        HDC memory = ::CreateCompatibleDC(dc);
        if (!m_cache || w != m_cacheSize.cx || h != m_cacheSize.cy) {
            if (m_cache) ::DeleteObject(m_cache);
            // Made from the paint context, because a fresh memory context holds a monochrome
            // bitmap and would pass that format on.
            m_cache = ::CreateCompatibleBitmap(dc, w, h);
            m_cacheSize = {w, h};
            m_dirty = true;
        }
        // The previous bitmap is put back before the memory context is deleted, which leaves the
        // cache free to be replaced at a later paint.
        HGDIOBJ old = ::SelectObject(memory, m_cache);
        if (m_dirty) {
            DrawInto(memory);
            m_dirty = false;
        }
        ::BitBlt(dc, m_rect.left, m_rect.top, w, h, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        ::EndPaint(Window(), &ps);
    }
    // Also makes the text background transparent, which the titles, items and cells drawn
    // afterwards rely on.
    void FillBack(HDC dc)
    {
        const RECT all = {0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
        HBRUSH back = ::CreateSolidBrush(Colors()[0]);
        ::FillRect(dc, &all, back);
        ::DeleteObject(back);
        ::SetBkMode(dc, TRANSPARENT);
    }
    // Centres by the measured width: a title of 200 pixels in a panel of 600 starts at x 200. A
    // title wider than the panel gets a negative x and is cut at both ends.
    void TitleCentred(HDC dc, const std::string& title, int height)
    {
        HFONT font = MakeFont(kMenuFace, height, true);
        HGDIOBJ old = ::SelectObject(dc, font);
        SIZE size{};
        ::GetTextExtentPoint32A(dc, title.c_str(), static_cast<int>(title.size()), &size);
        ::SetTextColor(dc, Colors()[4]);
        ::TextOutA(dc, (m_rect.right - m_rect.left - size.cx) / 2, 18, title.c_str(), static_cast<int>(title.size()));
        ::SelectObject(dc, old);
        ::DeleteObject(font);
    }

    CBigMenuView& m_view;
    RECT m_rect = {0, 0, 0, 0};
    bool m_dirty = true;
    HBITMAP m_cache = nullptr;
    // The size m_cache was made with; Paint replaces the bitmap when the panel's size differs.
    SIZE m_cacheSize = {0, 0};
};

class CBigMenuPanel final : public CDrawPanel {
public:
    using CDrawPanel::CDrawPanel;
    ~CBigMenuPanel() override
    {
        // Loaded without LR_SHARED, so the panel owns the icon and has to destroy it.
        if (m_mark) ::DestroyIcon(m_mark);
    }
    bool MarkLoaded() const { return m_mark != nullptr; }

    // Works on a copy of the items. Later changes to the view's m_pages stay unseen until this is
    // called again, which is why ReloadPanel does so.
    void Show(int page, int selected, const BigMenuPage& content)
    {
        m_page = page;
        m_items = content.items;
        if (m_items.size() > static_cast<size_t>(kBigMenuMaxItems)) m_items.resize(kBigMenuMaxItems);
        m_title = content.title;
        m_count = static_cast<int>(m_items.size());
        // A remembered selection may lie beyond a list that has become shorter: 9 on a page of 5
        // items becomes 4. The empty page is handled apart, because clamp needs an upper bound not
        // below the lower one.
        m_selected = m_count ? std::clamp(selected, 0, m_count - 1) : 0;
        m_columns = BigMenuColumns(m_count);
        Measure();
        Dirty();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_PAINT: Paint(); return 0;
        // Sent when the panel becomes current. It may have missed size messages while the other
        // panel was in front, so the rectangle is read again.
        case kUmPanelLayout:
        case WM_SIZE:
            TakeClientRect();
            Measure();
            Dirty();
            return 0;
        case kUmPanelRedraw: Dirty(); return 0;
        case kUmPanelLeave: return 0;
        case WM_KEYDOWN: return OnKey(wParam);
        case WM_MOUSEMOVE:
            ::SetCursor(::LoadCursor(nullptr, HitItem(PointOf(lParam)) >= 0 ? IDC_HAND : IDC_ARROW));
            return 0;
        case WM_LBUTTONDOWN: {
            const int hit = HitItem(PointOf(lParam));
            if (hit < 0) return 0;
            // A click on another item just moves the selection; a click on the selected one
            // chooses it.
            if (hit == m_selected)
                Choose();
            else
                Select(hit);
            return 0;
        }
        // Windows sends this in place of the second button-down of a double click, so selecting
        // and choosing are both done here.
        case WM_LBUTTONDBLCLK: {
            const int hit = HitItem(PointOf(lParam));
            if (hit >= 0) {
                Select(hit);
                Choose();
            }
            return 0;
        }
        default: return -1;
        }
    }
    bool Hot(POINT p) override { return HitItem(p) >= 0; }

    int Page() const { return m_page; }
    int Selected() const { return m_selected; }
    int Columns() const { return m_columns; }
    const std::vector<BigMenuItem>& Items() const { return m_items; }
    const std::vector<RECT>& Rects() const { return m_rects; }

private:
    LRESULT OnKey(WPARAM key)
    {
        switch (key) {
        case VK_RETURN: Choose(); return 0;
        case VK_UP: Select(BigMenuStep(m_selected, m_count, MenuKey::Up)); return 0;
        case VK_DOWN: Select(BigMenuStep(m_selected, m_count, MenuKey::Down)); return 0;
        case VK_LEFT: Select(BigMenuStep(m_selected, m_count, MenuKey::Left)); return 0;
        case VK_RIGHT: Select(BigMenuStep(m_selected, m_count, MenuKey::Right)); return 0;
        // Escape ends up here too, and the -1 lets the view step back a page.
        default: return -1;
        }
    }
    void Select(int item)
    {
        m_selected = item;
        Dirty();
    }
    void Choose()
    {
        // Also covers the empty page, where m_selected and m_count are both 0.
        if (m_selected < 0 || m_selected >= m_count) return;
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        // Refers into m_items, which ShowPage replaces while the message below is being handled.
        // Type and code therefore travel by value, and item must not be used after the send.
        const BigMenuItem& item = m_items[static_cast<size_t>(m_selected)];
        // Pushed before the message goes out, since its handling overwrites m_page and m_selected.
        // A run-code item opens no menu page, so there is no step to go back from.
        if (item.type != kMenuRunCode) m_view.Host().BackStack().Push(m_page, m_selected);
        ::SendMessageA(Window(), kUmMenuChosen, static_cast<WPARAM>(item.type), static_cast<LPARAM>(item.code));
    }
    int HitItem(POINT p) const
    {
        for (size_t i = 0; i < m_rects.size(); ++i)
            if (::PtInRect(&m_rects[i], p)) return static_cast<int>(i);
        return -1;
    }
    // The items' places and rectangles (their text extents) over the panel's width.
    void Measure()
    {
        m_rects.clear();
        // Without a window nothing can be measured. The rectangles stay empty, so no item is drawn
        // or hit until a layout or size message arrives.
        if (!Window()) return;
        HDC dc = ::GetDC(Window());
        // Has to be the font DrawInto uses for the items, or the hit areas would no longer match
        // the text.
        HFONT font = MakeFont(kMenuFace, 32, true);
        HGDIOBJ old = ::SelectObject(dc, font);
        std::vector<SIZE> sizes;
        int widest = 0;
        for (const BigMenuItem& item : m_items) {
            SIZE size{};
            ::GetTextExtentPoint32A(dc, item.text.c_str(), static_cast<int>(item.text.size()), &size);
            sizes.push_back(size);
            widest = std::max<int>(widest, size.cx);
        }
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        ::ReleaseDC(Window(), dc);
        const std::vector<BigMenuPlace> places = BigMenuLayout(m_count, widest, m_rect.right - m_rect.left);
        for (size_t i = 0; i < places.size(); ++i)
            // At most one line high, so neighbouring items never share a point.
            m_rects.push_back({places[i].x, places[i].y, places[i].x + sizes[i].cx,
                               places[i].y + std::min<int>(sizes[i].cy, kMenuLine)});
    }
    void DrawInto(HDC dc) override
    {
        FillBack(dc);
        const std::string notice = m_view.Host().NoticeTitle();
        // Placed 2 pixels from the right and bottom edges. It is drawn before the title and the
        // items, which therefore lie over it where they meet.
        if (!notice.empty()) {
            HFONT small = MakeFont("宋体", 14, false);
            HGDIOBJ old = ::SelectObject(dc, small);
            ::SetTextColor(dc, Colors()[14]);
            SIZE size{};
            ::GetTextExtentPoint32A(dc, notice.c_str(), static_cast<int>(notice.size()), &size);
            ::TextOutA(dc, m_rect.right - m_rect.left - 2 - size.cx, m_rect.bottom - m_rect.top - 2 - size.cy,
                       notice.c_str(), static_cast<int>(notice.size()));
            ::SelectObject(dc, old);
            ::DeleteObject(small);
        }
        TitleCentred(dc, m_title, 32);
        HFONT font = MakeFont(kMenuFace, 32, true);
        HGDIOBJ old = ::SelectObject(dc, font);
        ::SetTextColor(dc, Colors()[7]);
        // Runs over the rectangles and not the items, because m_rects is empty when the page was
        // set without a window.
        for (size_t i = 0; i < m_rects.size(); ++i)
            ::TextOutA(dc, m_rects[i].left, m_rects[i].top, m_items[i].text.c_str(),
                       static_cast<int>(m_items[i].text.size()));
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        if (m_selected >= 0 && static_cast<size_t>(m_selected) < m_rects.size()) {
            // The selection mark (icon 132), 40 pixels left of the chosen item.
            if (!m_mark)
                m_mark =
                    static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_BIG_MENU_MARK),
                                                    IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
            const RECT& r = m_rects[static_cast<size_t>(m_selected)];
            if (m_mark) ::DrawIconEx(dc, r.left - kMarkOffset, r.top, m_mark, 32, 32, 0, nullptr, DI_NORMAL);
        }
    }

    // Loaded at the first drawing that has a selection; while it is null, each further drawing
    // tries again.
    HICON m_mark = nullptr;
    int m_count = 0;
    int m_selected = 0;
    int m_columns = 1;
    std::string m_title;
    // Parallel to m_items: entry i is both the text position and the hit area of item i.
    std::vector<RECT> m_rects;
    int m_page = 0;
    std::vector<BigMenuItem> m_items;
};

class CBlockPickPanel final : public CDrawPanel {
public:
    using CDrawPanel::CDrawPanel;
    ~CBlockPickPanel() override
    {
        // The bar is a child of the view's window and may have been destroyed with it, hence the
        // IsWindow test.
        if (m_scroll.m_hWnd && ::IsWindow(m_scroll.m_hWnd)) m_scroll.DestroyWindow();
    }

    void Start(int mode, std::vector<BigMenuBlock> blocks)
    {
        m_mode = mode;
        m_blocks = std::move(blocks);
        Layout();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_PAINT: Paint(); return 0;
        case kUmPanelLayout:
        case WM_SIZE: Layout(); return 0;
        case kUmPanelRedraw: Dirty(); return 0;
        case kUmPanelLeave:
            // The bar is a child window of its own and would stay visible over the menu, so it is
            // hidden here. Clearing the flag also makes a late UM_SKIN_VSCROLL have no effect.
            if (m_scroll.m_hWnd) m_scroll.ShowWindow(SW_HIDE);
            m_scrollShown = false;
            return 0;
        case WM_KEYDOWN: return OnKey(wParam);
        case WM_VSCROLL: OnScroll(LOWORD(wParam), HIWORD(wParam)); return 0;
        case UM_SKIN_VSCROLL:
            if (m_scrollShown) Select(PickerScrollTo(m_layout, Total(), static_cast<int>(wParam)));
            return 0;
        case WM_MOUSEMOVE:
            ::SetCursor(::LoadCursor(nullptr, HitCell(PointOf(lParam)) >= 0 ? IDC_HAND : IDC_ARROW));
            return 0;
        case WM_LBUTTONDOWN: {
            const int hit = HitCell(PointOf(lParam));
            if (hit >= 0 && hit == m_at.selected)
                Choose();
            else if (hit >= 0)
                Select({m_at.page, hit});
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            const int hit = HitCell(PointOf(lParam));
            if (hit >= 0) {
                Select({m_at.page, hit});
                Choose();
            }
            return 0;
        }
        default: return -1;
        }
    }
    bool Hot(POINT p) override { return HitCell(p) >= 0; }

    int Mode() const { return m_mode; }
    CSkinScrollBar& ScrollBar() { return m_scroll; }
    PickerPosition At() const { return m_at; }
    const PickerLayout& LayoutNow() const { return m_layout; }
    const std::vector<BigMenuBlock>& Blocks() const { return m_blocks; }

private:
    // Layout, paging and drawing take their count from here, so a list of 650 blocks is treated as
    // one of 600.
    int Total() const { return static_cast<int>(std::min<size_t>(m_blocks.size(), 600)); }

    void Layout()
    {
        TakeClientRect();
        const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
        m_layout = LayoutBlockPicker(w, h, Total());
        // A new size can change the columns and the number of pages, so the position starts again
        // at the first entry.
        m_at = {0, 0};
        // Made at layout time because the panel is constructed before the view has a window. If
        // creation fails, the keys still turn the pages.
        if (!m_scroll.m_hWnd && Window()) {
            // The skinned bar in the scheme's colours; it reports the page it was moved to.
            const CRect none(0, 0, 0, 0);
            if (m_scroll.Create(WC_HEADERA, "", WS_CHILD, none, CWnd::FromHandle(Window()), kPickerScrollId))
                m_scroll.SetOwner(CSkinScrollBar::kVertical, Window(), UM_SKIN_VSCROLL, 0);
        }
        if (m_scroll.m_hWnd) {
            if (m_layout.scrollBar) {
                m_scroll.SetColors(Colors()[1], 1, Colors()[0], Colors()[1]);
                // The height is kept from going negative when the window is lower than the 60
                // pixels above the bar.
                m_scroll.MoveWindow(w - kPickerScrollWidth, kMenuTop, kPickerScrollWidth, std::max(0, h - kMenuTop),
                                    TRUE);
                // One scroll position stands for one page: four pages give the range 0 to 3.
                m_scroll.SetRange(0, m_layout.pages - 1, FALSE);
                m_scroll.SetPos(0, TRUE);
                m_scroll.ShowWindow(SW_SHOW);
                m_scroll.Invalidate();
            } else {
                m_scroll.ShowWindow(SW_HIDE);
            }
        }
        m_scrollShown = m_layout.scrollBar;
        Dirty();
    }
    // Page and entry have to belong together. Callers pass a hit on the current page or a result
    // of PickerStep or PickerScrollTo, and the bar is then brought into line.
    void Select(PickerPosition at)
    {
        m_at = at;
        if (m_scroll.m_hWnd && m_scrollShown) m_scroll.SetPos(m_at.page, TRUE);
        Dirty();
    }
    void Choose()
    {
        // With an empty list m_at.selected is still 0, but there is no block to index.
        if (Total() == 0) return;
        ::SendMessageA(Window(), kUmBlockChosen, static_cast<WPARAM>(m_mode),
                       static_cast<LPARAM>(m_blocks[static_cast<size_t>(m_at.selected)].code));
    }
    LRESULT OnKey(WPARAM key)
    {
        MenuKey step;
        // Each case either returns or sets step, so step has a value when PickerStep is called.
        switch (key) {
        case VK_RETURN: Choose(); return 0;
        case VK_PRIOR: step = MenuKey::PageUp; break;
        case VK_NEXT: step = MenuKey::PageDown; break;
        case VK_UP: step = MenuKey::Up; break;
        case VK_DOWN: step = MenuKey::Down; break;
        case VK_LEFT: step = MenuKey::Left; break;
        case VK_RIGHT: step = MenuKey::Right; break;
        default: return -1;
        }
        Select(PickerStep(m_layout, Total(), m_at, step));
        return 0;
    }
    void OnScroll(UINT code, UINT position)
    {
        int page = m_at.page;
        switch (code) {
        case SB_LINEUP:
        case SB_PAGEUP: --page; break;
        case SB_LINEDOWN:
        case SB_PAGEDOWN: ++page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: page = static_cast<int>(position); break;
        // Other codes, such as SB_ENDSCROLL, bring no new page and leave the selection alone.
        default: return;
        }
        // The page may be -1 here, after a step up from page 0, so the limits have to be applied
        // by PickerScrollTo.
        Select(PickerScrollTo(m_layout, Total(), page));
    }
    RECT CellRect(int entry) const
    {
        // The entry has to be on the current page. With 5 columns, a gap of 10 and a page starting
        // at entry 40, entry 47 gives i = 7, so column 2 and row 1: x = 2 * 120 + 20 = 260 and y =
        // 60 + 34 = 94.
        const int i = entry - PickerPageFirst(m_layout, m_at.page);
        const int x = (i % m_layout.columns) * (m_layout.gap + kPickerCellWidth) + 20;
        const int y = kMenuTop + kPickerRow * (i / m_layout.columns);
        return {x, y, x + kPickerCellWidth, y + kPickerCellHeight};
    }
    int HitCell(POINT p) const
    {
        const int first = PickerPageFirst(m_layout, m_at.page), last = PickerPageLast(m_layout, m_at.page, Total());
        // Counts through the whole list and not the page, so the result serves directly as
        // m_at.selected and as an index into m_blocks.
        for (int e = first; e <= last; ++e) {
            const RECT r = CellRect(e);
            if (::PtInRect(&r, p)) return e;
        }
        return -1;
    }
    void DrawInto(HDC dc) override
    {
        FillBack(dc);
        TitleCentred(dc, "选择板块", 34);
        HFONT font = MakeFont(kMenuFace, 24, true);
        HGDIOBJ old = ::SelectObject(dc, font);
        const int first = PickerPageFirst(m_layout, m_at.page), last = PickerPageLast(m_layout, m_at.page, Total());
        for (int e = first; e <= last; ++e) {
            const RECT r = CellRect(e);
            const BigMenuBlock& block = m_blocks[static_cast<size_t>(e)];
            ::SetTextColor(dc, Colors()[PickerColorIndex(block.code)]);
            ::TextOutA(dc, r.left, r.top, block.name.c_str(), static_cast<int>(block.name.size()));
            if (e == m_at.selected) {
                HPEN pen = ::CreatePen(PS_SOLID, 1, Colors()[26]);
                HGDIOBJ oldPen = ::SelectObject(dc, pen);
                // The empty brush leaves the inside of the frame unpainted; otherwise it would
                // cover the name just drawn.
                HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
                ::Rectangle(dc, r.left - 1, r.top - 1, r.left - 1 + 112, r.top - 1 + 28);
                ::SelectObject(dc, oldBrush);
                ::SelectObject(dc, oldPen);
                ::DeleteObject(pen);
            }
        }
        ::SelectObject(dc, old);
        ::DeleteObject(font);
    }

    CSkinScrollBar m_scroll;
    // Kept apart from the window handle, which remains valid while the bar is hidden.
    bool m_scrollShown = false;
    int m_mode = 0;
    PickerLayout m_layout;
    PickerPosition m_at;
    std::vector<BigMenuBlock> m_blocks;
};

// ---- the view ----

FW_IMPLEMENT_DYNAMIC(CBigMenuView, CView)

CBigMenuView::CBigMenuView(IBigMenuHost& host)
    : m_host(host), m_menu(std::make_unique<CBigMenuPanel>(*this)), m_picker(std::make_unique<CBlockPickPanel>(*this))
{
    m_pages = BigMenuPages(m_host.ProgramTitle());
    // The panels were given a view still under construction, which works because their
    // constructors just store the reference. Setting m_current here gives the first message a
    // panel to go to.
    m_current = m_menu.get();
}

// The panels are destroyed after this body, so the view's accessors still work during the call.
CBigMenuView::~CBigMenuView() { m_host.ViewClosing(*this); }

void CBigMenuView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    m_host.ViewOpened(*this, "大字菜单");
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText("大字菜单");
    // Page 0 was already shown during WM_CREATE with the stored items. From here on ShowPage and
    // ReloadPanel may fill in the host's data, and the page is shown once more to copy it.
    m_initialised = true;
    FillEngineItems();
    ShowPage(m_menu->Page(), m_menu->Selected());
}

void CBigMenuView::FillEngineItems()
{
    // The page holds as many of the stored items (codes 3401 on) as the user's list has names.
    std::vector<BigMenuItem>& indicators = m_pages[kBigMenuIndicatorPage].items;
    // Starts from a fresh copy of the stored items, so a list cut short earlier can grow again
    // with its numbers intact.
    indicators = BigMenuPages(std::string())[kBigMenuIndicatorPage].items;
    // Limited to what is stored: with 20 stored items, a count of 25 gives 20 and a negative count
    // gives 0.
    indicators.resize(static_cast<size_t>(std::clamp(m_host.IndicatorCount(), 0, static_cast<int>(indicators.size()))));
    for (size_t i = 0; i < indicators.size(); ++i) {
        std::string title, description;
        const bool found = m_host.IndicatorText(static_cast<int>(i), &title, &description);
        // The item keeps its number ("1、", "10.").
        const std::string& stored = indicators[i].text;
        size_t keep = stored.find('.');
        const size_t comma = stored.find("、");
        // The earlier separator wins, so a dot further on in the name does not lengthen the
        // number. keep becomes the index of the separator's last byte: with a two-byte mark at
        // position 1 it is 2, and the prefix is 3 bytes long.
        if (comma != std::string::npos && (keep == std::string::npos || comma < keep))
            keep = comma + std::strlen("、") - 1;
        const std::string number = keep == std::string::npos ? std::string() : stored.substr(0, keep + 1);
        indicators[i].text = number + BigMenuIndicatorText(found, title, description);
    }
    // Items, commands and source count come from one reading, so the codes on the page fit the
    // command table RunCode uses.
    const BigMenuInfoSources info = m_host.InfoSources();
    m_pages[kBigMenuInfoPage].items = BigMenuInfoItems(info);
    m_infoCommands = BigMenuInfoCommands(info);
    m_sourceCount = static_cast<int>(info.sources.size());
}

// Stays empty because WindowProc hands WM_PAINT to the current panel, which uses the message up.
void CBigMenuView::OnDraw(CDC*) {}

void CBigMenuView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    m_host.ViewActivated(*this, activate, m_destroying);
    CView::OnActivateView(activate, activateView, deactiveView);
}

BOOL CBigMenuView::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_CHAR && !m_wizardOpen && OpensWizardFromMenu(msg->wParam)) {
        m_wizardOpen = true;
        m_host.RunKeyWizard(*this, static_cast<char>(msg->wParam));
        m_wizardOpen = false;
        return TRUE;
    }
    return CView::PreTranslateMessage(msg);
}

void CBigMenuView::ReloadPanel()
{
    // The user's indicator list may have changed with the settings.
    if (m_initialised) {
        FillEngineItems();
        // The menu panel holds a copy, so the page on screen has to be shown again; Show also
        // brings the selection into range if the list has shrunk.
        if (m_currentKind == 0 && m_menu->Page() == kBigMenuIndicatorPage)
            m_menu->Show(kBigMenuIndicatorPage, m_menu->Selected(), m_pages[kBigMenuIndicatorPage]);
    }
    // A redraw keeps the picker's page and selection, which a layout message would reset.
    if (m_current && m_hWnd) m_current->WindowProc(kUmPanelRedraw, 0, 0);
}

void CBigMenuView::ShowPage(int page, int selected)
{
    if (page < 0 || page >= static_cast<int>(m_pages.size())) return;
    // Refilled at each opening and before Show takes its copy, so the page follows the host's
    // present sources.
    if (page == kBigMenuInfoPage && m_initialised) FillEngineItems();
    m_menu->Show(page, selected, m_pages[static_cast<size_t>(page)]);
    m_previous = m_current;
    m_previousKind = m_currentKind;
    m_current = m_menu.get();
    m_currentKind = 0;
    if (!m_hWnd) return;
    // Going from one menu page to another keeps the same panel, which then needs no leave message
    // but still gets its layout.
    if (m_previous && m_previous != m_current) m_previous->WindowProc(kUmPanelLeave, 0, 0);
    m_current->WindowProc(kUmPanelLayout, 1, 0);
}

void CBigMenuView::OnChosen(int type, int code)
{
    // In this range the type itself is the number of the page to open.
    if (type >= 0 && type <= 16) {
        if (type == 5) m_host.SetAnalysisPeriod(code);
        // Remembered until a later item runs a code, when RunCode passes it on; code 3 is kept as
        // 204.
        if (type == 13) m_ranking = code + 201;
        ShowPage(type, 0);
    } else if (type == kMenuRunCode) {
        RunCode(code);
    } else if (type == kMenuPickBlock || type == kMenuPickBlockMulti) {
        // The mode travels with the choice and tells OnBlockChosen whether the block goes to the
        // grid (0) or to the multi-stock view (1).
        m_picker->Start(type == kMenuPickBlock ? 0 : 1, m_host.Blocks());
        m_previous = m_current;
        m_previousKind = m_currentKind;
        m_current = m_picker.get();
        m_currentKind = 1;
        if (m_previous != m_current) m_previous->WindowProc(kUmPanelLeave, 0, 0);
        m_current->WindowProc(kUmPanelLayout, 1, 0);
    }
}

void CBigMenuView::RunCode(int code)
{
    // Decides without acting: the ranking, the source count and the command table supply what the
    // code alone does not say, and the switch carries out the result.
    const BigMenuAction action = BigMenuCodeAction(code, m_ranking, m_sourceCount, m_infoCommands);
    switch (action.kind) {
    case BigMenuAction::View: m_host.ShowViewByType(action.first, action.second); break;
    case BigMenuAction::Command: m_host.SendCommand(static_cast<UINT>(action.first)); break;
    case BigMenuAction::PostCommand: m_host.PostCommand(static_cast<UINT>(action.first)); break;
    case BigMenuAction::CloseMain: m_host.CloseMainWindow(); break;
    case BigMenuAction::MultiStock:
        // Set before the view is asked for, so the choice is already in place when it opens.
        m_host.SetMultiStock(action.first, action.second);
        m_host.ShowViewByType(2, 900);
        break;
    case BigMenuAction::GridRanking:
        m_host.SendToGrid(2260, static_cast<WPARAM>(action.first), static_cast<LPARAM>(action.second));
        break;
    case BigMenuAction::None: break;
    }
}

void CBigMenuView::OnBlockChosen(int mode, int code)
{
    if (mode == 0) {
        // Block codes go out lowered by 100 in both modes: block 203 is sent as 103.
        m_host.SendToGrid(9001, static_cast<WPARAM>(code - 100), 0);
    } else {
        m_host.SetMultiStock(-1, code - 100);
        m_host.ShowViewByType(2, 900);
    }
}

LRESULT CBigMenuView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base class finishes creation first; the message after it then opens page 0 through
        // the same path as a choice.
        const LRESULT result = CView::WindowProc(message, wParam, lParam);
        ::SendMessageA(m_hWnd, kUmMenuChosen, 0, 0);
        return result;
    }
    case kUmMenuChosen: OnChosen(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case kUmBlockChosen: OnBlockChosen(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case kUmMenuHome:
        // With the stack emptied, Escape on the home page has nowhere to go back to.
        m_host.BackStack().Clear();
        ShowPage(0, 0);
        return 0;
    // Reports the background as erased, since the panel's picture covers the client area and
    // erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    // Asks for the arrow, Return and Escape keys, which dialog keyboard handling would otherwise
    // keep.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    // Turned into Escape, so going back has a single path.
    case WM_RBUTTONDOWN: ::PostMessageA(m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0); return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && m_current) {
            POINT p;
            ::GetCursorPos(&p);
            ::ScreenToClient(m_hWnd, &p);
            ::SetCursor(::LoadCursor(nullptr, m_current->Hot(p) ? IDC_HAND : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
    // Takes the focus before passing the click on, so the keys reach this view afterwards.
    case WM_LBUTTONDBLCLK: ::SetFocus(m_hWnd); [[fallthrough]];
    case WM_PAINT:
    case WM_SIZE:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case UM_SKIN_VSCROLL:
        if (m_current) {
            CDrawPanel* panel = m_current;
            // A choice made inside this call comes back through kUmMenuChosen and may change
            // m_current before it returns, so code below must not take m_current for the panel
            // that handled the message.
            const LRESULT used = panel->WindowProc(message, wParam, lParam);
            if (used != -1) {
                // A size message goes on to the base class even when used. Other used messages end
                // here, WM_PAINT among them, as the panel has already validated the window.
                if (message == WM_SIZE) break;
                return used;
            }
            // Reached because both panels answer -1 to Escape. From the picker this returns to the
            // menu item that opened it; when Pop fails, the page stays.
            if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
                int page = 0, item = 0;
                if (m_host.BackStack().Pop(&page, &item)) ShowPage(page, item);
                return 0;
            }
        }
        break;
    // Lets OnActivateView tell the host that a change of activation comes from a view being
    // destroyed.
    case WM_DESTROY: m_destroying = true; break;
    default: break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

// This and the other menu accessors report the menu panel even while the picker is in front.
int CBigMenuView::Page() const { return m_menu->Page(); }
int CBigMenuView::Selected() const { return m_menu->Selected(); }
int CBigMenuView::Columns() const { return m_menu->Columns(); }
const std::vector<BigMenuItem>& CBigMenuView::PageItems() const { return m_menu->Items(); }
// Returns a copy, which stays valid when Measure rebuilds the list.
std::vector<RECT> CBigMenuView::ItemRects() const { return m_menu->Rects(); }
int CBigMenuView::PickerMode() const { return m_picker->Mode(); }
PickerPosition CBigMenuView::PickerAt() const { return m_picker->At(); }
const PickerLayout& CBigMenuView::PickerLayoutNow() const { return m_picker->LayoutNow(); }
const std::vector<BigMenuBlock>& CBigMenuView::PickerBlocks() const { return m_picker->Blocks(); }
CSkinScrollBar& CBigMenuView::PickerScrollBar() { return m_picker->ScrollBar(); }
bool CBigMenuView::SelectionMarkLoaded() const { return m_menu->MarkLoaded(); }

}  // namespace info
