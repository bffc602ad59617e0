// CNewMenu: every menu of the client (menu bars, document menus, system menus, context menus) as owner-drawn
// items painted by the current menu theme. Each item has one record (CNewMenuItemData) with its text, flags,
// command and icon; icons come from toolbar resources through icon sets (CNewMenuIcons) shared by all menus
// and counted by reference. Loading a menu converts every item and makes every sub-menu a CNewMenu owned by
// its parent; the conversion pass runs again whenever the menu opens as a pop-up, so items that the system
// or a caller changed become owner-drawn again while keeping their records.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include "framework/imagelist.h"
#include "framework/menu.h"

class CNewMenu;

class CNewMenuIcons : public CObject {
    FW_DECLARE_DYNAMIC(CNewMenuIcons)
public:
    CNewMenuIcons() = default;
    ~CNewMenuIcons() override;

    // 3 * the command's position, -1 when the set does not hold it (searched from the last entry back).
    virtual int FindImage(UINT command) const;
    virtual void Reload();
    virtual BOOL LoadToolBar(const char* name, HINSTANCE instance);
    virtual bool Matches(const char* name, HINSTANCE instance) const;
    virtual BOOL LoadBitmap(const char* name, int width, int height);
    virtual void BuildVariants();

    void AddRef() { ++m_refs; }
    // Drops one reference; the last one removes the set from the registry and deletes it.
    void Release();
    int RefCount() const { return m_refs; }
    int ImageWidth() const { return m_width; }
    int ImageHeight() const { return m_height; }
    const std::vector<UINT>& Commands() const { return m_commands; }

    CString m_nameText;     // a string name, copied
    UINT_PTR m_nameId = 0;  // an integer name
    HINSTANCE m_instance = nullptr;
    int m_colors = 0;
    COLORREF m_mask = 0xC0C0C0;
    CImageList m_images;  // normal, shaded, disabled per mapped command's picture

private:
    int m_width = 16;
    int m_height = 15;
    std::vector<UINT> m_commands;
    int m_refs = 0;
};

class CNewMenuItemData : public CObject {
    FW_DECLARE_DYNAMIC(CNewMenuItemData)
public:
    CNewMenuItemData() = default;
    ~CNewMenuItemData() override { SetIcons(nullptr, -1); }
    CNewMenuItemData(const CNewMenuItemData&) = delete;
    CNewMenuItemData& operator=(const CNewMenuItemData&) = delete;

    // Attaches an icon set (a counted reference), releasing the previous one.
    void SetIcons(CNewMenuIcons* icons, int index);

    CString m_text;
    UINT m_flags = 0;
    UINT_PTR m_id = 0;  // command; the sub-menu handle for a pop-up item; 0 for a separator
    int m_mark = 0;
    CNewMenuIcons* m_icons = nullptr;
    int m_iconIndex = -1;
};

// The registry of icon sets shared by every menu.
std::vector<CNewMenuIcons*>& MenuIconRegistry();
// Whether the painters use the precomputed shaded and disabled images (cleared by SetMenuTheme).
extern int g_MenuImageVariants;
// The data of the menu-bar item last painted by DrawMenuBarItem (0 when none).
extern ULONG_PTR g_LastHotBarItemData;

class CNewMenu : public CMenu {
    FW_DECLARE_DYNAMIC(CNewMenu)
public:
    explicit CNewMenu(HMENU parent = nullptr);
    ~CNewMenu() override;

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measureItem) override;
    virtual BOOL LoadMenu(UINT id);
    virtual BOOL LoadMenu(const char* name);
    virtual BOOL LoadMenu(HMENU menu);
    BOOL DestroyMenu() override;
    virtual BOOL EraseBkgnd(HWND window, HDC dc);
    virtual void OnPopupOpen();
    virtual void OnPopupClose(HWND window);

    BOOL AppendODMenu(UINT flags, UINT_PTR id, const char* text, int icon = -1);
    BOOL InsertODMenu(UINT position, UINT flags, UINT_PTR id, const char* text, int icon = -1);
    BOOL ModifyODMenu(const char* text, UINT commandId, int icon = -1);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL GetMenuText(UINT id, CString& text, UINT flags = MF_BYPOSITION) const;
    CMenu* GetSubMenu(int position) const;
    BOOL LoadToolBar(UINT toolbarId, HINSTANCE instance = nullptr);
    BOOL LoadToolBar(const char* name, HINSTANCE instance);

    // The WM_MENUCHAR answer.
    static LRESULT FindKeyboardAccel(UINT ch, UINT flags, CMenu* menu);
    // On a menu bar, keeps the rectangle (device context's window coordinates) of the item painted open or hot.
    void SetBarItemRect(HDC dc, const RECT& rect);

    void ConvertAllItems();
    // The pass over this menu and every sub-menu object it owns.
    void ConvertAllTree();

    HMENU GetParentMenu() const { return m_parent; }
    void SetParentMenu(HMENU parent) { m_parent = parent; }
    int GetPopupFlag() const { return m_popup; }
    void SetPopupFlag(int popup) { m_popup = popup; }
    int IconWidth() const { return m_iconWidth; }
    int IconHeight() const { return m_iconHeight; }
    const std::vector<CNewMenuItemData*>& Records() const { return m_records; }
    const std::vector<HMENU>& SubMenuHandles() const { return m_subMenus; }
    const RECT& BarItemRect() const { return m_barItemRect; }
    void SetBarItemRectRaw(const RECT& r) { m_barItemRect = r; }
    int OpenPopupCount() const { return m_openPopups; }
    void SetOpenPopupCount(int n) { m_openPopups = n; }

    // The CNewMenu object of a handle, or null.
    static CNewMenu* FromHandleNew(HMENU h);
    // Depth-first search of a command item: the menu object and the position; false when none holds it.
    bool FindCommand(UINT_PTR id, CNewMenu*& menu, int& position,
                     const std::vector<std::pair<HMENU, int>>* skip = nullptr) const;

    COLORREF m_bitmapBackground = 0xC0C0C0;

protected:
    CNewMenuItemData* ConvertItem(int position, UINT flags, UINT_PTR id, const char* text);
    CNewMenuItemData* FindRecord(UINT_PTR id) const;
    void RemoveRecord(CNewMenuItemData* record);
    void DropSubMenu(HMENU sub, bool deleteObject);
    // RemoveMenu (the sub-menu object is kept) and DeleteMenu (it is deleted with its menu).
    BOOL RemoveItem(UINT position, UINT flags, bool destroy);
    // Every occurrence of a command in the tree gets `apply`; returns how many.
    int ForEachOccurrence(UINT_PTR id, const std::function<void(CNewMenu*, int)>& apply);
    void RenumberCommand(UINT_PTR from, UINT_PTR to);
    void ReleaseChildren();

    std::vector<CNewMenuItemData*> m_records;
    std::vector<HMENU> m_subMenus;
    std::vector<CNewMenu*> m_subObjects;
    int m_iconWidth = 16;
    int m_iconHeight = 15;
    HMENU m_parent = nullptr;
    int m_popup = 1;
    RECT m_barItemRect = {0, 0, 0, 0};
    int m_openPopups = 0;
};

// The WM_MEASUREITEM handler for menus of `window`: 1 when a CNewMenu measured the item.
LRESULT DispatchMenuMeasure(HWND window, const MSG* message);
// Reloads every icon set's bitmap (at most once in 2 seconds); frames call it on WM_SYSCOLORCHANGE.
void RefreshMenuIcons();
