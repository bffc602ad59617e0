// The skinned bitmap button.
#include "ui/skin_button.h"

#include <vector>

#include "ui/draw_helper.h"
#include "ui/memory_canvas.h"

namespace {
// The hover timer runs from the first mouse move until the mouse has left; the repeat timer runs
// as long as the window exists.
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT_PTR kRepeatTimer = 2;

// The high bit of GetKeyState means the key is down, as of the last keyboard message this thread
// took from its queue.
bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }
}  // namespace

FW_IMPLEMENT_DYNAMIC(CSkinButton, CWnd)

FW_BEGIN_MESSAGE_MAP(CSkinButton, CWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_PAINT()
    FW_ON_MESSAGE(WM_MOVE, OnMoveMessage)
    FW_ON_WM_SIZE()
    FW_ON_WM_MOUSEMOVE()
    FW_ON_MESSAGE(UM_SKINBUTTON_HOVER, OnMouseHover)
    FW_ON_WM_TIMER()
    FW_ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_LBUTTONUP()
    FW_ON_WM_KEYDOWN()
    FW_ON_WM_KEYUP()
    FW_ON_WM_SETFOCUS()
    FW_ON_WM_KILLFOCUS()
    FW_ON_WM_DESTROY()
FW_END_MESSAGE_MAP()

CSkinButton::CSkinButton() { Init(0, "", kPush, 0, FALSE, 0x00FF00); }

CSkinButton::CSkinButton(UINT id, const char* text, int kind, UINT textFormat, BOOL region, COLORREF transparent)
{
    Init(id, text, kind, textFormat, region, transparent);
}

// The button owns its bitmaps and its tooltip. The tooltip's window is destroyed before the object
// that wraps it is deleted.
CSkinButton::~CSkinButton()
{
    DeleteBitmaps();
    m_paintBitmap.DeleteObject();
    if (m_tooltip) {
        if (m_tooltip->m_hWnd) m_tooltip->DestroyWindow();
        delete m_tooltip;
    }
}

// Sets the starting values for both constructors. It leaves the bitmap slots and the tooltip
// alone, so it frees nothing.
void CSkinButton::Init(UINT id, const char* text, int kind, UINT textFormat, BOOL region, COLORREF transparent)
{
    for (int i = 0; i < 3; ++i) {
        m_fontHeights[i] = 12;
        m_textColors[i] = 0;
        m_fontStyles[i] = 0;
    }
    for (int& offset : m_offsets) offset = 0;
    m_drawHook = nullptr;
    m_state = kNormal;
    m_checked = FALSE;
    m_pressed = false;
    m_focused = false;
    // Must start true, or the first mouse move would never start the hover handling.
    m_hoverArmed = true;
    m_id = id;
    m_text = text ? text : "";
    m_kind = kind;
    m_textFormat = textFormat;
    m_region = region;
    m_transparent = transparent;
}

void CSkinButton::DeleteBitmaps()
{
    // Looping by reference clears the slots themselves, so a second call finds only null pointers
    // to delete.
    for (CBitmap*& bitmap : m_bitmaps) {
        delete bitmap;
        bitmap = nullptr;
    }
}

// The caller owns the result. An id of 0 or a failed load gives null, which stands for an empty
// slot.
CBitmap* CSkinButton::LoadOwnedBitmap(UINT id)
{
    if (id == 0) return nullptr;
    auto* bitmap = new CBitmap;
    if (bitmap->LoadBitmap(id)) return bitmap;
    delete bitmap;
    return nullptr;
}

// Replaces every slot, so an id of 0 empties its slot. Nothing is repainted here.
void CSkinButton::SetBitmaps(const UINT ids[kSlotCount])
{
    for (int i = 0; i < kSlotCount; ++i) {
        delete m_bitmaps[i];
        m_bitmaps[i] = LoadOwnedBitmap(ids[i]);
    }
}

// Makes deep copies, so the source bitmaps stay the caller's and may be deleted afterwards. The
// source must not be this button's own array, since each slot is deleted before its source is
// read. A source that is null or cannot be read leaves its slot empty.
void CSkinButton::CopyBitmaps(CBitmap* const bitmaps[kSlotCount])
{
    for (int i = 0; i < kSlotCount; ++i) {
        delete m_bitmaps[i];
        m_bitmaps[i] = nullptr;
        if (!bitmaps[i] || !bitmaps[i]->m_hObject) continue;
        BITMAP header = {};
        if (!bitmaps[i]->GetBitmap(&header)) continue;
        // The buffer holds whole rows: 24 by 10 pixels at 32 bits is 96 * 10 = 960 bytes.
        // CreateBitmapIndirect then builds the copy from the same header, with bmBits pointing at
        // this buffer.
        std::vector<unsigned char> bits(static_cast<size_t>(header.bmWidthBytes) *
                                        static_cast<size_t>(header.bmHeight));
        if (bits.empty() || ::GetBitmapBits(static_cast<HBITMAP>(bitmaps[i]->m_hObject), static_cast<LONG>(bits.size()),
                                            bits.data()) <= 0)
            continue;
        header.bmBits = bits.data();
        auto* copy = new CBitmap;
        if (copy->CreateBitmapIndirect(&header))
            m_bitmaps[i] = copy;
        else
            delete copy;
    }
}

void CSkinButton::SetTextColors(COLORREF normal, COLORREF pressed, COLORREF hot)
{
    m_textColors[0] = normal;
    m_textColors[1] = pressed;
    m_textColors[2] = hot;
}

void CSkinButton::SetFontStyles(int normal, int pressed, int hot)
{
    m_fontStyles[0] = normal;
    m_fontStyles[1] = pressed;
    m_fontStyles[2] = hot;
}

// A height of -1 for pressed or hot means the same as normal.
void CSkinButton::SetFontHeights(int normal, int pressed, int hot)
{
    m_fontHeights[0] = normal;
    m_fontHeights[1] = pressed == -1 ? normal : pressed;
    m_fontHeights[2] = hot == -1 ? normal : hot;
}

void CSkinButton::SetTextOffsets(int normalDx, int normalDy, int pressedDx, int pressedDy, int hotDx, int hotDy)
{
    // Stored as dx, dy pairs in state order, so OnPaint finds a state's pair at 2 * StateIndex:
    // the pressed pair is at 2 and 3.
    const int values[6] = {normalDx, normalDy, pressedDx, pressedDy, hotDx, hotDy};
    for (int i = 0; i < 6; ++i) m_offsets[i] = values[i];
}

// A checked button of the kStaysChecked kind is drawn pressed whatever m_state says, so hovering
// does not change its look. For the other kinds m_state already takes the check into account.
int CSkinButton::GetDrawState() const { return m_kind == kStaysChecked && m_checked ? kPressed : m_state; }

// Returns the first of three neighbouring slots: the left end, the right end, then the middle
// piece.
int CSkinButton::SlotGroup(int state)
{
    return state == kHot ? kHotSlots : state == kPressed ? kPressedSlots : kNormalSlots;
}

// Colours, styles, heights and offsets are kept in the order normal, pressed, hot.
int CSkinButton::StateIndex(int state) { return state == kPressed ? 1 : state == kHot ? 2 : 0; }

int CSkinButton::GetFontHeight(int state) const { return m_fontHeights[StateIndex(state)]; }

// For kStaysChecked the check is kept apart from m_state, and a repaint is enough. The other kinds
// show it through m_state, whose bitmaps may have another outline, so the region is rebuilt as
// well.
void CSkinButton::SetCheck(BOOL checked)
{
    m_checked = checked;
    if (m_kind == kStaysChecked) {
        if (m_hWnd) Invalidate(FALSE);
        return;
    }
    m_state = checked ? kPressed : kNormal;
    UpdateRegion();
}

// Joins the outlines of the left, middle and right pieces for the state being drawn. If there is
// no window, no shaping or no size, it returns early and the region stays as passed in, or empty
// if it had no handle.
void CSkinButton::BuildRegion(CRgn* region)
{
    if (!region->m_hObject) region->CreateRectRgn(0, 0, 0, 0);
    if (!m_hWnd || !m_region) return;
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width();
    const int h = window.Height();
    if (w == 0 || h == 0) return;
    const int group = SlotGroup(GetDrawState());
    CRgn left;
    CRgn right;
    CRgn middle;
    const int lw = CDrawHelper::CreateRegionFromBitmap(&left, m_bitmaps[group], m_transparent).cx;
    const int rw = CDrawHelper::CreateRegionFromBitmap(&right, m_bitmaps[group + 1], m_transparent).cx;
    // Bitmap regions start at 0, so the right piece is moved to the window's right edge. With a
    // width of 100 and ends of 10 and 15 pixels, it moves to 85 and the middle covers the 75
    // pixels from 10.
    right.OffsetRgn(w - rw, 0);
    // The middle bitmap's outline fits only if it is exactly as wide as the gap; otherwise a plain
    // rectangle fills the gap.
    if (CDrawHelper::GetBitmapSize(m_bitmaps[group + 2]).cx == w - rw - lw && m_bitmaps[group + 2])
        CDrawHelper::CreateRegionFromBitmap(&middle, m_bitmaps[group + 2], m_transparent);
    else
        middle.CreateRectRgn(0, 0, w - rw - lw, h);
    middle.OffsetRgn(lw, 0);
    region->CombineRgn(&left, &right, RGN_OR);
    region->CombineRgn(region, &middle, RGN_OR);
}

// To be called after a change of m_state or of the size, since the outline depends on both. It
// also repaints, so callers need no Invalidate. Buttons of the kStaysChecked kind get the repaint
// but no window region.
void CSkinButton::UpdateRegion()
{
    if (!m_hWnd) return;
    if (m_kind != kStaysChecked && m_region) {
        CRgn region;
        region.CreateRectRgn(0, 0, 0, 0);
        BuildRegion(&region);
        // The window owns the region from here on.
        SetWindowRgn(static_cast<HRGN>(region.Detach()), FALSE);
    }
    Invalidate(TRUE);
}

// Style bits add up: 1 gives weight 600 instead of 400, 2 italic and 4 underline, so 5 is heavy
// and underlined. The caller selects the font and has to deselect it before deleting it.
void CSkinButton::CreateStateFont(CFont& font, int state) const
{
    const int i = StateIndex(state);
    const int style = m_fontStyles[i];
    font.CreateFont(m_fontHeights[i], 0, 0, 0, (style & 1) ? 600 : 400, (style & 2) ? 1 : 0, (style & 4) ? 1 : 0, 0,
                    GB2312_CHARSET, 3, 2, DEFAULT_QUALITY, 0x32, "宋体");
}

void CSkinButton::SelectTextColor(CDC* dc, int state) const { dc->SetTextColor(m_textColors[StateIndex(state)]); }

// ----- messages -----

int CSkinButton::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1) return -1;
    SetTimer(kRepeatTimer, 50);
    m_tooltip = new CToolTipCtrl;
    if (m_tooltip->Create(this)) {
        m_tooltip->Activate(TRUE);
        // The tool starts with an empty text; OnMouseHover puts in the current tip. If the tooltip
        // cannot be created the button still works, as its users check for the window handle
        // first.
        m_tooltip->AddTool(this, "");
        m_tooltip->SetDelayTime(200);
    }
    return 0;
}

