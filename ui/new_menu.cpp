// Owner-drawn menus: records, the conversion pass, editing, shared toolbar icon sets, measuring and mnemonics.
#include "ui/new_menu.h"

#include <algorithm>
#include <cstring>

#include "framework/resources.h"
#include "ui/draw_helper.h"
#include "ui/menu_theme.h"

// Turns the items of ordinary menus into owner-drawn ones and keeps a record for each with its
// text, flags, id and icon. Loading wraps the sub-menus recursively, then ConvertAllItems ties
// items to records through the item data; it runs again when a pop-up opens, to catch up with
// changes made directly in the system menu. Toolbar resources become reference-counted icon sets
// in a shared registry, and LoadToolBar assigns their pictures to records by command id. Measuring
// and drawing end in the current theme.
int g_MenuImageVariants = 1;
// Links painting with hot tracking: DrawMenuBarItem stores the data of the item it paints,
// DrawItem clears it on a plain repaint, and HotTrack reads 0 as "the highlight is gone".
ULONG_PTR g_LastHotBarItemData = 0;

namespace {

constexpr UINT RT_TOOLBAR_ID = 241;
DWORD g_lastIconRefresh = 0;
// Needed beside the time stamp: with the stamp still 0, a first refresh within two seconds of
// system start would be taken for a repeat.
bool g_refreshedOnce = false;

// A resource name may be a 16-bit id in place of a pointer. Such a value must not be read as text,
// so callers test it here first.
bool IsIntName(const char* name) { return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0; }

// The item's whole state word, as GetMenuState reports it by position (for pop-ups only the low byte).
UINT ItemState(HMENU menu, int position, HMENU* sub)
{
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    *sub = ::GetSubMenu(menu, position);
    // -1 means that there is no such item. It is tested before the masking, which would turn it
    // into 0xFF.
    if (state == static_cast<UINT>(-1)) return state;
    // For a pop-up the second byte holds the number of its items. With 8 items the state would be
    // 0x0810, and 0x0800 would pass for MF_SEPARATOR; the mask leaves 0x10.
    return *sub ? (state & 0xFF) : state;
}

CString ItemText(HMENU menu, int position)
{
    // Longer texts are cut to 255 characters. Where the system has no text for the item, the
    // result is empty.
    char text[256] = {};
    ::GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// A copy of an icon's colour bitmap with every pixel changed.
HBITMAP TransformedColorBitmap(HICON icon, COLORREF (*transform)(COLORREF), HBITMAP* maskOut)
{
    // GetIconInfo makes new bitmaps. The mask goes to the caller, who deletes it; the colour
    // bitmap is deleted below and a changed copy returned, also for the caller to delete. On
    // failure *maskOut is left as it was.
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info)) return nullptr;
    *maskOut = info.hbmMask;
    BITMAP bm = {};
    ::GetObjectA(info.hbmColor, sizeof bm, &bm);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    // The negative height asks for rows from the top down. The same header serves reading and
    // writing, so the rows go back where they came from.
    bi.bmiHeader.biHeight = -bm.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    // At 32 bits a row needs no padding, so width times height values hold the whole picture.
    std::vector<uint32_t> pixels(static_cast<size_t>(bm.bmWidth) * static_cast<size_t>(bm.bmHeight));
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS);
    for (uint32_t& p : pixels) {
        // A DIB pixel has red above green above blue, a COLORREF the reverse. The pixel 0x80FF2010
        // gives RGB(255, 32, 16), and its top byte 0x80 is put back unchanged below.
        const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        const COLORREF t = transform(c);
        p = (p & 0xFF000000u) | (static_cast<uint32_t>(GetRValue(t)) << 16) |
            (static_cast<uint32_t>(GetGValue(t)) << 8) | GetBValue(t);
    }
    HBITMAP result = ::CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
    ::SetDIBits(screen, result, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(info.hbmColor);
    return result;
}

COLORREF Shaded(COLORREF c) { return CDrawHelper::DarkenColor(50, c); }
COLORREF Disabled(COLORREF c)
{
    // The menu colour is mixed into the pixels, so the picture suits the colour in force when it
    // was made. After a change of system colours it has to be rebuilt, which RefreshMenuIcons
    // does.
    return CDrawHelper::BlendColor(CDrawHelper::LightenColor(100, CDrawHelper::GreyColor(c)), 86, GetMenuColor());
}

// Adds one picture whether or not the change of colours worked. The positions in the list depend
// on exactly three pictures per command.
void AddVariant(HIMAGELIST list, HICON icon, COLORREF (*transform)(COLORREF))
{
    HBITMAP mask = nullptr;
    // The mask starts as null and is deleted below if it was set, whichever branch ran.
    HBITMAP colour = TransformedColorBitmap(icon, transform, &mask);
    if (colour) {
        // The image list copies both bitmaps, so they can be deleted straight afterwards.
        ImageList_Add(list, colour, mask);
        ::DeleteObject(colour);
    } else {
        ImageList_AddIcon(list, icon);
    }
    if (mask) ::DeleteObject(mask);
}

}  // namespace

// Holds plain pointers to the sets in use. LoadToolBar adds a set after it has loaded, and Release
// takes it out before deleting it.
std::vector<CNewMenuIcons*>& MenuIconRegistry()
{
    static std::vector<CNewMenuIcons*> registry;
    return registry;
}

