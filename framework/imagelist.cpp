#include "framework/imagelist.h"

#include <memory>

#include "framework/handlemap.h"
#include "framework/resources.h"
#include "framework/threadstate.h"
#include "framework/wnd.h"

FW_IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace {
FwHandleMap<HIMAGELIST, CImageList>& ImageLists() { return FwGetThreadState().imageLists; }
}  // namespace

void FwDeleteTempImageLists()
{
    ImageLists().DeleteTemporary([](CImageList* list) { list->m_hImageList = nullptr; });
}

CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST h)
{
    return ImageLists().FromHandle(h, [](HIMAGELIST handle) {
        auto list = std::make_unique<CImageList>();
        list->m_hImageList = handle;
        return list;
    });
}

BOOL CImageList::Attach(HIMAGELIST h)
{
    if (!h) return FALSE;
    DeleteImageList();
    m_hImageList = h;
    ImageLists().SetPermanent(h, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    if (h) ImageLists().RemovePermanent(h, this);
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    HIMAGELIST h = Detach();
    return h ? ImageList_Destroy(h) : FALSE;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    return Create(MAKEINTRESOURCEA(bitmapId), cx, grow, mask);
}

BOOL CImageList::Create(const char* bitmapName, int cx, int grow, COLORREF mask)
{
    HINSTANCE module = nullptr;
    if (!FwFindResource(bitmapName, MAKEINTRESOURCEA(2) /* RT_BITMAP */, &module)) return FALSE;
    return Attach(ImageList_LoadImageA(module, bitmapName, cx, grow, mask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

int CImageList::Add(CBitmap* image, CBitmap* mask)
{
    return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(image->m_hObject) : nullptr,
                         mask ? static_cast<HBITMAP>(mask->m_hObject) : nullptr);
}

int CImageList::Add(CBitmap* image, COLORREF mask)
{
    return ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(image->m_hObject) : nullptr, mask);
}

BOOL CImageList::Replace(int index, CBitmap* image, CBitmap* mask)
{
    return ImageList_Replace(m_hImageList, index, image ? static_cast<HBITMAP>(image->m_hObject) : nullptr,
                             mask ? static_cast<HBITMAP>(mask->m_hObject) : nullptr);
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint p)
{
    return ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, p.x, p.y);
}

BOOL CImageList::DragLeave(CWnd* lock) { return ImageList_DragLeave(lock ? lock->m_hWnd : nullptr); }

CImageList* CImageList::GetDragImage(LPPOINT position, LPPOINT hotSpot)
{
    return FromHandle(ImageList_GetDragImage(position, hotSpot));
}