void CSkinButton::OnDestroy()
{
    KillTimer(kRepeatTimer);
    KillTimer(kHoverTimer);
    Default();
}

// Draws everything into a memory bitmap and copies it at the end: the three pieces, then the draw
// hook, then the text, so the hook can paint over the bitmaps but not over the text.
void CSkinButton::OnPaint()
{
    CPaintDC paint(this);
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    m_rect = window;
    const int w = window.Width();
    const int h = window.Height();
    if (w <= 0 || h <= 0) return;

    CDC memory;
    memory.CreateCompatibleDC(&paint);
    // Made anew for each paint, because the size may have changed. The old one can be deleted
    // since the end of each paint takes it out of its DC.
    m_paintBitmap.DeleteObject();
    m_paintBitmap.CreateCompatibleBitmap(&paint, w, h);
    HGDIOBJ oldBitmap = memory.SelectObject(m_paintBitmap.m_hObject);

    const int state = GetDrawState();
    const int group = SlotGroup(state);
    const int* offset = &m_offsets[2 * StateIndex(state)];
    const CSize left = CDrawHelper::GetBitmapSize(m_bitmaps[group]);
    const CSize right = CDrawHelper::GetBitmapSize(m_bitmaps[group + 1]);
    if (left.cx != 0 && left.cy != 0) CDrawHelper::DrawBitmap(&memory, m_bitmaps[group], 0, 0, left.cx, h);
    if (right.cx != 0 && right.cy != 0)
        CDrawHelper::DrawBitmap(&memory, m_bitmaps[group + 1], w - right.cx, 0, right.cx, h);
    // The ends keep their own widths and the middle gets what remains: a width of 100 with ends of
    // 10 and 15 leaves 75. If the ends already fill the width, no middle is drawn.
    if (w - right.cx - left.cx > 0)
        CDrawHelper::DrawBitmap(&memory, m_bitmaps[group + 2], left.cx, 0, w - right.cx - left.cx, h);

    memory.SetBkMode(TRANSPARENT);
    const CRect whole(0, 0, w, h);
    if (m_drawHook) m_drawHook(this, &memory, whole, state, m_focused ? 1 : 0);

    CFont font;
    CreateStateFont(font, state);
    CFont* oldFont = memory.SelectObject(&font);
    SelectTextColor(&memory, state);
    CRect text;
    UINT format = m_textFormat;
    // A kStaysChecked button keeps its text between the end pieces and shortens it with an
    // ellipsis. A kPush button centres it, and other kinds use the format given at construction.
    if (m_kind == kStaysChecked) {
        text = CRect(left.cx + 2, 2, w - right.cx, h - 2);
        format = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER;
    } else {
        text = CRect(1, 2, w, h);
        if (m_kind == kPush) format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    }
    text.OffsetRect(offset[0], offset[1]);
    memory.DrawText(m_text, &text, format);
    // A font that is still selected into a DC cannot be deleted, so the old one goes back first.
    memory.SelectObject(oldFont);
    font.DeleteObject();

    paint.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldBitmap);
}

