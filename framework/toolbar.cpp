/*
 * A control bar built on the Windows toolbar control. The control holds the buttons, while the bar
 * object keeps the image list, the sizes and, in m_wraps, the row breaks to use when it lies
 * horizontally. Sizes have to be set before a bitmap is cut into images, and the window must exist
 * before buttons are added. Layout requests end in ApplyLayout, which writes the wrap flags into
 * the control and measures the result. Command updates work on a copy of one button at a time, and
 * clicks and notifications come back to this window, which forwards them to the bar's owner.
 */
#include "framework/toolbar.h"

#include <algorithm>

#include "framework/controls.h"
#include "framework/frame.h"
#include "framework/resources.h"

FW_IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

FW_BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_LBUTTONDBLCLK()
FW_END_MESSAGE_MAP()

namespace {

// The button is zeroed first, so a caller that ignores the result, such as ApplyLayout, sees no
// flags instead of leftovers. Without a window the answer is false.
bool GetButton(const CToolBar* bar, int index, TBBUTTON& button)
{
    button = TBBUTTON();
    return bar->GetSafeHwnd() && ::SendMessageA(bar->GetSafeHwnd(), TB_GETBUTTON, static_cast<WPARAM>(index),
                                                reinterpret_cast<LPARAM>(&button));
}

void SetButtonState(CToolBar* bar, int index, BYTE state)
{
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof info;
    // TBIF_BYINDEX makes the control read wParam as a position; by command id, separators could
    // not be told apart, as they share id 0. Only the state is masked in, so style, image and
    // command stay as they are.
    info.dwMask = TBIF_STATE | TBIF_BYINDEX;
    info.fsState = state;
    ::SendMessageA(bar->GetSafeHwnd(), TB_SETBUTTONINFOA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

// In pixels. For a separator, iBitmap holds this width instead of an image index.
constexpr int kSeparatorWidth = 8;

}  // namespace

CToolBar::CToolBar()
{
    // Room around the buttons: the grip strip side and the ends get a little more than the rows.
    m_cxLeftBorder = m_cxRightBorder = 2;
    m_cyTopBorder = m_cyBottomBorder = 2;
}

CToolBar::~CToolBar()
{
    // The control only borrows the list it gets through TB_SETIMAGELIST, so the bar has to destroy
    // it.
    if (m_hImageList) ImageList_Destroy(m_hImageList);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // The rectangle carries four border widths, not a position.
    return CreateEx(parent, 0, style, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id)
{
    FwInitControls();
    SetBorders(&borders);
    // The bar-style bits are kept here because they are stripped from the window style below;
    // CalcDynamicLayout later looks for CBRS_SIZE_DYNAMIC among them.
    m_dwStyle = style & CBRS_ALL;
    // The bar-style bits share the low word (and WS_DLGFRAME's bit) with the control's own styles.
    DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | (ctrlStyle & 0xFFFF) | CCS_NOPARENTALIGN | CCS_NOMOVEY |
                        CCS_NODIVIDER | CCS_NORESIZE;
    if (m_dwStyle & CBRS_TOOLTIPS) windowStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id)) return FALSE;
    // The control must know the structure size before buttons are added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // The control tells this window, which passes clicks and notifications on to the bar's owner.
    SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(m_hWnd));
    SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    // Sizes set before the window existed were only stored, so they are sent to the control now.
    SetSizes(m_sizeButton, m_sizeImage);
    return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image)
{
    m_sizeImage = image;
    // A button is at least 7 pixels larger than its image in both directions: a 16 x 15 image
    // needs 23 x 22. A smaller request is raised, a larger one kept.
    m_sizeButton = CSize(std::max(button.cx, image.cx + 7), std::max(button.cy, image.cy + 7));
    if (!m_hWnd) return;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(m_sizeImage.cx, m_sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(m_sizeButton.cx, m_sizeButton.cy));
}