// ----- CNewMenuIcons -----

FW_IMPLEMENT_DYNAMIC(CNewMenuIcons, CObject)

CNewMenuIcons::~CNewMenuIcons() { m_images.DeleteImageList(); }

// Each command owns three pictures in a row: normal, shaded, disabled. The third command (i = 2)
// gives 6, with 7 and 8 as its variants. The search runs from the end, so the last of several
// equal ids wins.
int CNewMenuIcons::FindImage(UINT command) const
{
    for (size_t i = m_commands.size(); i-- > 0;)
        if (m_commands[i] == command) return static_cast<int>(3 * i);
    return -1;
}

// A set is known either by text or by number, and the two kinds do not match each other. The same
// name in another module counts as a different set.
bool CNewMenuIcons::Matches(const char* name, HINSTANCE instance) const
{
    if (instance != m_instance) return false;
    if (!IsIntName(name) && !m_nameText.IsEmpty()) return m_nameText == name;
    if (IsIntName(name) && m_nameText.IsEmpty()) return reinterpret_cast<UINT_PTR>(name) == m_nameId;
    return false;
}

// The set leaves the registry before it is deleted, as LoadToolBar and RefreshMenuIcons would
// otherwise come across a dead pointer.
void CNewMenuIcons::Release()
{
    if (--m_refs > 0) return;
    auto& registry = MenuIconRegistry();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
    delete this;
}

// Loads the picture strip stored under the toolbar's name and cuts it into a masked image list.
// The old list stays in place until the new bitmap has been loaded, so a failure loses nothing.
BOOL CNewMenuIcons::LoadBitmap(const char* name, int width, int height)
{
    HINSTANCE module = m_instance;
    HRSRC found = module ? ::FindResourceA(module, name, MAKEINTRESOURCEA(2))
                         : FwFindResource(name, MAKEINTRESOURCEA(2), &module);
    if (!found) return FALSE;
    m_colors = 0;
    if (HGLOBAL loaded = ::LoadResource(module, found)) {
        const auto* header = static_cast<const BITMAPINFOHEADER*>(::LockResource(loaded));
        if (header && ::SizeofResource(module, found) >= sizeof(BITMAPINFOHEADER)) {
            // biClrUsed is 0 when the palette has its full size, so the count then follows from
            // the bit depth. Deeper bitmaps without a palette leave m_colors at 0.
            if (header->biClrUsed)
                m_colors = static_cast<int>(header->biClrUsed);
            else if (header->biBitCount == 1)
                m_colors = 2;
            else if (header->biBitCount == 4)
                m_colors = 16;
            else if (header->biBitCount == 8)
                m_colors = 256;
        }
    }
    // In a 16-colour strip the standard greys are replaced by the current system 3D colours, one
    // more reason to load it again when those change.
    HBITMAP bitmap =
        static_cast<HBITMAP>(::LoadImageA(module, name, IMAGE_BITMAP, 0, 0, m_colors == 16 ? LR_LOADMAP3DCOLORS : 0));
    if (!bitmap) return FALSE;
    m_images.DeleteImageList();
    HDC screen = ::GetDC(nullptr);
    const int depth = ::GetDeviceCaps(screen, BITSPIXEL);
    ::ReleaseDC(nullptr, screen);
    const UINT colourFlag = depth >= 32   ? ILC_COLOR32
                            : depth >= 24 ? ILC_COLOR24
                            : depth >= 16 ? ILC_COLOR16
                                          : ILC_COLOR8;
    m_images.Create(width, height, colourFlag | ILC_MASK, 0, 10);
    // Cuts the strip into pictures of the given width and makes the pixels of colour m_mask
    // transparent. m_mask must therefore be set before loading.
    ImageList_AddMasked(m_images.m_hImageList, bitmap, m_mask);
    ::DeleteObject(bitmap);
    m_width = width;
    m_height = height;
    return TRUE;
}

BOOL CNewMenuIcons::LoadToolBar(const char* name, HINSTANCE instance)
{
    // The name is kept as text or as a number, and the caller's pointer is not stored. Matches and
    // Reload use it later.
    if (IsIntName(name)) {
        m_nameText.Empty();
        m_nameId = reinterpret_cast<UINT_PTR>(name);
    } else {
        m_nameText = name;
        m_nameId = 0;
    }
    // Set before LoadBitmap runs, because that reads it. Null means that FwFindResource picks the
    // module.
    m_instance = instance;
    HINSTANCE module = instance;
    HRSRC found = nullptr;
    if (module)
        found = ::FindResourceA(module, name, MAKEINTRESOURCEA(RT_TOOLBAR_ID));
    else
        found = FwFindResource(name, MAKEINTRESOURCEA(RT_TOOLBAR_ID), &module);
    if (!found) return FALSE;
    HGLOBAL loaded = ::LoadResource(module, found);
    const auto* words = loaded ? static_cast<const WORD*>(::LockResource(loaded)) : nullptr;
    const DWORD size = ::SizeofResource(module, found);
    // Four 16-bit words come before the command ids; a smaller resource is turned down.
    if (!words || size < 8) return FALSE;
    const int width = words[1], height = words[2];
    // The stated count is limited by the real size: a resource of 20 bytes has room for (20 - 8) /
    // 2 = 6 ids, even if it claims 9.
    const size_t count = std::min<size_t>(words[3], (size - 8) / 2);
    if (!LoadBitmap(name, width, height)) return FALSE;
    m_commands.clear();
    // An id of 0 is a separator and has no picture in the strip. Leaving it out keeps commands and
    // pictures in step: from 100, 0, 101 the command 101 gets index 1, the second picture.
    for (size_t i = 0; i < count; ++i)
        if (words[4 + i]) m_commands.push_back(words[4 + i]);
    BuildVariants();
    // A toolbar made up of separators alone counts as a failure.
    return !m_commands.empty();
}