LRESULT CSkinButton::OnMoveMessage(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    Invalidate(TRUE);
    return result;
}

void CSkinButton::OnSize(UINT, int cx, int)
{
    Default();
    // A width of 0, as when the window is minimised, leaves no outline to build.
    if (cx != 0) UpdateRegion();
}

// Only the first move after the mouse enters does anything: it posts the hover message, disarms
// itself and starts the timer that watches for the mouse leaving. OnMouseLeave arms it again.
void CSkinButton::OnMouseMove(UINT, CPoint)
{
    if (!m_hoverArmed) return;
    PostMessage(UM_SKINBUTTON_HOVER, 0, 0);
    m_hoverArmed = false;
    SetTimer(kHoverTimer, 70);
}

LRESULT CSkinButton::OnMouseHover(WPARAM, LPARAM)
{
    if (m_tooltip && m_tooltip->m_hWnd) m_tooltip->UpdateTipText(m_tipText.c_str(), this);
    if (m_kind == kStaysChecked) {
        m_state = kHot;
        Invalidate(FALSE);
        return 0;
    }
    // A checked button keeps its pressed look under the mouse, and one that is already hot needs
    // no new region.
    if (m_checked || m_state == kHot) return 0;
    m_state = kHot;
    UpdateRegion();
    return 0;
}