BOOL CToolBar::LoadToolBar(UINT id)
{
    HINSTANCE module = nullptr;
    HRSRC found = FwFindResource(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(FW_RT_TOOLBAR), &module);
    if (!found) return FALSE;
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    FwToolBarResource res;
    if (!data || !FwParseToolBarResource(data, ::SizeofResource(module, found), res)) return FALSE;
    // The sizes come first because LoadBitmap ends in SetBitmap, which cuts the bitmap by
    // m_sizeImage. A failure further down does not undo them.
    SetSizes(CSize(res.imageWidth + 7, res.imageHeight + 7), CSize(res.imageWidth, res.imageHeight));
    if (!LoadBitmap(id)) return FALSE;
    return SetButtons(res.items.empty() ? nullptr : res.items.data(), static_cast<int>(res.items.size()));
}

BOOL CToolBar::LoadBitmap(UINT id, COLORREF mask)
{
    HBITMAP bitmap = ::LoadBitmapA(FwGetResourceHandle(), MAKEINTRESOURCEA(id));
    if (!bitmap) bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    if (!bitmap) return FALSE;
    // The image list takes a copy of the pixels, so the bitmap can be deleted whether or not this
    // succeeds.
    BOOL ok = SetBitmap(bitmap, mask);
    ::DeleteObject(bitmap);
    return ok;
}

BOOL CToolBar::SetBitmap(HBITMAP bitmap, COLORREF mask)
{
    BITMAP info = {};
    if (!bitmap || !::GetObjectA(bitmap, sizeof info, &info) || m_sizeImage.cx <= 0) return FALSE;
    // A strip 160 pixels wide with 16-pixel images holds 10; one narrower than a single image
    // still counts as 1. The width check above rules out a division by zero.
    int count = std::max(1, static_cast<int>(info.bmWidth / m_sizeImage.cx));
    HIMAGELIST list = ImageList_Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR24 | ILC_MASK, count, 4);
    if (!list) return FALSE;
    if (ImageList_AddMasked(list, bitmap, mask) < 0) {
        ImageList_Destroy(list);
        return FALSE;
    }
    // The control switches to the new list before the old one is destroyed, so it is not left with
    // a dead handle. The failures above return with the old list still in use.
    if (m_hWnd) SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
    if (m_hImageList) ImageList_Destroy(m_hImageList);
    m_hImageList = list;
    if (m_hWnd) SetSizes(m_sizeButton, m_sizeImage);
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    if (!m_hWnd || count < 0) return FALSE;
    while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        // Separators take no image, so the ids 100, 0, 101 get image 0, a gap and image 1. When
        // ids is null, each item becomes a separator.
        UINT id = ids ? ids[i] : 0;
        if (id == 0) {
            b.fsStyle = TBSTYLE_SEP;
            b.iBitmap = kSeparatorWidth;
        } else {
            b.fsStyle = TBSTYLE_BUTTON;
            b.iBitmap = image++;
            b.idCommand = static_cast<int>(id);
            b.fsState = TBSTATE_ENABLED;
        }
    }
    m_wraps.assign(static_cast<size_t>(count), false);
    // A count of 0 sends nothing: the bar has been emptied and the call succeeds.
    if (count > 0 && !SendMessage(TB_ADDBUTTONSA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons.data())))
        return FALSE;
    return TRUE;
}