// Replaces the plain strip with a list of three pictures per command, the layout that FindImage
// and the records' icon indexes expect. It must run once after each LoadBitmap; a second run would
// take variants for plain pictures.
void CNewMenuIcons::BuildVariants()
{
    if (!m_images.m_hImageList) return;
    // Only the pictures of the mapped commands can be asked for (FindImage); a strip often holds many more
    // (the main toolbar's has dozens), and each variant is a few calls into the system.
    const int count = std::min(m_images.GetImageCount(), static_cast<int>(m_commands.size()));
    HIMAGELIST fresh = ImageList_Create(m_width, m_height, ILC_COLOR32 | ILC_MASK, count * 3, 10);
    for (int i = 0; i < count; ++i) {
        // ImageList_GetIcon makes a new icon, which has to be destroyed in each round.
        HICON icon = ImageList_GetIcon(m_images.m_hImageList, i, ILD_NORMAL);
        ImageList_AddIcon(fresh, icon);
        AddVariant(fresh, icon, Shaded);
        AddVariant(fresh, icon, Disabled);
        ::DestroyIcon(icon);
    }
    m_images.DeleteImageList();
    m_images.Attach(fresh);
}

// Builds the pictures again from the resource. m_commands is left alone, so the indexes held by
// menu records stay valid.
void CNewMenuIcons::Reload()
{
    const char* name = m_nameText.IsEmpty() ? MAKEINTRESOURCEA(m_nameId) : m_nameText.GetString();
    if (m_nameText.IsEmpty() && m_nameId == 0) return;
    // The present picture size is kept; 16 by 16 is used when there is no list to ask.
    int width = 16, height = 16;
    if (m_images.m_hImageList) m_images.GetIconSize(width, height);
    if (LoadBitmap(name, width, height)) BuildVariants();
}

void RefreshMenuIcons()
{
    const DWORD now = ::GetTickCount();
    // Each frame calls this on a change of system colours, so one change can bring several calls
    // in a row; those within 2000 ms of the last refresh are dropped. The unsigned difference
    // survives the wrap of the tick count: from 0xFFFFFF00 to 0x00000100 it is 512.
    if (g_refreshedOnce && now - g_lastIconRefresh <= 2000) return;
    g_refreshedOnce = true;
    g_lastIconRefresh = now;
    for (CNewMenuIcons* set : MenuIconRegistry()) set->Reload();
}

// ----- CNewMenuItemData -----

FW_IMPLEMENT_DYNAMIC(CNewMenuItemData, CObject)

void CNewMenuItemData::SetIcons(CNewMenuIcons* icons, int index)
{
    // The new set is referenced before the old one is released. If both are the same set holding
    // its last reference, the other order would delete it while it is still needed.
    if (icons) icons->AddRef();
    CNewMenuIcons* old = m_icons;
    m_icons = icons;
    // Without a set the index is forced to -1, whatever the caller passed.
    m_iconIndex = icons ? index : -1;
    if (old) old->Release();
}

// ----- CNewMenu -----

FW_IMPLEMENT_DYNAMIC(CNewMenu, CMenu)

CNewMenu::CNewMenu(HMENU parent) : m_parent(parent) {}

// Also destroys the system menu if its handle is still attached. Whoever wants the menu to outlive
// the object must call Detach first.
CNewMenu::~CNewMenu() { CNewMenu::DestroyMenu(); }

CNewMenu* CNewMenu::FromHandleNew(HMENU h)
{
    // Gives null for a handle without a permanent wrapper and for one wrapped by some other CMenu
    // class, so callers can use it as the test for "one of ours".
    return h ? dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(h)) : nullptr;
}

BOOL CNewMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id)); }

