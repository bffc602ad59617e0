/*
 * Wraps the standard Windows controls in window classes: methods turn typed arguments into control
 * messages, and the replies back into strings, sizes, handles and image lists. The Create methods
 * of child controls go through CreateControl, which has FwInitControls register the control
 * classes before the window is made. Owner-draw messages travel the other way: OnChildNotify
 * offers them to the item methods of FwOwnerDrawn, and passes them to CWnd if they are not taken.
 * Text and item data live in the control, so these methods need an existing window to have an
 * effect.
 */
#include "framework/controls.h"

#include <mutex>

FW_IMPLEMENT_DYNAMIC(CStatic, CWnd)
FW_IMPLEMENT_DYNAMIC(CButton, CWnd)
FW_IMPLEMENT_DYNAMIC(CEdit, CWnd)
FW_IMPLEMENT_DYNAMIC(CListBox, CWnd)
FW_IMPLEMENT_DYNAMIC(CComboBox, CWnd)
FW_IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
FW_IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
FW_IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
FW_IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
FW_IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
FW_IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
FW_IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)
FW_IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
FW_IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

void FwInitControls()
{
    static std::once_flag once;
    // call_once lets later callers straight through and makes simultaneous first callers wait
    // until the classes are registered. Windows of these classes made without CreateControl or
    // CToolTipCtrl::Create need this function called beforehand.
    std::call_once(once, [] {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_HOTKEY_CLASS};
        ::InitCommonControlsEx(&icc);
        // Kept loaded for the life of the process: dialogs made later may hold rich edit controls.
        ::LoadLibraryA("riched20.dll");
    });
}

namespace {

BOOL CreateControl(CWnd* wnd, const char* className, const char* text, DWORD style, const RECT& rect, CWnd* parent,
                   UINT id, DWORD exStyle = 0)
{
    FwInitControls();
    // WS_CHILD is added here, so callers pass only the remaining styles. The tooltip does not use
    // this helper, being a popup.
    return wnd->CreateEx(exStyle, className, text, style | WS_CHILD, rect, parent, id);
}

}  // namespace

BOOL FwOwnerDrawn::ReflectOwnerDraw(UINT message, LPARAM lParam, LRESULT* result)
{
    // Reset before each dispatch and read after it, so the item method called in between can turn
    // the message down. The caller then gets FALSE and goes on to CWnd, although *result may
    // already have been written.
    m_declined = false;
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        break;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *result = TRUE;
        break;
    // The comparison's own value is the reply here, since the control uses it to sort; the other
    // three messages just answer TRUE.
    case WM_COMPAREITEM: *result = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); break;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        *result = TRUE;
        break;
    default: return FALSE;
    }
    return !m_declined;
}

// ----- static, button, edit -----

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, "STATIC", text, style, rect, parent, id);
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (ReflectOwnerDraw(message, lParam, result)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CButton::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, "BUTTON", text, style, rect, parent, id);
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (ReflectOwnerDraw(message, lParam, result)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, "EDIT", "", style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    // EM_SETSEL does not scroll by itself, so the caret is brought into view separately unless the
    // caller declines. The range 0 to -1 selects the whole text.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const
{
    // The message's return value packs both positions into 16 bits each; passing pointers gets the
    // full 32-bit values for long texts.
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

int CEdit::GetLine(int index, CString& text) const
{
    // EM_LINELENGTH takes a character position, not a line number, hence the detour through
    // LineIndex. An invalid line gives a negative index and ends up as an empty text with 0.
    int charIndex = LineIndex(index);
    int length = charIndex < 0 ? 0 : LineLength(charIndex);
    if (length <= 0) {
        text.Empty();
        return 0;
    }
    // EM_GETLINE reads the room from the buffer's first word; the result counts bytes (double-byte text).
    int room = length * 2 + 2;
    char* buf = text.GetBufferSetLength(room);
    *reinterpret_cast<WORD*>(buf) = static_cast<WORD>(room > 0xFFFF ? 0xFFFF : room);
    int n = static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf)));
    // EM_GETLINE writes no terminator, so the length must come from its return value, held within
    // 0 and `room`.
    text.ReleaseBuffer(n < 0 ? 0 : (n > room ? room : n));
    return text.GetLength();
}

// ----- list box and combo box -----

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, "LISTBOX", "", style, rect, parent, id, WS_EX_CLIENTEDGE);
}

int CListBox::GetText(int index, CString& text) const
{
    int n = GetTextLen(index);
    if (n == LB_ERR) {
        text.Empty();
        return LB_ERR;
    }
    // The reported length leaves out the terminator that LB_GETTEXT writes, hence n + 1. A failure
    // at this second step leaves the text empty and returns the negative code.
    n = static_cast<int>(
        SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBufferSetLength(n + 1))));
    text.ReleaseBuffer(n < 0 ? 0 : n);
    return n;
}