BOOL CToolBar::SetButtons(const ButtonInfo* buttons, int count)
{
    if (!m_hWnd || count < 0 || (count > 0 && !buttons)) return FALSE;
    std::vector<TBBUTTON> items(static_cast<size_t>(count));
    std::vector<bool> wraps(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        const ButtonInfo& in = buttons[i];
        const bool separator = in.id == 0 || (LOWORD(in.style) & TBSTYLE_SEP) != 0;
        TBBUTTON& b = items[static_cast<size_t>(i)];
        b.fsStyle = separator ? static_cast<BYTE>(LOWORD(in.style) | TBSTYLE_SEP) : static_cast<BYTE>(LOWORD(in.style));
        // The high word of a style is the button state with the enabled bit turned over, so that a
        // plain style means an enabled button: 0 ^ 4 gives TBSTATE_ENABLED, 4 ^ 4 a disabled
        // button. GetButtonStyle and GetButtonInfo apply the same flip on the way out.
        b.fsState = static_cast<BYTE>(HIWORD(in.style) ^ TBSTATE_ENABLED);
        b.idCommand = separator ? 0 : static_cast<int>(in.id);
        b.iBitmap = separator ? (in.image > 0 ? in.image : kSeparatorWidth) : in.image;
        wraps[static_cast<size_t>(i)] = (in.style & TBBS_WRAPPED) != 0;
        // In a vertical layout each button ends its row, so the flag is set here just as
        // ApplyLayout would set it. The wraps list records only the breaks asked for, since
        // m_wraps serves the horizontal layout.
        if (m_laidOutVertically || wraps[static_cast<size_t>(i)]) b.fsState |= TBSTATE_WRAP;
    }
    // Toolbar groups share their first buttons: those stay, and only the rest is made anew, without the
    // control repainting and laying itself out per button.
    const int existing = GetCount();
    int kept = 0;
    for (; kept < existing && kept < count; ++kept) {
        TBBUTTON now;
        const TBBUTTON& want = items[static_cast<size_t>(kept)];
        // The state is left out of this comparison because it can be changed in place below. With
        // 10 buttons present, 8 wanted and the first 5 alike, kept is 5, the last 5 are deleted
        // and 3 are added.
        if (!GetButton(this, kept, now) || now.fsStyle != want.fsStyle || now.idCommand != want.idCommand ||
            now.iBitmap != want.iBitmap)
            break;
    }
    SendMessage(WM_SETREDRAW, FALSE);
    for (int i = 0; i < kept; ++i) {
        TBBUTTON now;
        const TBBUTTON& want = items[static_cast<size_t>(i)];
        if (GetButton(this, i, now) && now.fsState != want.fsState) SetButtonState(this, i, want.fsState);
    }
    // Deleting from the end keeps the indexes of the remaining buttons valid.
    for (int i = existing - 1; i >= kept; --i) SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(i));
    const int added = count - kept;
    const BOOL ok = added == 0 || SendMessage(TB_ADDBUTTONSA, static_cast<WPARAM>(added),
                                              reinterpret_cast<LPARAM>(items.data() + kept)) != 0;
    // Redrawing is switched on again even if adding failed, which is why ok is returned only at
    // the end.
    SendMessage(WM_SETREDRAW, TRUE);
    m_wraps = wraps;
    Invalidate();
    return ok;
}

int CToolBar::GetCount() const { return m_hWnd ? static_cast<int>(SendMessage(TB_BUTTONCOUNT)) : 0; }

int CToolBar::CommandToIndex(UINT id) const
{
    int count = GetCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b;
        // Separators are passed over, so a search for id 0 does not stop at one.
        if (GetButton(this, i, b) && !(b.fsStyle & TBSTYLE_SEP) && static_cast<UINT>(b.idCommand) == id) return i;
    }
    return -1;
}