BOOL CNewMenu::LoadMenu(const char* name)
{
    HINSTANCE module = nullptr;
    if (!FwFindResource(name, MAKEINTRESOURCEA(4) /* RT_MENU */, &module)) return FALSE;
    HMENU menu = ::LoadMenuA(module, name);
    if (!menu) return FALSE;
    // The menu was not taken over, so it is still this method's to destroy. After a success the
    // object owns it.
    if (!LoadMenu(menu)) {
        ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

// Wraps the sub-menus first and converts its own items last, so that ConvertAllItems finds an
// object for each sub-menu and can set its parent.
BOOL CNewMenu::LoadMenu(HMENU menu)
{
    if (!menu || !::IsMenu(menu) || !Attach(menu)) return FALSE;
    m_popup = 0;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        // A sub-menu that already has a CNewMenu keeps it. It is not entered in m_subObjects, so
        // this menu will not delete that object.
        if (!sub || FromHandleNew(sub)) continue;
        auto* child = new CNewMenu(menu);
        m_subMenus.push_back(sub);
        m_subObjects.push_back(child);
        // Must come before the child loads, because the child hands the value on to its own
        // sub-menus.
        child->m_bitmapBackground = m_bitmapBackground;
        child->LoadMenu(sub);
        // Must follow the load, which sets m_popup to 0.
        child->m_popup = 1;
    }
    ConvertAllItems();
    return 1;
}

void CNewMenu::ReleaseChildren()
{
    // Each child is detached before it is deleted; otherwise its destructor would destroy a handle
    // that the system destroys along with the parent menu.
    for (size_t i = m_subObjects.size(); i-- > 0;) {
        CNewMenu* child = m_subObjects[i];
        child->ReleaseChildren();
        child->Detach();  // the handle goes with its parent's
        delete child;
    }
    m_subObjects.clear();
    m_subMenus.clear();
    // The items of the system menu still carry these pointers, so the menu must not be measured or
    // drawn after this.
    for (CNewMenuItemData* record : m_records) delete record;
    m_records.clear();
}

BOOL CNewMenu::DestroyMenu()
{
    ReleaseChildren();
    HMENU h = Detach();
    // A window destroys its menu along with itself, so the handle may be dead by now. FALSE then
    // means that there was nothing left to destroy.
    return h && ::IsMenu(h) ? ::DestroyMenu(h) : FALSE;
}

BOOL CNewMenu::EraseBkgnd(HWND window, HDC dc)
{
    RECT r;
    ::GetClientRect(window, &r);
    HBRUSH brush = ::CreateSolidBrush(GetMenuColor());
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
    return TRUE;
}

// Makes a record and binds it to the item as its data. The record is not entered in m_records; the
// caller does that. For a pop-up the id is the handle of the sub-menu.
CNewMenuItemData* CNewMenu::ConvertItem(int position, UINT flags, UINT_PTR id, const char* text)
{
    auto* record = new CNewMenuItemData;
    record->m_flags = flags;
    record->m_id = id;
    record->m_text = text ? text : "";
    if (flags & MF_POPUP)
        if (CNewMenu* sub = FromHandleNew(reinterpret_cast<HMENU>(id))) sub->m_parent = m_hMenu;
    ::ModifyMenuA(m_hMenu, static_cast<UINT>(position), flags | MF_BYPOSITION | MF_OWNERDRAW, id,
                  reinterpret_cast<const char*>(record));
    return record;
}

// Brings records and items into step after any change to the menu. Each item takes over an old
// record with its id or gets a new one, and records left without an item are deleted. Afterwards
// m_records[p] belongs to the item at position p, which lookups by position rely on.
void CNewMenu::ConvertAllItems()
{
    if (!m_hMenu) return;
    for (CNewMenuItemData* r : m_records) r->m_mark = 0;
    // Hands out each record once per pass. Separators all have id 0, so three of them take the
    // first three free records with that id, in order.
    auto claim = [this](UINT_PTR id) -> CNewMenuItemData* {
        for (CNewMenuItemData* r : m_records)
            if (!r->m_mark && r->m_id == id) {
                r->m_mark = 1;
                return r;
            }
        return nullptr;
    };
    std::vector<CNewMenuItemData*> fresh;
    for (int p = 0; p < ::GetMenuItemCount(m_hMenu); ++p) {
        HMENU sub = nullptr;
        const UINT state = ItemState(m_hMenu, p, &sub);
        if (state == static_cast<UINT>(-1)) break;
        CNewMenuItemData* record = nullptr;
        if (sub) {
            const UINT_PTR id = reinterpret_cast<UINT_PTR>(sub);
            record = claim(id);
            const CString text = ItemText(m_hMenu, p);
            if (record) {
                // An item that is already owner-drawn may give no text, and the record then holds
                // the only copy. A text that is found is newer, for instance after ModifyODMenu,
                // and replaces it.
                if (!text.IsEmpty()) record->m_text = text;
                record->m_flags =
                    (state & ~(MF_SEPARATOR | MF_USECHECKBITMAPS)) | MF_POPUP | MF_BYPOSITION | MF_OWNERDRAW;
                ::ModifyMenuA(m_hMenu, static_cast<UINT>(p), record->m_flags, id,
                              reinterpret_cast<const char*>(record));
            } else {
                record = ConvertItem(
                    p, (state & ~(MF_SEPARATOR | MF_USECHECKBITMAPS)) | MF_POPUP | MF_BYPOSITION | MF_OWNERDRAW, id,
                    text);
            }
            if (CNewMenu* child = FromHandleNew(sub)) child->m_parent = m_hMenu;
        } else if (state & MF_SEPARATOR) {
            const UINT flags = state | MF_BYPOSITION | MF_OWNERDRAW;
            record = claim(0);
            if (record) {
                record->m_flags = flags;
                ::ModifyMenuA(m_hMenu, static_cast<UINT>(p), flags, 0, reinterpret_cast<const char*>(record));
            } else {
                record = ConvertItem(p, flags, 0, "");
            }
        } else {
            // The state carries checked and greyed marks over, since ModifyMenuA sets them anew
            // from these flags.
            const UINT flags = state | MF_BYPOSITION | MF_OWNERDRAW;
            const UINT_PTR id = ::GetMenuItemID(m_hMenu, p);
            record = claim(id);
            const CString text = ItemText(m_hMenu, p);
            if (record) {
                record->m_flags = flags;
                if (!text.IsEmpty()) record->m_text = text;
                ::ModifyMenuA(m_hMenu, static_cast<UINT>(p), record->m_flags, id,
                              reinterpret_cast<const char*>(record));
            } else {
                record = ConvertItem(p, flags, id, text);
            }
        }
        fresh.push_back(record);
    }
    // Records that no item claimed belong to items that are gone.
    for (CNewMenuItemData* r : m_records)
        if (!r->m_mark && std::find(fresh.begin(), fresh.end(), r) == fresh.end()) delete r;
    m_records = fresh;
}

// Searches depth first and returns the menu that really holds the item together with the position
// there. Sub-menus are entered if they have a CNewMenu; a pop-up item itself is never a match.
// Places listed in skip are passed over.
bool CNewMenu::FindCommand(UINT_PTR id, CNewMenu*& menu, int& position,
                           const std::vector<std::pair<HMENU, int>>* skip) const
{
    if (!m_hMenu) return false;
    const int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(m_hMenu, i);
        if (sub) {
            if (CNewMenu* child = FromHandleNew(sub))
                if (child->FindCommand(id, menu, position, skip)) return true;
            continue;
        }
        if (::GetMenuItemID(m_hMenu, i) != static_cast<UINT>(id)) continue;
        if (skip && std::find(skip->begin(), skip->end(), std::make_pair(m_hMenu, i)) != skip->end()) continue;
        menu = const_cast<CNewMenu*>(this);
        position = i;
        return true;
    }
    return false;
}

