// Drag sources: a list-view control that drags stocks or formulas (CDragListCtrl) and a tree that drags
// formulas (CDragTreeCtrl) out of a dialog onto another window of the client. The drop is delivered by a
// message sent to the target, with the payload in the process-wide slots below, read by the target's handler
// inside that SendMessage.
#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/controls.h"
#include "framework/imagelist.h"

// UM_TXT_DROPSTOCK: sent to the parent of the rich-edit control (the company-information view) a stock was
// dropped on; the stock is in g_TxtDropStock. wParam 0, lParam 0.
constexpr UINT UM_TXT_DROPSTOCK = WM_USER + 1202;
// UM_COM_DROPSTOCK: sent to the composite view a stock was dropped on; the stock is in g_ComDropStock.
constexpr UINT UM_COM_DROPSTOCK = WM_USER + 1207;
// UM_DROPFORMULA: sent to the composite view a formula was dropped on. wParam the drop kind, lParam the
// formula index; the drop point (the view's client coordinates) is in g_DropPoint.
constexpr UINT UM_DROPFORMULA = WM_USER + 1113;

struct DropStockSlot {
    char code[9];
    uint8_t market;
};
extern DropStockSlot g_TxtDropStock;
extern DropStockSlot g_ComDropStock;
extern POINT g_DropPoint;

// What the composite view offers the drag sources. A window whose object implements it accepts drops of
// stocks and formulas.
class IComViewDropTarget {
public:
    // 1 when the view has no paging list or the stock is in it (it becomes the current one), else 0.
    virtual int LocateStock(int market, const char* code) = 0;
    // Empties the view's paging list.
    virtual void ClearStockList() = 0;
    // The view pages through these stock indices from now on, `current` (a stock index) being shown.
    virtual void SetStockList(const short* list, int count, int current) = 0;

protected:
    ~IComViewDropTarget() = default;
};

// The two shared drag cursors (drop allowed, no drop) that the application loads once at start-up; until
// then the system's arrow and no-entry cursors are used.
void SetDragCursors(HCURSOR dropAllowed, HCURSOR noDrop);

// Drop targets under a screen point: the deepest child window there, stopping at `source`.
HWND FindDropWindow(POINT screen, HWND source);
// The composite view behind a window, or null.
IComViewDropTarget* AsComViewTarget(HWND h);
bool IsRichEditWindow(HWND h);
// Drops a stock of the stock table on `target`: the company-information text (its parent is told) or a
// composite view takes it. Returns the composite view that was told, for the caller's paging list;
// null when the text took it, nothing did or the index names no stock.
IComViewDropTarget* DropStockOn(HWND target, int stockIndex);

class CDragListCtrl : public CListCtrl {
    FW_DECLARE_DYNAMIC(CDragListCtrl)
    FW_DECLARE_MESSAGE_MAP()
public:
    CDragListCtrl() = default;
    // 1 (the default) drags stocks, 0 formulas.
    void SetDragStocks(int stocks) { m_dragStocks = stocks != 0; }
    bool IsDragging() const { return m_dragging; }

protected:
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    int OnCreate(LPCREATESTRUCTA cs);
    void EndDrag();

    CImageList m_dragImage;
    bool m_dragging = false;
    int m_dragItem = -1;
    DWORD_PTR m_dragData = 0;
    HWND m_target = nullptr;
    bool m_dragStocks = true;
};

class CDragTreeCtrl : public CTreeCtrl {
    FW_DECLARE_DYNAMIC(CDragTreeCtrl)
    FW_DECLARE_MESSAGE_MAP()
public:
    bool IsDragging() const { return m_dragging; }
    // The drop kind of a tree item's data, -1 when the item cannot be dragged.
    static int DropKindOf(DWORD_PTR data);

protected:
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    int OnCreate(LPCREATESTRUCTA cs);
    void EndDrag();

    CImageList m_dragImage;
    bool m_dragging = false;
    int m_dropKind = 0;
    int m_formulaIndex = 0;
    HWND m_target = nullptr;
};