UINT CListBox::ItemFromPoint(CPoint p, BOOL& outside) const
{
    DWORD r = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y)));
    // The reply packs two values: the high word is non-zero when the point lies outside the client
    // area, and the low word is the nearest item. Indexes above 65535 do not fit.
    outside = HIWORD(r);
    return LOWORD(r);
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (ReflectOwnerDraw(message, lParam, result)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, "COMBOBOX", "", style, rect, parent, id);
}

int CComboBox::GetLBText(int index, CString& text) const
{
    int n = GetLBTextLen(index);
    if (n == CB_ERR) {
        text.Empty();
        return CB_ERR;
    }
    // Same two steps as CListBox::GetText: length first, then the text with one extra byte for the
    // terminator.
    n = static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.GetBufferSetLength(n + 1))));
    text.ReleaseBuffer(n < 0 ? 0 : n);
    return n;
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (ReflectOwnerDraw(message, lParam, result)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ----- list view -----

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, WC_LISTVIEWA, "", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int subItem)
{
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.fmt = format;
    // pszText is not const because the structure also serves for reading; when inserting, the
    // control only reads from it. Null becomes an empty heading.
    col.pszText = const_cast<char*>(heading ? heading : "");
    // A negative width or subItem means "not given": the mask bit stays off and the control
    // ignores the field.
    if (width >= 0) {
        col.mask |= LVCF_WIDTH;
        col.cx = width;
    }
    if (subItem >= 0) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = subItem;
    }
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col)));
}