// Starts the search afresh after each hit and skips the places already visited. apply must not
// insert or remove items, because the visited positions would then point at others.
int CNewMenu::ForEachOccurrence(UINT_PTR id, const std::function<void(CNewMenu*, int)>& apply)
{
    std::vector<std::pair<HMENU, int>> visited;
    CNewMenu* menu = nullptr;
    int position = 0;
    while (FindCommand(id, menu, position, &visited)) {
        visited.emplace_back(menu->m_hMenu, position);
        apply(menu, position);
    }
    return static_cast<int>(visited.size());
}

// Looks in this menu alone and gives the first match. For separators, which share id 0, that need
// not be the one wanted.
CNewMenuItemData* CNewMenu::FindRecord(UINT_PTR id) const
{
    for (CNewMenuItemData* r : m_records)
        if (r->m_id == id) return r;
    return nullptr;
}

void CNewMenu::RemoveRecord(CNewMenuItemData* record)
{
    m_records.erase(std::remove(m_records.begin(), m_records.end(), record), m_records.end());
    delete record;
}

BOOL CNewMenu::AppendODMenu(UINT flags, UINT_PTR id, const char* text, int)
{
    // An id of 0 without a pop-up stands for a separator, whatever other flags were passed.
    if (id == 0 && !(flags & MF_POPUP))
        flags = MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION);
    else
        flags |= MF_OWNERDRAW;
    if (flags & MF_POPUP)
        if (CNewMenu* sub = FromHandleNew(reinterpret_cast<HMENU>(id))) sub->m_parent = m_hMenu;
    auto* record = new CNewMenuItemData;
    record->m_text = text ? text : "";
    record->m_flags = flags;
    record->m_id = id;
    // Record and item are both added at the end, which keeps their positions equal.
    m_records.push_back(record);
    return ::AppendMenuA(m_hMenu, flags, id, reinterpret_cast<const char*>(record));
}

BOOL CNewMenu::InsertODMenu(UINT position, UINT flags, UINT_PTR id, const char* text, int icon)
{
    // Without MF_BYPOSITION the argument is a command id, which may lie in a sub-menu. The menu
    // found there repeats the call by position, so the new item lands in front of that command.
    if (!(flags & MF_BYPOSITION)) {
        CNewMenu* holder = nullptr;
        int at = 0;
        if (!FindCommand(position, holder, at)) return FALSE;
        return holder->InsertODMenu(static_cast<UINT>(at), flags | MF_BYPOSITION, id, text, icon);
    }
    if (id == 0 && !(flags & MF_POPUP))
        flags = MF_SEPARATOR | MF_BYPOSITION | MF_OWNERDRAW;
    else
        flags |= MF_OWNERDRAW;
    if (flags & MF_POPUP)
        if (CNewMenu* sub = FromHandleNew(reinterpret_cast<HMENU>(id))) sub->m_parent = m_hMenu;
    auto* record = new CNewMenuItemData;
    record->m_text = text ? text : "";
    record->m_flags = flags;
    record->m_id = id;
    const int count = static_cast<int>(m_records.size());
    // A negative or too large position means the end, as it does for InsertMenuA. With 3 records,
    // 0xFFFFFFFF reads as -1 and gives index 3.
    const int index =
        (static_cast<int>(position) < 0 || static_cast<int>(position) > count) ? count : static_cast<int>(position);
    m_records.insert(m_records.begin() + index, record);
    return ::InsertMenuA(m_hMenu, position, flags, id, reinterpret_cast<const char*>(record));
}