UINT CToolBar::GetItemID(int index) const
{
    TBBUTTON b;
    if (!GetButton(this, index, b)) return 0;
    return (b.fsStyle & TBSTYLE_SEP) ? 0 : static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    ::SetRectEmpty(rect);
    if (m_hWnd) SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

UINT CToolBar::GetButtonStyle(int index) const
{
    TBBUTTON b;
    if (!GetButton(this, index, b)) return 0;
    // The wrap bit in the result is that of the current layout, which can differ from m_wraps: in
    // a vertical bar it is set for each button.
    return MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
}

void CToolBar::SetButtonStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount()) return;
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
    info.fsStyle = static_cast<BYTE>(LOWORD(style));
    info.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    SendMessage(TB_SETBUTTONINFOA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
    // A wrap given here is the program's own, so it is recorded for later horizontal layouts.
    // Index was checked against the count above and fits once the list is long enough.
    if (m_wraps.size() < static_cast<size_t>(GetCount())) m_wraps.resize(static_cast<size_t>(GetCount()), false);
    m_wraps[static_cast<size_t>(index)] = (style & TBBS_WRAPPED) != 0;
    Invalidate();
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    TBBUTTON b;
    if (!GetButton(this, index, b)) {
        id = style = 0;
        image = 0;
        return;
    }
    id = (b.fsStyle & TBSTYLE_SEP) ? 0 : static_cast<UINT>(b.idCommand);
    style = MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
    image = b.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    TBBUTTON old;
    if (!GetButton(this, index, old)) return;
    bool separator = (LOWORD(style) & TBSTYLE_SEP) != 0;
    TBBUTTON b = {};
    b.fsStyle = static_cast<BYTE>(LOWORD(style));
    b.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    b.idCommand = separator ? 0 : static_cast<int>(id);
    b.iBitmap = separator ? (image > 0 ? image : kSeparatorWidth) : image;
    // The control does not turn a separator into a button in place, so the item is made anew.
    SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index));
    SendMessage(TB_INSERTBUTTONA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    // One item went out and one came in at the same place, so the entries for the other items
    // still match their buttons.
    if (m_wraps.size() < static_cast<size_t>(GetCount())) m_wraps.resize(static_cast<size_t>(GetCount()), false);
    m_wraps[static_cast<size_t>(index)] = (style & TBBS_WRAPPED) != 0;
    Invalidate();
}

// ----- layout -----

std::vector<FwToolItem> CToolBar::MeasureItems() const
{
    std::vector<FwToolItem> items;
    int count = GetCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b;
        GetButton(this, i, b);
        FwToolItem item;
        item.separator = (b.fsStyle & TBSTYLE_SEP) != 0;
        // A hidden button stays in the list with width 0, so that item and button indexes remain
        // the same; ApplyLayout matches wraps to buttons by index.
        if (b.fsState & TBSTATE_HIDDEN) {
            item.width = 0;
        } else if (item.separator) {
            item.width = b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth;
        } else {
            CRect r;
            GetItemRect(i, &r);
            item.width = r.Width() > 0 ? r.Width() : m_sizeButton.cx;
        }
        items.push_back(item);
    }
    return items;
}