int CListCtrl::InsertItem(int index, const char* text, int image)
{
    LVITEMA item = {};
    // A negative image leaves LVIF_IMAGE out, so the value stored in iImage below is not looked
    // at.
    item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
    item.iItem = index;
    item.pszText = const_cast<char*>(text ? text : "");
    item.iImage = image;
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int item, int subItem, const char* text)
{
    LVITEMA lv = {};
    // The row travels in wParam and only the column in the structure; LVM_SETITEMTEXT needs no
    // mask.
    lv.iSubItem = subItem;
    lv.pszText = const_cast<char*>(text ? text : "");
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    // LVM_GETITEMTEXT does not tell the full length: grow until the text fits.
    for (int room = 256;; room *= 2) {
        CString text;
        LVITEMA lv = {};
        lv.iSubItem = subItem;
        lv.cchTextMax = room;
        lv.pszText = text.GetBufferSetLength(room);
        int n =
            static_cast<int>(SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
        // A result close to the buffer size may have been cut, and a double-byte character that
        // did not fit can leave it one byte shorter, hence the margin of 2. A text of 300 bytes
        // returns 255 at room 256, which is not below 254, and fits at 512. The limit of 65536
        // ends the loop for longer texts, which are cut.
        if (n < room - 2 || room >= 65536) {
            text.ReleaseBuffer(n < 0 ? 0 : (n >= room ? room - 1 : n));
            return text;
        }
    }
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    LVITEMA lv = {};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    // Failure also gives 0, so a caller cannot tell it from an item whose stored data is 0.
    return GetItem(&lv) ? static_cast<DWORD_PTR>(lv.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    LVITEMA lv = {};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    lv.lParam = static_cast<LPARAM>(data);
    return SetItem(&lv);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEMA lv = {};
    // Only the bits in `mask` change; the others keep their value whatever `state` holds. An item
    // of -1 applies the change to every item.
    lv.state = state;
    lv.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const
{
    // The message reads from `left` which part of the item is wanted (an LVIR_* code) and then
    // overwrites the rectangle with the answer.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::HitTest(CPoint p, UINT* flags) const
{
    LVHITTESTINFO info = {};
    info.pt = p;
    // Gives -1 when no item is hit; `flags` then tells where the point lay. Passing null for
    // `flags` is allowed.
    int item = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags) *flags = info.flags;
    return item;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int type)
{
    // The control hands back the list it used before, or null if there was none. A null `list`
    // takes the current images away.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(
        LVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only WM_DRAWITEM is offered to the item methods here; measuring, comparing and deleting
    // messages go directly to CWnd, unlike in the list box.
    if (message == WM_DRAWITEM && ReflectOwnerDraw(message, lParam, result)) return TRUE;
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ----- tree view -----

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, WC_TREEVIEWA, "", style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(text ? text : "");
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    // Both image bits are always set in this overload, so the image numbers reach the control as
    // given, negative ones included.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(text ? text : "");
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return InsertItem(&insert);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    for (int room = 256;; room *= 2) {
        CString text;
        TVITEMA tv = {};
        tv.mask = TVIF_TEXT;
        tv.hItem = item;
        tv.cchTextMax = room;
        tv.pszText = text.GetBufferSetLength(room);
        // TVM_GETITEM returns only success or failure, no length. An invalid item therefore ends
        // here with an empty string.
        if (!SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return CString();
        // With no length reported, the terminator forced into the last byte bounds the text that
        // ReleaseBuffer measures. The length is then tested as in the list view: near the buffer
        // size means possibly cut, so the room doubles up to 65536.
        text.GetBufferSetLength(room)[room - 1] = '\0';
        text.ReleaseBuffer();
        if (text.GetLength() < room - 2 || room >= 65536) return text;
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text)
{
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = const_cast<char*>(text ? text : "");
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    // As in the list view, 0 stands both for failure and for stored data of 0.
    return SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    tv.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TVITEMA tv = {};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = item;
    BOOL ok = static_cast<BOOL>(SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
    // Copied even on failure, so the outputs are then whatever the zeroed structure holds; check
    // the return value before using them.
    image = tv.iImage;
    selectedImage = tv.iSelectedImage;
    return ok;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    TVITEMA tv = {};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = item;
    tv.iImage = image;
    tv.iSelectedImage = selectedImage;
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    TVITEMA tv = {};
    tv.mask = TVIF_STATE;
    // TVIF_STATE makes the control take the state field, and stateMask limits the change to the
    // named bits.
    tv.hItem = item;
    tv.state = state;
    tv.stateMask = mask;
    return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    // The line before puts the item handle into the first bytes of `rect`, where TVM_GETITEMRECT
    // expects it. If the item is not visible the answer is FALSE and `rect` holds no coordinates.
    // With textOnly the rectangle covers just the label instead of the whole row.
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint p, UINT* flags) const
{
    TVHITTESTINFO info = {};
    info.pt = p;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags) *flags = info.flags;
    return item;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int type)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(
        TVM_SETIMAGELIST, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

// ----- tab control -----

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, WC_TABCONTROLA, "", style, rect, parent, id);
}

int CTabCtrl::InsertItem(int index, const char* text, int image)
{
    TCITEMA item = {};
    item.mask = TCIF_TEXT | (image >= 0 ? TCIF_IMAGE : 0);
    item.pszText = const_cast<char*>(text ? text : "");
    item.iImage = image;
    return static_cast<int>(SendMessage(TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CTabCtrl::GetItemText(int index) const
{
    // A fixed buffer with no regrowing, unlike the list and tree views: tab texts beyond 255 bytes
    // come back cut.
    char buf[256] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    if (!GetItem(index, &item)) return CString();
    buf[sizeof buf - 1] = '\0';
    return CString(buf);
}

CSize CTabCtrl::SetItemSize(CSize size)
{
    DWORD old = static_cast<DWORD>(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
    // The previous size comes back packed, width in the low word and height in the high word, so
    // each is limited to 16 bits.
    return CSize(LOWORD(old), HIWORD(old));
}

CImageList* CTabCtrl::SetImageList(CImageList* list)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr))));
}

// ----- spin, progress, date-time, hot key -----

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, UPDOWN_CLASSA, "", style, rect, parent, id);
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, PROGRESS_CLASSA, "", style, rect, parent, id);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    PBRANGE range = {};
    // The return value holds only one of the limits; the structure receives both as full 32-bit
    // values.
    SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, DATETIMEPICK_CLASSA, "", style, rect, parent, id);
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const
{
    SYSTEMTIME st = {};
    DWORD result = GetTime(&st);
    // `time` keeps its old value unless the control holds a date. With a control that allows "no
    // date" the result is GDT_NONE, so callers must look at it first.
    if (result == GDT_VALID) time = CTime(st);
    return result;
}

BOOL CDateTimeCtrl::SetTime(const CTime* time)
{
    // Null sets the control to "no date". The cast picks the SYSTEMTIME overload; a plain nullptr
    // would fit both and not compile.
    if (!time) return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME st = {};
    // A time that cannot be converted is not sent, and the call returns FALSE with the control
    // unchanged.
    return time->GetAsSystemTime(st) && SetTime(&st);
}

BOOL CDateTimeCtrl::SetRange(const CTime* minTime, const CTime* maxTime)
{
    SYSTEMTIME range[2] = {};
    WPARAM flags = 0;
    // A limit that is null or fails to convert keeps its flag off, so the control does not take
    // the zeroed entry as a date.
    if (minTime && minTime->GetAsSystemTime(range[0])) flags |= GDTR_MIN;
    if (maxTime && maxTime->GetAsSystemTime(range[1])) flags |= GDTR_MAX;
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}