BOOL CNewMenu::ModifyODMenu(const char* text, UINT commandId, int)
{
    CNewMenuItemData* first = nullptr;
    ForEachOccurrence(commandId, [&](CNewMenu* menu, int position) {
        // The record at the item's position is tried first, since a command may occur twice in one
        // menu. If the lists are out of step its id differs, and the search by id steps in.
        CNewMenuItemData* record = position < static_cast<int>(menu->m_records.size())
                                       ? menu->m_records[static_cast<size_t>(position)]
                                       : nullptr;
        if (!record || record->m_id != commandId) record = menu->FindRecord(commandId);
        if (!record) return;
        if (text) record->m_text = text;
        record->SetIcons(nullptr, -1);
        record->m_id = commandId;
        record->m_flags = (record->m_flags | MF_OWNERDRAW) & ~MF_BYPOSITION;
        if (!first) first = record;
    });
    // No item has this command. The record is kept for the next conversion pass, which gives it to
    // an item with that id if one has been added to this menu, and deletes it otherwise.
    if (!first) {
        first = new CNewMenuItemData;
        first->m_text = text ? text : "";
        first->m_id = commandId;
        first->m_flags = MF_OWNERDRAW;
        m_records.push_back(first);
        return FALSE;
    }
    // A plain text item until the next conversion pass turns it back into an owner-drawn one.
    return ::ModifyMenuA(m_hMenu, commandId, MF_BYCOMMAND | MF_STRING, commandId, first->m_text);
}

// The two lists run in parallel, so the same index is removed from both. When deleteObject is
// false, the child object and its handle live on outside this menu.
void CNewMenu::DropSubMenu(HMENU sub, bool deleteObject)
{
    auto at = std::find(m_subMenus.begin(), m_subMenus.end(), sub);
    if (at == m_subMenus.end()) return;
    const size_t index = static_cast<size_t>(at - m_subMenus.begin());
    CNewMenu* child = m_subObjects[index];
    m_subMenus.erase(at);
    m_subObjects.erase(m_subObjects.begin() + static_cast<long>(index));
    if (deleteObject) delete child;  // destroys the sub-menu
}

// Removes the item together with its record. destroy decides whether an attached sub-menu goes too
// or is only taken out.
BOOL CNewMenu::RemoveItem(UINT position, UINT flags, bool destroy)
{
    if (!(flags & MF_BYPOSITION)) {
        CNewMenu* holder = nullptr;
        int at = 0;
        if (!FindCommand(position, holder, at)) return FALSE;
        return holder->RemoveItem(static_cast<UINT>(at), MF_BYPOSITION, destroy);
    }
    HMENU sub = ::GetSubMenu(m_hMenu, static_cast<int>(position));
    if (sub) {
        if (CNewMenuItemData* r = FindRecord(reinterpret_cast<UINT_PTR>(sub))) RemoveRecord(r);
        // ::RemoveMenu unhooks the sub-menu without destroying it, so the handle is still valid
        // for the steps below.
        const BOOL removed = ::RemoveMenu(m_hMenu, position, MF_BYPOSITION);
        // Has to be found out before DropSubMenu, which deletes the entry. An owned sub-menu is
        // destroyed by its object's destructor, any other one directly, so none is destroyed
        // twice.
        const bool owned = std::find(m_subMenus.begin(), m_subMenus.end(), sub) != m_subMenus.end();
        DropSubMenu(sub, destroy);
        if (destroy && !owned) ::DestroyMenu(sub);
        return removed;
    }
    const UINT id = ::GetMenuItemID(m_hMenu, static_cast<int>(position));
    // Separators share id 0, so the search by id could hit the wrong record. They are found by
    // position, which needs m_records to be in step with the items.
    if (id != 0 && id != static_cast<UINT>(-1)) {
        if (CNewMenuItemData* r = FindRecord(id)) RemoveRecord(r);
    } else if (position < m_records.size()) {
        RemoveRecord(m_records[position]);
    }
    return ::RemoveMenu(m_hMenu, position, MF_BYPOSITION);
}

BOOL CNewMenu::RemoveMenu(UINT position, UINT flags) { return RemoveItem(position, flags, false); }

BOOL CNewMenu::DeleteMenu(UINT position, UINT flags) { return RemoveItem(position, flags, true); }

BOOL CNewMenu::GetMenuText(UINT id, CString& text, UINT flags) const
{
    // The text comes from the record, as the system keeps none for an owner-drawn item. A command
    // id is first resolved to its menu and position, in sub-menus too.
    if (flags & MF_BYPOSITION) {
        if (id >= m_records.size()) return FALSE;
        text = m_records[id]->m_text;
        return TRUE;
    }
    CNewMenu* holder = nullptr;
    int at = 0;
    if (!FindCommand(id, holder, at)) return FALSE;
    return holder->GetMenuText(static_cast<UINT>(at), text, MF_BYPOSITION);
}