CSize CToolBar::ApplyLayout(const std::vector<bool>& wraps, BOOL horz)
{
    m_laidOutVertically = !horz;
    int count = GetCount();
    bool changed = false;
    // Each button is read once: a layout is asked for often (twice for each change of the frame's layout).
    std::vector<bool> hidden(static_cast<size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        TBBUTTON b;
        GetButton(this, i, b);
        // Items beyond the end of wraps get no row break, so a list shorter than the number of
        // buttons is allowed.
        bool wrap = static_cast<size_t>(i) < wraps.size() && wraps[static_cast<size_t>(i)];
        BYTE state = static_cast<BYTE>(wrap ? (b.fsState | TBSTATE_WRAP) : (b.fsState & ~TBSTATE_WRAP));
        if (state != b.fsState) {
            SetButtonState(this, i, state);
            changed = true;
        }
        hidden[static_cast<size_t>(i)] = (state & TBSTATE_HIDDEN) != 0;
    }
    // The rectangles read below depend on the wrap flags, so the control has to lay itself out
    // first, once for all changes.
    if (changed) SendMessage(TB_AUTOSIZE);

    CRect extent(0, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        if (hidden[static_cast<size_t>(i)]) continue;
        CRect r;
        GetItemRect(i, &r);
        extent.right = std::max(static_cast<int>(extent.right), static_cast<int>(r.right));
        extent.bottom = std::max(static_cast<int>(extent.bottom), static_cast<int>(r.bottom));
    }
    // Without buttons the extent would be 0 both ways; the bar keeps the thickness of one button.
    if (count == 0) extent.bottom = horz ? m_sizeButton.cy : 0, extent.right = horz ? 0 : m_sizeButton.cx;
    // The sign matters: the outer size is the extent minus this rectangle's size, and
    // CalcDynamicLayout adds the same width to an outer width to get the room for buttons. Started
    // from an empty rectangle, its width and height thus count as negative border space.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, horz);
    return CSize(extent.right - inside.Width(), extent.bottom - inside.Height());
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    // Vertically each button gets a row of its own. m_wraps is left alone, so its breaks return
    // with the next horizontal layout.
    std::vector<bool> wraps = horz ? m_wraps : std::vector<bool>(static_cast<size_t>(GetCount()), true);
    CSize size = ApplyLayout(wraps, horz);
    if (stretch) {
        if (horz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CToolBar::CalcDynamicLayout(int length, DWORD mode)
{
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZDOCK) != 0);
    // Free sizing needs a bar with CBRS_SIZE_DYNAMIC and something to size by: the given length
    // or, under LM_MRUWIDTH, the remembered width, where 32767 counts as none.
    bool resize = (m_dwStyle & CBRS_SIZE_DYNAMIC) && (length != -1 || ((mode & LM_MRUWIDTH) && m_nMRUWidth != 32767));
    if (!resize) return CalcFixedLayout(FALSE, (mode & LM_HORZ) != 0);

    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, TRUE);
    std::vector<FwToolItem> items = MeasureItems();
    int width = length == -1 ? m_nMRUWidth : length;
    if (length != -1 && (mode & LM_LENGTHY)) {
        // A height to fit: the narrowest row width whose rows stay within it.
        int buttonHeight = std::max(1, static_cast<int>(m_sizeButton.cy));
        // With buttons 22 high, a length of 50 and borders taking 4, room is 46 and two rows are
        // wanted.
        int room = std::max(buttonHeight, length + inside.Height());
        int rowsWanted = std::max(1, room / buttonHeight);
        int total = 0;
        for (const FwToolItem& item : items) total += item.width;
        // The outer width starts at one button and grows by 4 pixels until the rows fit, at the
        // latest when the items fill a single row. Wrapping marks the items themselves, so each
        // try works on a copy.
        for (width = static_cast<int>(m_sizeButton.cx) - inside.Width(); width < total - inside.Width(); width += 4) {
            std::vector<FwToolItem> trial = items;
            if (FwWrapToolItems(trial, width + inside.Width()) <= rowsWanted) break;
        }
    }
    FwWrapToolItems(items, width + inside.Width());
    std::vector<bool> wraps;
    for (const FwToolItem& item : items) wraps.push_back(item.wrapped);
    // Only a committed layout is remembered. ApplyLayout below changes the control's wrap flags in
    // either case, so an uncommitted call is not free of effects.
    if (mode & LM_COMMIT) {
        m_nMRUWidth = width;
        m_wraps = wraps;
    }
    return ApplyLayout(wraps, TRUE);
}

// ----- command states and messages -----

bool FwToolCmdUI::CurrentButton(TBBUTTON& b)
{
    // OnUpdateCmdUI fills m_button in advance, which saves a message for each query. Without that
    // copy the control is asked by index.
    if (m_buttonRead) {
        b = m_button;
        return true;
    }
    return GetButton(static_cast<CToolBar*>(m_pOther), static_cast<int>(m_nIndex), b);
}

void FwToolCmdUI::Enable(BOOL on)
{
    m_bEnableChanged = true;
    auto* bar = static_cast<CToolBar*>(m_pOther);
    TBBUTTON b;
    if (!CurrentButton(b)) return;
    BYTE state = static_cast<BYTE>(on ? (b.fsState | TBSTATE_ENABLED) : (b.fsState & ~TBSTATE_ENABLED));
    // A disabled button cannot stay pressed.
    if (!on) state = static_cast<BYTE>(state & ~TBSTATE_PRESSED);
    if (state != b.fsState) {
        SetButtonState(bar, static_cast<int>(m_nIndex), state);
        // The copy must follow the control. After Enable(FALSE), SetCheck(1) builds its state from
        // m_button, and an outdated copy would enable the button again.
        m_button.fsState = state;
    }
}

