// CImageList: a wrapper of a common-control image list, with its drag-image calls.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "framework/gdi.h"
#include "framework/object.h"

class CWnd;

class CImageList : public CObject {
    FW_DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    static CImageList* FromHandle(HIMAGELIST h);
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }
    BOOL Attach(HIMAGELIST h);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // From a bitmap resource: images of width cx, `mask` transparent (CLR_NONE for none).
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Create(const char* bitmapName, int cx, int grow, COLORREF mask);

    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL SetImageCount(UINT count) { return ImageList_SetImageCount(m_hImageList, count); }
    int Add(CBitmap* image, CBitmap* mask);
    int Add(CBitmap* image, COLORREF mask);
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    BOOL Replace(int index, CBitmap* image, CBitmap* mask);
    int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    HICON ExtractIcon(int index) { return ImageList_ExtractIcon(nullptr, m_hImageList, index); }
    COLORREF SetBkColor(COLORREF c) { return ImageList_SetBkColor(m_hImageList, c); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL GetImageInfo(int index, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, index, info); }
    BOOL GetIconSize(int& cx, int& cy) const { return ImageList_GetIconSize(m_hImageList, &cx, &cy); }
    BOOL Draw(CDC* dc, int index, POINT p, UINT style)
    {
        return ImageList_Draw(m_hImageList, index, dc->m_hDC, p.x, p.y, style);
    }
    BOOL DrawEx(CDC* dc, int index, POINT p, SIZE s, COLORREF bk, COLORREF fg, UINT style)
    {
        return ImageList_DrawEx(m_hImageList, index, dc->m_hDC, p.x, p.y, s.cx, s.cy, bk, fg, style);
    }
    BOOL SetOverlayImage(int image, int overlay) { return ImageList_SetOverlayImage(m_hImageList, image, overlay); }

    // Dragging: BeginDrag on the list of the dragged image, then the static calls while the mouse moves.
    BOOL BeginDrag(int image, CPoint hotSpot) { return ImageList_BeginDrag(m_hImageList, image, hotSpot.x, hotSpot.y); }
    static void EndDrag() { ImageList_EndDrag(); }
    static BOOL DragEnter(CWnd* lock, CPoint p);
    static BOOL DragLeave(CWnd* lock);
    static BOOL DragMove(CPoint p) { return ImageList_DragMove(p.x, p.y); }
    static BOOL DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }
    BOOL SetDragCursorImage(int image, CPoint hotSpot)
    {
        return ImageList_SetDragCursorImage(m_hImageList, image, hotSpot.x, hotSpot.y);
    }
    // The list being dragged (temporary wrapper) and the drag position and hot spot.
    static CImageList* GetDragImage(LPPOINT position, LPPOINT hotSpot);

    HIMAGELIST m_hImageList = nullptr;
};

void FwDeleteTempImageLists();