CMenu* CNewMenu::GetSubMenu(int position) const
{
    HMENU sub = ::GetSubMenu(m_hMenu, position);
    if (!sub) return nullptr;
    if (CNewMenu* own = FromHandleNew(sub)) return own;
    return CMenu::FromHandle(sub);
}

BOOL CNewMenu::LoadToolBar(UINT toolbarId, HINSTANCE instance)
{
    return LoadToolBar(MAKEINTRESOURCEA(toolbarId), instance);
}

BOOL CNewMenu::LoadToolBar(const char* name, HINSTANCE instance)
{
    CNewMenuIcons* set = nullptr;
    // Menus that use the same toolbar share one set, so the pictures are built once.
    for (CNewMenuIcons* candidate : MenuIconRegistry())
        if (candidate->Matches(name, instance)) {
            set = candidate;
            break;
        }
    if (!set) {
        set = new CNewMenuIcons;
        // Must be set before loading, since the transparent colour is applied when the strip is
        // cut up.
        set->m_mask = m_bitmapBackground;
        if (!set->LoadToolBar(name, instance)) {
            delete set;
            return FALSE;
        }
        MenuIconRegistry().push_back(set);
    }
    // Keep the set alive while it is mapped even when no item takes it.
    set->AddRef();
    const std::vector<UINT> commands = set->Commands();
    // Runs backwards, so the first button wins when an id occurs twice: with the id at 1 and 4,
    // the item gets index 12 first and then 3.
    for (size_t i = commands.size(); i-- > 0;) {
        const UINT command = commands[i];
        CNewMenuItemData* first = nullptr;
        ForEachOccurrence(command, [&](CNewMenu* menu, int position) {
            CNewMenuItemData* record = position < static_cast<int>(menu->m_records.size())
                                           ? menu->m_records[static_cast<size_t>(position)]
                                           : nullptr;
            if (!record || record->m_id != command) record = menu->FindRecord(command);
            if (!record) return;
            record->SetIcons(set, static_cast<int>(3 * i));
            // The menu remembers the largest picture size of the sets mapped to it.
            menu->m_iconWidth = std::max(menu->m_iconWidth, set->ImageWidth());
            menu->m_iconHeight = std::max(menu->m_iconHeight, set->ImageHeight());
            record->m_flags = (record->m_flags | MF_OWNERDRAW) & ~MF_BYPOSITION;
            if (!first) first = record;
        });
        // Gives the text back to the system as a plain item; the conversion below reads it from
        // there and makes the item owner-drawn again.
        if (first) ::ModifyMenuA(m_hMenu, command, MF_BYCOMMAND | MF_STRING, command, first->m_text);
    }
    // The items are owner-drawn again at once; the next pass (when a pop-up opens) would do the same.
    ConvertAllTree();
    // Gives back the reference taken above. Records that use the set hold their own through
    // SetIcons.
    set->Release();
    return TRUE;
}

void CNewMenu::ConvertAllTree()
{
    ConvertAllItems();
    for (CNewMenu* child : m_subObjects) child->ConvertAllTree();
}

LRESULT CNewMenu::FindKeyboardAccel(UINT ch, UINT, CMenu* menu)
{
    CNewMenu* self = menu ? FromHandleNew(menu->m_hMenu) : nullptr;
    if (!self) return 0;
    // The mnemonic is found as text: S becomes "&s", which occurs in "&save" once the item's text
    // is lower-cased as well.
    char key[3] = {'&', static_cast<char>(ch), 0};
    CharLowerBuffA(key, 2);
    // The answer is an item position, so the records must first match the items in number. A plain
    // count serves as a cheap test for that.
    if (::GetMenuItemCount(self->m_hMenu) != static_cast<int>(self->m_records.size())) self->ConvertAllItems();
    for (size_t p = 0; p < self->m_records.size(); ++p) {
        CString text = self->m_records[p]->m_text;
        text.MakeLower();
        if (text.Find(key) >= 0) return MAKELRESULT(p, MNC_EXECUTE);
    }
    return 0;
}

void CNewMenu::SetBarItemRect(HDC dc, const RECT& rect)
{
    // Only a menu that is not a pop-up has bar items; the rectangle is kept for OnPopupClose.
    if (m_popup != 0) return;
    RECT r = rect;
    // Stored in screen coordinates. A DC without a window, such as a memory DC, gives no origin to
    // add, and the rectangle is stored as it came.
    if (HWND window = ::WindowFromDC(dc)) {
        RECT w;
        ::GetWindowRect(window, &w);
        ::OffsetRect(&r, w.left, w.top);
    }
    m_barItemRect = r;
}

void CNewMenu::RenumberCommand(UINT_PTR from, UINT_PTR to)
{
    CNewMenu* holder = nullptr;
    int at = 0;
    if (!FindCommand(from, holder, at)) return;
    CNewMenuItemData* record = holder->FindRecord(from);
    const UINT state = ::GetMenuState(holder->m_hMenu, static_cast<UINT>(at), MF_BYPOSITION);
    // Record and item change their id together. Otherwise the next ConvertAllItems would not find
    // the record and would make a new one without its icon.
    if (record) record->m_id = to;
    ::ModifyMenuA(holder->m_hMenu, static_cast<UINT>(at), (state & ~MF_POPUP) | MF_BYPOSITION | MF_OWNERDRAW, to,
                  reinterpret_cast<const char*>(record));
}