// Takes a client point, but a window region is measured from the window's top-left corner, so the
// two agree only for a window without a border or caption.
bool CSkinButton::HitTest(CPoint point) const
{
    if (m_region) {
        CRgn region;
        region.CreateRectRgn(0, 0, 0, 0);
        // A window without a region of its own is its rectangle.
        if (::GetWindowRgn(m_hWnd, static_cast<HRGN>(region.m_hObject)) != ERROR)
            return region.PtInRegion(point) != FALSE;
    }
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point);
}

void CSkinButton::OnTimer(UINT_PTR id)
{
    if (id == kRepeatTimer) {
        // While the button is checked, the parent gets this message with the button's id at each
        // tick, about every 50 ms.
        if (m_checked) ::PostMessageA(::GetParent(m_hWnd), UM_SKINBUTTON_REPEAT, 0, static_cast<LPARAM>(m_id));
        return;
    }
    if (id != kHoverTimer) {
        Default();
        return;
    }
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    const CPoint relative(cursor.x - window.left, cursor.y - window.top);
    // While a press is held the mouse counts as inside, so dragging off the button does not end
    // the hover until the release.
    bool inside = m_pressed;
    if (!inside) {
        CRgn region;
        region.CreateRectRgn(0, 0, 0, 0);
        // GetWindowRgn returns ERROR when the window has no region, and the test falls back to the
        // window's rectangle in screen coordinates.
        if (m_region && ::GetWindowRgn(m_hWnd, static_cast<HRGN>(region.m_hObject)) != ERROR)
            inside = region.PtInRegion(relative) != FALSE;
        else
            inside = window.PtInRect(cursor);
    }
    if (!inside) {
        // The timer stops before the leave message is posted, so one exit is reported once. The
        // next mouse move starts it again.
        KillTimer(kHoverTimer);
        PostMessage(WM_MOUSELEAVE, 0, 0);
    }
}

