// Dragging stocks and formulas from lists and trees onto the client's views.
#include "ui/drag_sources.h"

#include <cstring>

#include "core/stock_table.h"

// DropStockOn fills one of these two slots, then sends a message that carries zeros; the stock
// itself travels in the slot.
DropStockSlot g_TxtDropStock = {};
DropStockSlot g_ComDropStock = {};
POINT g_DropPoint = {};

namespace {

HCURSOR g_dropCursor = nullptr;
HCURSOR g_noDropCursor = nullptr;

HCURSOR DropCursor() { return g_dropCursor ? g_dropCursor : ::LoadCursorA(nullptr, IDC_ARROW); }
HCURSOR NoDropCursor() { return g_noDropCursor ? g_noDropCursor : ::LoadCursorA(nullptr, IDC_NO); }

bool CopyStock(DWORD_PTR data, DropStockSlot& slot)
{
    if (!g_StockData) return false;
    const STOCKRECORD* stock = g_StockData->GetStockByIndex(static_cast<int>(data));
    if (!stock) return false;
    // Copies the slot's whole length, so the record's code field has to be at least as long; the
    // last byte is then forced to zero in case the code fills it.
    std::memcpy(slot.code, stock->code, sizeof slot.code);
    slot.code[sizeof slot.code - 1] = '\0';
    slot.market = stock->market;
    return true;
}

// Leaves and ends the image drag, releases the capture and shows the arrow.
void FinishImageDrag()
{
    // DragEnter was given the desktop window, so the same window is left here.
    CImageList::DragLeave(CWnd::FromHandle(::GetDesktopWindow()));
    CImageList::EndDrag();
    ::ReleaseCapture();
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
}

POINT ToViewClient(HWND from, HWND view, POINT p)
{
    ::MapWindowPoints(from, view, &p, 1);
    return p;
}

}  // namespace

void SetDragCursors(HCURSOR dropAllowed, HCURSOR noDrop)
{
    g_dropCursor = dropAllowed;
    g_noDropCursor = noDrop;
}

// WindowFromPoint skips disabled windows, while ChildWindowFromPoint reports them too, so the walk
// goes on down from the first hit. The source ends it: found first it is returned itself, met as a
// child its parent is.
HWND FindDropWindow(POINT screen, HWND source)
{
    HWND h = ::WindowFromPoint(screen);
    while (h && h != source) {
        POINT p = screen;
        ::ScreenToClient(h, &p);
        HWND child = ::ChildWindowFromPoint(h, p);
        if (!child || child == h || child == source) break;
        h = child;
    }
    return h;
}

IComViewDropTarget* AsComViewTarget(HWND h)
{
    // FromHandlePermanent makes no temporary wrapper, so a window without its own C++ object gives
    // null, as does one whose class lacks the interface.
    return h ? dynamic_cast<IComViewDropTarget*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

bool IsRichEditWindow(HWND h)
{
    char name[32] = {};
    if (!h || !::GetClassNameA(h, name, sizeof name)) return false;
    // A prefix test, ignoring case: RichEdit20A and RICHEDIT50W both pass.
    return _strnicmp(name, "RichEdit", 8) == 0;
}

// For a rich edit its parent gets the message, and the result is null even then; a non-null result
// means that a composite view was sent the stock, and the caller goes on to check that view's
// list.
IComViewDropTarget* DropStockOn(HWND target, int stockIndex)
{
    if (!target) return nullptr;
    if (IsRichEditWindow(target)) {
        if (CopyStock(static_cast<DWORD_PTR>(stockIndex), g_TxtDropStock))
            ::SendMessageA(::GetParent(target), UM_TXT_DROPSTOCK, 0, 0);
        return nullptr;
    }
    IComViewDropTarget* view = AsComViewTarget(target);
    if (!view || !CopyStock(static_cast<DWORD_PTR>(stockIndex), g_ComDropStock)) return nullptr;
    ::SendMessageA(target, UM_COM_DROPSTOCK, 0, 0);
    return view;
}

// ----- CDragListCtrl -----

FW_IMPLEMENT_DYNAMIC(CDragListCtrl, CListCtrl)

FW_BEGIN_MESSAGE_MAP(CDragListCtrl, CListCtrl)
    FW_ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
    FW_ON_WM_MOUSEMOVE()
    FW_ON_WM_LBUTTONUP()
    FW_ON_WM_CREATE()
FW_END_MESSAGE_MAP()

int CDragListCtrl::OnCreate(LPCREATESTRUCTA) { return Default() == -1 ? -1 : 0; }

void CDragListCtrl::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMLISTVIEW*>(header);
    m_dragItem = info->iItem;
    m_dragData = GetItemData(m_dragItem);
    m_dragImage.DeleteImageList();
    POINT origin = {8, 8};
    HIMAGELIST image = reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(m_dragItem), reinterpret_cast<LPARAM>(&origin)));
    if (image) m_dragImage.Attach(image);
    ::SetCursor(NoDropCursor());
    POINT at = info->ptAction;
    ClientToScreen(&at);
    if (m_dragImage.m_hImageList) {
        m_dragImage.BeginDrag(0, CPoint(8, 8));
        CImageList::DragEnter(CWnd::FromHandle(::GetDesktopWindow()), at);
    }
    m_dragging = true;
    m_target = nullptr;
    // With the capture the list keeps getting mouse moves and the button release outside its own
    // window.
    SetCapture();
    *result = 0;
}