BOOL CHotKeyCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, HOTKEY_CLASSA, "", style, rect, parent, id);
}

void CHotKeyCtrl::GetHotKey(WORD& virtualKey, WORD& modifiers) const
{
    DWORD key = GetHotKey();
    // The low byte is the key and the high byte the HOTKEYF_* bits: Ctrl+A arrives as 0x0241 and
    // splits into 0x41 and 0x02.
    virtualKey = LOBYTE(LOWORD(key));
    modifiers = HIBYTE(LOWORD(key));
}

// ----- tooltip -----

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    FwInitControls();
    BOOL ok = CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | style,
                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr,
                       nullptr);
    // Puts the tip above other topmost windows without taking the activation from the window in
    // use.
    if (ok) ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return ok;
}

void CToolTipCtrl::FillToolInfo(TTTOOLINFOA& info, CWnd* wnd, UINT_PTR toolId) const
{
    info = TTTOOLINFOA{};
    // The size that every version of the control accepts (no reserved field).
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    // Window and id together identify a tool, so updating, moving, reading or deleting one needs
    // the same pair that AddTool was given.
    info.hwnd = wnd ? wnd->m_hWnd : nullptr;
    if (toolId) {
        info.uId = toolId;
    } else {
        // With no id the tool is the window itself: TTF_IDISHWND makes the control read uId as a
        // window handle and cover that whole window, ignoring the rectangle.
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(info.hwnd);
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, LPCRECT rect, UINT_PTR toolId)
{
    TTTOOLINFOA info;
    FillToolInfo(info, wnd, toolId);
    // TTF_SUBCLASS has the control watch the window's mouse messages itself, so the owner need not
    // relay them.
    info.uFlags |= TTF_SUBCLASS;
    info.lpszText = const_cast<char*>(text ? text : "");
    // Without a rectangle the client area as it is now is used. It does not follow later resizing;
    // a tool with its own id needs SetToolRect for that.
    if (rect)
        info.rect = *rect;
    else if (wnd)
        wnd->GetClientRect(&info.rect);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId)
{
    TTTOOLINFOA info;
    FillToolInfo(info, wnd, toolId);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR toolId)
{
    TTTOOLINFOA info;
    FillToolInfo(info, wnd, toolId);
    info.lpszText = const_cast<char*>(text ? text : "");
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect)
{
    TTTOOLINFOA info;
    FillToolInfo(info, wnd, toolId);
    // `rect` is required here, unlike in AddTool, where null stands for the client area.
    info.rect = *rect;
    SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

CString CToolTipCtrl::GetText(CWnd* wnd, UINT_PTR toolId) const
{
    // TTM_GETTEXT has no room argument in this version: the control's texts are kept under 1024 bytes here.
    char buf[1024] = {};
    TTTOOLINFOA info;
    FillToolInfo(info, wnd, toolId);
    info.lpszText = buf;
    SendMessage(TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&info));
    buf[sizeof buf - 1] = '\0';
    return CString(buf);
}

// ----- rich edit -----

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // This class comes from riched20.dll, not from the common controls, so creation depends on the
    // library that FwInitControls loads.
    return CreateControl(this, RICHEDIT_CLASSA, "", style, rect, parent, id);
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMATA& format)
{
    // The control recognises the structure version by cbSize, so it is filled in here and callers
    // need set only dwMask and the fields it names.
    format.cbSize = sizeof format;
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMATA& format)
{
    format.cbSize = sizeof format;
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMATA& format) const
{
    format.cbSize = sizeof format;
    // The returned mask names the attributes that are uniform across the selection; fields outside
    // it should not be relied on.
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& format)
{
    format.cbSize = sizeof format;
    return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
}

void CRichEditCtrl::SetSel(long start, long end)
{
    CHARRANGE range = {start, end};
    // The EX message carries 32-bit positions. A range of 0 to -1 selects everything.
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::GetSel(long& start, long& end) const
{
    CHARRANGE range = {};
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    start = range.cpMin;
    end = range.cpMax;
}

CString CRichEditCtrl::GetSelText() const
{
    long start = 0, end = 0;
    GetSel(start, end);
    if (end <= start) return CString();
    // Positions count characters; a double-byte character may take two bytes.
    int room = static_cast<int>(end - start) * 2 + 1;
    CString text;
    long n = static_cast<long>(SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.GetBufferSetLength(room))));
    text.ReleaseBuffer(n < 0 ? 0 : (n >= room ? room - 1 : static_cast<int>(n)));
    return text;
}