void FwToolCmdUI::SetCheck(int check)
{
    auto* bar = static_cast<CToolBar*>(m_pOther);
    TBBUTTON b;
    if (!CurrentButton(b)) return;
    // A checked button behaves as a check box from now on. The style is changed directly, not through
    // SetButtonStyle, which would take the wraps of the current layout for the program's own.
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
    info.fsStyle = static_cast<BYTE>(b.fsStyle | TBSTYLE_CHECK);
    info.fsState = static_cast<BYTE>(b.fsState & ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE));
    // A value other than 1 or 2 leaves both flags cleared.
    if (check == 1) info.fsState |= TBSTATE_CHECKED;
    if (check == 2) info.fsState |= TBSTATE_INDETERMINATE;
    // Nothing is sent when style and state already match, which spares the control needless work
    // on repeated updates.
    if (info.fsStyle != b.fsStyle || info.fsState != b.fsState) {
        ::SendMessageA(bar->GetSafeHwnd(), TB_SETBUTTONINFOA, m_nIndex, reinterpret_cast<LPARAM>(&info));
        m_button.fsStyle = info.fsStyle;
        m_button.fsState = info.fsState;
    }
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    FwToolCmdUI state;
    state.m_pOther = this;
    int count = GetCount();
    state.m_nIndexMax = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i) {
        TBBUTTON b;
        // Hidden buttons are not shown: their states wait until they are.
        if (!GetButton(this, i, b) || (b.fsStyle & TBSTYLE_SEP) || (b.fsState & TBSTATE_HIDDEN)) continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = static_cast<UINT>(b.idCommand);
        state.m_button = b;
        state.m_buttonRead = true;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

BOOL CToolBar::FillToolTip(NMHDR* header)
{
    CString text = FwLoadTipText(static_cast<UINT>(header->idFrom));
    // FALSE makes WindowProc hand the request on to the base class.
    if (text.IsEmpty()) return FALSE;
    if (header->code == TTN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        // The tip is copied into the structure's own buffer because text is a local object and is
        // gone when this returns. A longer tip is cut to fit.
        lstrcpynA(info->szText, text, static_cast<int>(sizeof info->szText));
        info->lpszText = info->szText;
        info->hinst = nullptr;
    } else {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, info->szText,
                                      static_cast<int>(sizeof info->szText / sizeof info->szText[0]));
        info->szText[sizeof info->szText / sizeof info->szText[0] - 1] = 0;
        // A result of 0 means that the conversion failed, so the tip becomes empty instead of
        // showing what the buffer holds.
        if (n == 0) info->szText[0] = 0;
        info->lpszText = info->szText;
        info->hinst = nullptr;
    }
    return TRUE;
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && lParam) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // CreateEx made this window the control's own notification target, so such messages arrive
        // with its own handle as sender. Tip requests come from the tooltip window and go on to
        // the check below.
        if (header->hwndFrom == m_hWnd) {
            // The control's own notifications (TBN_DROPDOWN, NM_CUSTOMDRAW, ...) belong to the owner.
            CWnd* owner = GetBarOwner();
            return owner && owner->m_hWnd ? owner->SendMessage(WM_NOTIFY, wParam, lParam) : 0;
        }
        if ((header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW) && FillToolTip(header)) return 0;
    }
    // Clicks take the same way round, with this window's handle in lParam. Commands from other
    // windows, such as controls placed on the bar, go to the base class.
    if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == m_hWnd) {
        CWnd* owner = GetBarOwner();
        if (owner && owner->m_hWnd) owner->SendMessage(WM_COMMAND, wParam, lParam);
        return 0;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// Default leaves the erasing to the control itself, in place of the base class's handling.
BOOL CToolBar::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

void CToolBar::OnLButtonDblClk(UINT flags, CPoint point)
{
    POINT p = point;
    // TB_HITTEST gives a negative value for separators and empty space. On a button the
    // double-click stays with the control, so that quick repeated clicks still press it; elsewhere
    // the base class handles it.
    if (SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&p)) >= 0) {
        Default();
        return;
    }
    CControlBar::OnLButtonDblClk(flags, point);
}