LRESULT CSkinButton::OnMouseLeave(WPARAM, LPARAM)
{
    // A checked button goes back to pressed, not normal. The kStaysChecked kind goes to normal, as
    // GetDrawState adds its check when drawing.
    const int target = m_checked && m_kind != kStaysChecked ? kPressed : kNormal;
    if (m_state != target) {
        m_state = target;
        if (m_kind == kStaysChecked)
            Invalidate(FALSE);
        else
            UpdateRegion();
    }
    m_hoverArmed = true;
    return 0;
}

void CSkinButton::OnLButtonDown(UINT, CPoint)
{
    if (m_kind != kStaysChecked && m_state != kPressed) {
        m_state = kPressed;
        UpdateRegion();
    }
    // Capture brings the button-up message here even if the mouse is released outside the window.
    SetCapture();
    m_pressed = true;
}

void CSkinButton::OnLButtonUp(UINT, CPoint point)
{
    // A release counts only if the press began on this button.
    if (!m_pressed) return;
    if (HitTest(point)) {
        if (m_kind == kStaysChecked) {
            // A click sets the check and never clears it; clearing takes SetCheck(FALSE).
            m_checked = TRUE;
        } else {
            m_state = m_checked ? kPressed : kHot;
            UpdateRegion();
        }
        ::PostMessageA(::GetParent(m_hWnd), UM_SKINBUTTON_CLICK, 0, static_cast<LPARAM>(m_id));
    } else {
        // Released outside the button: the look goes back and no click is posted.
        m_state = m_checked ? kPressed : kNormal;
        if (m_kind == kStaysChecked)
            Invalidate(FALSE);
        else
            UpdateRegion();
    }
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_pressed = false;
}

void CSkinButton::OnKeyDown(UINT key, UINT, UINT)
{
    // Holding the space bar repeats this message, and the test for kPressed ignores the repeats.
    if (key != VK_SPACE || m_kind == kStaysChecked || m_state == kPressed) return;
    m_state = kPressed;
    UpdateRegion();
}

void CSkinButton::OnKeyUp(UINT key, UINT, UINT)
{
    if (key != VK_SPACE) return;
    // Releasing the space bar with Ctrl or Alt held down is not a click.
    if (KeyDown(VK_LCONTROL) || KeyDown(VK_RCONTROL) || KeyDown(VK_LMENU) || KeyDown(VK_RMENU)) return;
    if (m_kind != kStaysChecked) {
        // A click by keyboard ends in the normal look, not the hot one, since the mouse need not
        // be over the button.
        m_state = m_checked ? kPressed : kNormal;
        UpdateRegion();
    }
    ::PostMessageA(::GetParent(m_hWnd), UM_SKINBUTTON_CLICK, 0, static_cast<LPARAM>(m_id));
}

void CSkinButton::OnSetFocus(CWnd*)
{
    // OnPaint passes the focus flag to the draw hook alone, so without a hook the repaint looks
    // the same.
    m_focused = true;
    Invalidate(FALSE);
}

void CSkinButton::OnKillFocus(CWnd*)
{
    m_focused = false;
    Invalidate(FALSE);
}

BOOL CSkinButton::PreTranslateMessage(MSG* msg)
{
    // The tooltip sees mouse messages only when they are relayed, which has to happen before they
    // are dispatched.
    if (m_tooltip && m_tooltip->m_hWnd) m_tooltip->RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}