void CNewMenu::OnPopupOpen()
{
    m_popup = 1;
    // Catches up with items changed since the last time. It has to come before the renumbering,
    // which looks up the records.
    ConvertAllItems();
    // While the pop-up is open these three commands carry an id higher by one. OnPopupClose undoes
    // this with the same pairs reversed, so both lists must be changed together.
    if (CDrawHelper::GetWindowsVersion() == 7) {
        RenumberCommand(61728, 61729);
        RenumberCommand(61536, 61537);
        RenumberCommand(61472, 61473);
    }
}

void CNewMenu::OnPopupClose(HWND window)
{
    if (CDrawHelper::GetWindowsVersion() == 7) {
        RenumberCommand(61729, 61728);
        RenumberCommand(61537, 61536);
        RenumberCommand(61473, 61472);
    }
    CNewMenu* parent = FromHandleNew(m_parent);
    if (!parent) return;
    if (parent->m_openPopups > 0) --parent->m_openPopups;
    // The parent is a menu bar, so the count is reset outright and the bar item that opened the
    // pop-up is repainted.
    if (parent->m_popup == 0) {
        parent->m_openPopups = 0;
        if (!::IsRectEmpty(&parent->m_barItemRect) && window) {
            RECT r = parent->m_barItemRect;
            // The area is widened to the right and downwards: (100, 50)-(160, 70) becomes (100,
            // 50)-(170, 80). It is then mapped from screen to window coordinates, and RDW_FRAME
            // includes the non-client part, where the bar lies.
            r.right += 10;
            r.bottom += 10;
            ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
            ::RedrawWindow(window, &r, nullptr, RDW_FRAME | RDW_INVALIDATE);
        }
    }
}

void CNewMenu::MeasureItem(LPMEASUREITEMSTRUCT measure)
{
    bool bar = false;
    // For an item that opens a sub-menu the id is the handle of that sub-menu, and
    // DispatchMenuMeasure then calls the sub-menu's own object.
    HMENU sub = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(measure->itemID));
    if (::IsMenu(sub)) {
        CNewMenu* parent = FromHandleNew(m_parent);
        // The item stands in the bar if this object is the bar itself, or if its parent is one. A
        // parent handle without a CNewMenu is taken for a bar too.
        bar = (!m_parent && m_popup == 0) || (m_parent && (!parent || parent->m_popup == 0));
        if (bar) {
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_SUBMENU;
            // The item is looked up where it stands: in the menu holding this one.
            HMENU holder = m_parent ? m_parent : m_hMenu;
            if (!::GetMenuItemInfoA(holder, measure->itemID, FALSE, &info) || !info.hSubMenu) bar = false;
        }
    }
    CurrentMenuTheme()->Measure(this, measure, bar);
}

void CNewMenu::DrawItem(LPDRAWITEMSTRUCT item)
{
    bool bar;
    if (m_parent) {
        bar = false;
    } else {
        // A plain repaint of the item last painted hot wipes out its highlight. Clearing the value
        // makes HotTrack paint it again at the next hit test.
        if (m_popup == 0 && g_LastHotBarItemData == item->itemData && !(item->itemState & ODS_HOTLIGHT))
            g_LastHotBarItemData = 0;
        bar = m_popup == 0;
    }
    CurrentMenuTheme()->Draw(this, item, bar);
}

// Finds the menu object an item belongs to and lets it measure. 0 tells the frame's OnMeasureItem
// to pass the message on to its base class.
LRESULT DispatchMenuMeasure(HWND window, const MSG* message)
{
    if (!message || message->message != WM_MEASUREITEM) return 0;
    auto* measure = reinterpret_cast<LPMEASUREITEMSTRUCT>(message->lParam);
    if (!measure || measure->CtlType != ODT_MENU) return 0;
    CNewMenu* menu = nullptr;
    HMENU asMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(measure->itemID));
    if (::IsMenu(asMenu)) {
        menu = CNewMenu::FromHandleNew(asMenu);
    } else {
        HMENU tracked = CMenu::GetTrackedPopup();
        // The order is that of the search: the pop-up being tracked, then the window's menu, then
        // its system menu. Those without a CNewMenu are skipped.
        HMENU candidates[] = {tracked, ::GetMenu(window), ::GetSystemMenu(window, FALSE)};
        for (HMENU m : candidates) {
            CNewMenu* top = CNewMenu::FromHandleNew(m);
            if (!top) continue;
            CNewMenu* holder = nullptr;
            int at = 0;
            if (top->FindCommand(measure->itemID, holder, at)) {
                MENUITEMINFOA info = {};
                info.cbSize = sizeof info;
                info.fMask = MIIM_DATA;
                ::GetMenuItemInfoA(holder->m_hMenu, static_cast<UINT>(at), TRUE, &info);
                // The same command id can occur in several menus. Only the item whose data equals
                // that in the message is the one being measured; otherwise the next menu is tried.
                if (info.dwItemData == measure->itemData) {
                    menu = holder;
                    break;
                }
            }
        }
    }
    if (!menu) return 0;
    menu->MeasureItem(measure);
    return 1;
}
