// The coloured label and the small list controls.
#include "ui/lists.h"

#include <algorithm>
#include <cstring>

// ----- CColorLabel -----

FW_IMPLEMENT_DYNAMIC(CColorLabel, CStatic)

FW_BEGIN_MESSAGE_MAP(CColorLabel, CStatic)
    FW_ON_WM_CTLCOLOR_REFLECT()
    FW_ON_WM_SETCURSOR()
FW_END_MESSAGE_MAP()

CColorLabel::CColorLabel() : m_textColor(::GetSysColor(COLOR_WINDOWTEXT))
{
    m_background.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    // The stock font is copied into a font of the label's own, which the destructor can delete.
    LOGFONTA logFont = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    m_font.CreateFontIndirect(&logFont);
}

CColorLabel::~CColorLabel()
{
    m_font.DeleteObject();
    m_background.DeleteObject();
}

void CColorLabel::RedrawNow()
{
    // Without a window there is nothing to redraw, and the new colour shows at the first paint.
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

CColorLabel& CColorLabel::SetText(const char* text)
{
    SetWindowText(text);
    return *this;
}

CColorLabel& CColorLabel::SetTextColor(COLORREF color)
{
    m_textColor = color;
    RedrawNow();
    return *this;
}

CColorLabel& CColorLabel::SetBkColor(COLORREF color)
{
    // The old brush is freed before the same member takes the new one, and the redraw comes last
    // so that it erases with the new colour.
    m_background.DeleteObject();
    m_background.CreateSolidBrush(color);
    RedrawNow();
    return *this;
}

// Answers the label's own colour request. The returned brush paints the background after this call
// ends, so it has to be a member and not a local.
HBRUSH CColorLabel::CtlColor(CDC* dc, UINT ctlType)
{
    if (ctlType == CTLCOLOR_STATIC) {
        dc->SelectObject(&m_font);
        dc->SetTextColor(m_textColor);
        dc->SetBkMode(TRANSPARENT);
    }
    return static_cast<HBRUSH>(m_background.m_hObject);
}

BOOL CColorLabel::OnSetCursor(CWnd*, UINT, UINT)
{
    // TRUE ends the handling here; otherwise the default handling would set the class cursor
    // again.
    if (m_cursor) {
        ::SetCursor(m_cursor);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

// ----- CColorListBox -----

FW_IMPLEMENT_DYNAMIC(CColorListBox, CListBox)

void CColorListBox::MeasureItem(LPMEASUREITEMSTRUCT measure) { measure->itemHeight = 19; }

void CColorListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    // An empty list box asks for item -1 when it only has the focus to show; there is no text to
    // fetch then.
    if (static_cast<int>(item->itemID) < 0) return;
    char text[80] = {};
    // LB_GETTEXT takes no buffer size, so the length is checked first. Up to 79 characters fit
    // with the terminator; for a longer text the buffer stays empty.
    if (GetTextLen(static_cast<int>(item->itemID)) < static_cast<int>(sizeof text))
        SendMessage(LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    CDC dc;
    // The context belongs to the list box. It is only borrowed, and Detach gives it up before the
    // wrapper goes out of scope.
    dc.Attach(item->hDC);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    // COLORREF is blue, green, red from the high byte down: a selected row is yellow on dark blue,
    // another row takes the colour picked by its item data.
    dc.FillSolidRect(&item->rcItem, selected ? 0x800000 : ::GetSysColor(COLOR_WINDOW));
    dc.SetTextColor(selected ? 0x00FFFF : ItemColor(item->itemData));
    // The text lies on the fill: the context's own background colour would box it in.
    dc.SetBkMode(TRANSPARENT);
    CRect r(item->rcItem);
    r.OffsetRect(0, 2);
    dc.DrawText(text, -1, &r, DT_VCENTER);
    dc.Detach();
}

// ----- CIconListBox -----

FW_IMPLEMENT_DYNAMIC(CIconListBox, CListBox)

FW_BEGIN_MESSAGE_MAP(CIconListBox, CListBox)
    FW_ON_WM_SIZE()
    FW_ON_WM_ERASEBKGND()
    FW_ON_MESSAGE(WM_KEYDOWN, OnKeyToParent)
    FW_ON_MESSAGE(WM_KEYUP, OnKeyToParent)
    FW_ON_MESSAGE(WM_MOUSEWHEEL, OnKeyToParent)
FW_END_MESSAGE_MAP()

CIconListBox::CIconListBox() = default;

void CIconListBox::AddForwardedMessage(UINT message)
{
    // Each message is kept once, however often it is added.
    if (std::find(m_forwarded.begin(), m_forwarded.end(), message) == m_forwarded.end()) m_forwarded.push_back(message);
}

// Index -1 appends, and LB_INSERTSTRING does not sort even in a list box with the sort style.
int CIconListBox::AddString(const char* text) { return InsertString(-1, text); }

int CIconListBox::InsertString(int index, const char* text)
{
    if (!text) text = "";
    {
        CClientDC dc(this);
        // A fresh context holds the system font, so the list's own font is selected for the
        // measurement to match the drawn text. A text 200 pixels wide asks for an extent of 248;
        // the stored extent grows here but does not shrink.
        CFont* font = GetFont();
        HGDIOBJ old = font && font->m_hObject ? dc.SelectObject(font->m_hObject) : nullptr;
        const CSize size = dc.GetTextExtent(text, static_cast<int>(std::strlen(text)));
        if (old) dc.SelectObject(old);
        if (size.cx + 48 > m_extent) {
            m_extent = size.cx + 48;
            SetHorizontalExtent(m_extent);
        }
    }
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

void CIconListBox::ResetContent()
{
    CRect client;
    GetClientRect(&client);
    // With the items gone, the widest text no longer counts and measuring starts again from the
    // client width.
    m_extent = client.Width();
    SendMessage(LB_RESETCONTENT);
}

void CIconListBox::SetItemHeight(int height)
{
    // Stored even without a window, so that MeasureItem can report it once the control is created.
    m_itemHeight = height;
    if (!m_hWnd) return;
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
        SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(i), MAKELPARAM(height & 0xFFFF, 0));
    // An empty list has no item for the loop to reach; index 0 sets the common height of a list
    // box with fixed row heights.
    if (count == 0) SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(height & 0xFFFF, 0));
}

void CIconListBox::MeasureItem(LPMEASUREITEMSTRUCT measure) { measure->itemHeight = static_cast<UINT>(m_itemHeight); }

void CIconListBox::OnSize(UINT, int, int)
{
    Default();
    CRect client;
    GetClientRect(&client);
    // Widening the window raises the extent to the client width; narrowing it leaves the extent as
    // it is.
    if (client.Width() > m_extent) {
        m_extent = client.Width();
        SetHorizontalExtent(m_extent);
    }
}

BOOL CIconListBox::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // The ground is filled off screen and copied in one transfer; TRUE then tells Windows that no
    // further erasing is needed.
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, m_bkColor);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    return TRUE;
}

void CIconListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (static_cast<int>(item->itemID) < 0) return;
    char text[256] = {};
    // Texts below 256 characters are read straight into the buffer. Longer ones go through a
    // string and are cut to 255, since LB_GETTEXT itself knows no limit. An error length of -1
    // takes neither way and leaves the text empty.
    const int length = GetTextLen(static_cast<int>(item->itemID));
    if (length >= 0 && length < static_cast<int>(sizeof text)) {
        SendMessage(LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
    } else if (length > 0) {
        CString whole;
        GetText(static_cast<int>(item->itemID), whole);
        lstrcpynA(text, whole, sizeof text);
    }
    CDC dc;
    dc.Attach(item->hDC);
    CRect r(item->rcItem);
    dc.FillSolidRect(&r, (item->itemState & ODS_SELECTED) ? m_selBkColor : m_bkColor);
    if (m_showIcons && GetCount() > 0 && m_images.m_hImageList) {
        // The low 16 bits of the item data choose the image. The extracted icon is a new object
        // and is destroyed once drawn.
        HICON icon = m_images.ExtractIcon(static_cast<int>(item->itemData & 0xFFFF));
        if (icon) {
            ::DrawIconEx(dc.m_hDC, r.left, r.top + (r.Height() - 16) / 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
            ::DestroyIcon(icon);
        }
        // Makes room for the 16-pixel icon and a gap of 2, also when this item's icon could not be
        // extracted, so the texts stay aligned.
        r.left += 18;
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor((item->itemData & MARKED_ITEM) ? m_markTextColor : m_textColor);
    dc.DrawText(text, -1, &r, DT_SINGLELINE | DT_VCENTER);
    // The focus frame uses the whole item, because r has lost its left part to the icon.
    if (item->itemState & ODS_FOCUS) dc.DrawFocusRect(&item->rcItem);
    dc.Detach();
}

// The messages the owner chose at run time go to its unit before anything else sees them: a message map
// names its messages when it is compiled, so this one filter stays in the window procedure.
LRESULT CIconListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_unit && std::find(m_forwarded.begin(), m_forwarded.end(), message) != m_forwarded.end())
        return m_unit->ProcessMsg(message, wParam, lParam);
    return CListBox::WindowProc(message, wParam, lParam);
}

// The keys and the wheel belong to the parent (the message is the one being handled).
LRESULT CIconListBox::OnKeyToParent(WPARAM wParam, LPARAM lParam)
{
    // One handler serves three messages, so the number is taken from the message in progress. The
    // parent's answer is returned and the list box's own handling is skipped: an arrow key moves
    // the selection only if the parent does it.
    HWND parent = ::GetParent(m_hWnd);
    return parent ? ::SendMessageA(parent, GetCurrentMessage()->message, wParam, lParam) : 0;
}

// ----- CSimpleListCtrl -----

FW_IMPLEMENT_DYNAMIC(CSimpleListCtrl, CListCtrl)