void CDragListCtrl::OnMouseMove(UINT, CPoint point)
{
    if (m_dragging) {
        POINT screen = point;
        ClientToScreen(&screen);
        CImageList::DragMove(screen);
        HWND h = FindDropWindow(screen, m_hWnd);
        // Composite views take stocks and formulas, rich edits only stocks. m_target is null over
        // anything else, and the release relies on it instead of searching again.
        const bool accepted =
            h && h != m_hWnd && (AsComViewTarget(h) != nullptr || (m_dragStocks && IsRichEditWindow(h)));
        m_target = accepted ? h : nullptr;
        ::SetCursor(accepted ? DropCursor() : NoDropCursor());
    }
    Default();
}

void CDragListCtrl::EndDrag()
{
    FinishImageDrag();
    m_dragging = false;
}

void CDragListCtrl::OnLButtonUp(UINT, CPoint point)
{
    if (!m_dragging) {
        Default();
        return;
    }
    HWND target = m_target;
    m_target = nullptr;
    // The cast to int also catches a -1 stored as 32 bits, 0xFFFFFFFF, in 64-bit item data.
    const bool hasStock = m_dragData != static_cast<DWORD_PTR>(-1) && static_cast<int>(m_dragData) != -1;
    if (m_dragStocks && hasStock && (IsRichEditWindow(target) || AsComViewTarget(target))) {
        const bool text = IsRichEditWindow(target);
        // Ended before the message, so the receiver runs without the drag image or the capture.
        // m_dragData is left as it was for the drop.
        EndDrag();
        // The composite view pages on through its own list only when the list holds the stock.
        if (IComViewDropTarget* view = DropStockOn(target, static_cast<int>(m_dragData)))
            if (!view->LocateStock(g_ComDropStock.market, g_ComDropStock.code)) view->ClearStockList();
        if (text) Default();
        return;
    }
    IComViewDropTarget* view = AsComViewTarget(target);
    if (!m_dragStocks && view) {
        EndDrag();
        // The high word of the item data is the kind, the low word the formula: 0x00020005 sends 2
        // and 5.
        g_DropPoint = ToViewClient(m_hWnd, target, point);
        ::SendMessageA(target, UM_DROPFORMULA, static_cast<WPARAM>(m_dragData >> 16),
                       static_cast<LPARAM>(m_dragData & 0xFFFF));
        return;
    }
    EndDrag();
    Default();
}

// ----- CDragTreeCtrl -----

FW_IMPLEMENT_DYNAMIC(CDragTreeCtrl, CTreeCtrl)

FW_BEGIN_MESSAGE_MAP(CDragTreeCtrl, CTreeCtrl)
    FW_ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
    FW_ON_WM_MOUSEMOVE()
    FW_ON_WM_LBUTTONUP()
    FW_ON_WM_CREATE()
FW_END_MESSAGE_MAP()

int CDragTreeCtrl::OnCreate(LPCREATESTRUCTA) { return Default() == -1 ? -1 : 0; }

// Turns the high word of an item's data into the kind that UM_DROPFORMULA carries: 0x00030007
// gives kind 0, with 7 as the formula index. A result of -1 means the item can't be dragged.
int CDragTreeCtrl::DropKindOf(DWORD_PTR data)
{
    // 0x0000FFFF has a high word of 0 and would otherwise come out as kind 3.
    if ((data & 0xFFFFFFFFu) == 0xFFFF) return -1;
    switch ((data >> 16) & 0xFFFF) {
    case 0: return 3;
    case 1: return 1;
    case 2: return 2;
    case 3: return 0;
    case 4: return 4;
    default: return -1;
    }
}

void CDragTreeCtrl::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTREEVIEWA*>(header);
    *result = 0;
    HTREEITEM item = info->itemNew.hItem;
    SelectItem(item);
    const DWORD_PTR data = GetItemData(item);
    const int kind = DropKindOf(data);
    // Such an item is just selected: no capture is taken and m_dragging stays unset, so the mouse
    // handlers fall through to Default.
    if (kind < 0) return;
    m_dropKind = kind;
    m_formulaIndex = static_cast<int>(data & 0xFFFF);
    m_dragImage.DeleteImageList();
    HIMAGELIST image =
        reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
    if (image) m_dragImage.Attach(image);
    ::SetCursor(NoDropCursor());
    if (m_dragImage.m_hImageList) {
        m_dragImage.BeginDrag(0, CPoint(8, 8));
        CImageList::DragEnter(CWnd::FromHandle(::GetDesktopWindow()), CPoint(8, 8));
    }
    m_dragging = true;
    m_target = nullptr;
    SetCapture();
}

void CDragTreeCtrl::OnMouseMove(UINT, CPoint point)
{
    if (m_dragging) {
        POINT screen = point;
        ClientToScreen(&screen);
        CImageList::DragMove(screen);
        HWND h = FindDropWindow(screen, m_hWnd);
        // The tree carries formulas only, so rich edits are refused, unlike in a stock list.
        const bool accepted = h && h != m_hWnd && AsComViewTarget(h) != nullptr;
        m_target = accepted ? h : nullptr;
        ::SetCursor(accepted ? DropCursor() : NoDropCursor());
    }
    Default();
}

void CDragTreeCtrl::EndDrag()
{
    FinishImageDrag();
    m_dragging = false;
}

void CDragTreeCtrl::OnLButtonUp(UINT, CPoint point)
{
    if (!m_dragging) {
        Default();
        return;
    }
    HWND target = m_target;
    m_target = nullptr;
    if (target && AsComViewTarget(target)) {
        EndDrag();
        // Converted from the tree's client coordinates to the view's, and stored before the
        // message so that the handler can read it.
        g_DropPoint = ToViewClient(m_hWnd, target, point);
        ::SendMessageA(target, UM_DROPFORMULA, static_cast<WPARAM>(m_dropKind), static_cast<LPARAM>(m_formulaIndex));
        return;
    }
    EndDrag();
    Default();
}
