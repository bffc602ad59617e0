/*
 * Finds and runs the handlers that classes list in static message map tables, and applies command
 * states to menu items and controls. Each lookup starts at the object's most derived table and
 * follows the base links until one is null. Commands, control notifications and state updates are
 * run through OnCmdMsg, while window messages and reflected ones only have their entry looked up
 * here. For a state update, CCmdUI::DoUpdate passes itself through OnCmdMsg, and the handler calls
 * back into its setters.
 */
#include "framework/cmdtarget.h"

#include "framework/menu.h"
#include "framework/wnd.h"

FW_IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const FwMessageMap* CCmdTarget::GetThisMessageMap()
{
    // The root table holds just the terminator, and its null base link is what ends every walk up
    // the class chain.
    static const FwMsgMapEntry entries[] = {{0, 0, 0, 0, 0, nullptr, nullptr}};
    static const FwMessageMap map = {nullptr, entries};
    return &map;
}

const FwMessageMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo)
{
    return DispatchOwnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CCmdTarget::DispatchOwnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo)
{
    const bool update = code == FW_CN_UPDATE_COMMAND_UI;
    // The high word tells the kinds apart: FwNotifyCode(0xFFFFF000) gives 0x004EF000, whose high
    // word is WM_NOTIFY and whose low word 0xF000 is matched below. Only 16 bits of a code are
    // compared here.
    const UINT message = !update && HIWORD(static_cast<UINT>(code)) == WM_NOTIFY ? WM_NOTIFY : WM_COMMAND;
    const UINT shortCode = LOWORD(static_cast<UINT>(code));

    for (const FwMessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const FwMsgMapEntry* e = map->entries; e->thunk; ++e) {
            if (e->message != message || (e->flags & (FwEntryReflect | FwEntryRegistered)) != 0) continue;
            if (update != ((e->flags & FwEntryUpdateUI) != 0)) continue;
            if (!update && LOWORD(e->code) != shortCode) continue;
            if (id < e->idFirst || id > e->idLast) continue;
            // A caller that passes handlerInfo is only asking, so this must return before the
            // thunk runs the command.
            if (handlerInfo) {
                handlerInfo->target = this;
                handlerInfo->entry = e;
                return TRUE;
            }
            FwMsgCall call = {message, 0, 0, id, code, extra, false};
            if (update) {
                auto* ui = static_cast<CCmdUI*>(extra);
                // Cleared first because one CCmdUI serves many items. A handler that calls
                // ContinueRouting makes this return FALSE, as if none had been found.
                ui->m_bContinueRouting = false;
                e->thunk(this, call);
                return !ui->m_bContinueRouting;
            }
            e->thunk(this, call);
            // A refusal ends the search at once; later entries and base class tables are not
            // tried.
            if (call.declined) return FALSE;
            return TRUE;
        }
    }
    return FALSE;
}

const FwMsgMapEntry* CCmdTarget::FindMessageEntry(UINT message) const
{
    for (const FwMessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const FwMsgMapEntry* e = map->entries; e->thunk; ++e) {
            if (e->flags & FwEntryReflect) continue;
            if (e->flags & FwEntryRegistered) {
                // A registered number that is still 0 must not match, or WM_NULL would reach this
                // handler.
                if (e->registered && *e->registered != 0 && *e->registered == message) return e;
                continue;
            }
            // WM_COMMAND and WM_NOTIFY entries also need their id and code checked, which
            // DispatchOwnCmdMsg does.
            if (e->message == message && message != WM_COMMAND && message != WM_NOTIFY) return e;
        }
    }
    return nullptr;
}

const FwMsgMapEntry* CCmdTarget::FindReflectEntry(UINT message, UINT code) const
{
    for (const FwMessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const FwMsgMapEntry* e = map->entries; e->thunk; ++e) {
            if (!(e->flags & FwEntryReflect) || e->message != message) continue;
            if (message == WM_COMMAND && LOWORD(e->code) != LOWORD(code)) continue;
            // Notification codes are compared in full here, whereas WM_COMMAND codes use the low
            // word only. Other reflected messages match on the number alone.
            if (message == WM_NOTIFY && e->code != code) continue;
            return e;
        }
    }
    return nullptr;
}

// ----- CCmdUI -----

void CCmdUI::Enable(BOOL on)
{
    if (m_pMenu && m_pMenu->GetSafeHmenu()) {
        ::EnableMenuItem(m_pMenu->GetSafeHmenu(), m_nIndex,
                         MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther && m_pOther->GetSafeHwnd()) {
        // A control that loses the enabled state while it has the focus would trap the keyboard.
        if (!on && ::GetFocus() == m_pOther->GetSafeHwnd()) {
            HWND parent = ::GetParent(m_pOther->GetSafeHwnd());
            if (parent) ::SendMessageA(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        ::EnableWindow(m_pOther->GetSafeHwnd(), on);
    }
    // Tells DoUpdate that the state was set on purpose, so it does not apply its own default.
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int check)
{
    if (m_pMenu && m_pMenu->GetSafeHmenu()) {
        ::CheckMenuItem(m_pMenu->GetSafeHmenu(), m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther && m_pOther->GetSafeHwnd()) {
        // BM_SETCHECK means something only to buttons, so the window is first asked whether it is
        // one.
        if (::SendMessageA(m_pOther->GetSafeHwnd(), WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessageA(m_pOther->GetSafeHwnd(), BM_SETCHECK, static_cast<WPARAM>(check), 0);
    }
}

void CCmdUI::SetRadio(BOOL on)
{
    if (m_pMenu && m_pMenu->GetSafeHmenu()) {
        HMENU menu = m_pMenu->GetSafeHmenu();
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        // Type and state are read before being changed, so that the item's other flags survive the
        // write back.
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        if (::GetMenuItemInfoA(menu, m_nIndex, TRUE, &info)) {
            if (on) {
                info.fType |= MFT_RADIOCHECK;
                info.fState |= MFS_CHECKED;
            } else {
                info.fState &= ~static_cast<UINT>(MFS_CHECKED);
            }
            ::SetMenuItemInfoA(menu, m_nIndex, TRUE, &info);
        }
    } else {
        SetCheck(on ? 1 : 0);
    }
}

void CCmdUI::SetText(const char* text)
{
    if (m_pMenu && m_pMenu->GetSafeHmenu()) {
        HMENU menu = m_pMenu->GetSafeHmenu();
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        // Owner-drawn items keep their own texts; only plain text items are changed here.
        if (::GetMenuItemInfoA(menu, m_nIndex, TRUE, &info) && !(info.fType & (MFT_OWNERDRAW | MFT_BITMAP))) {
            // Narrowing the mask to the string makes the write leave the type just read untouched.
            info.fMask = MIIM_STRING;
            info.dwTypeData = const_cast<char*>(text ? text : "");
            ::SetMenuItemInfoA(menu, m_nIndex, TRUE, &info);
        }
    } else if (m_pOther && m_pOther->GetSafeHwnd()) {
        ::SetWindowTextA(m_pOther->GetSafeHwnd(), text ? text : "");
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    // Items without a usable command id are skipped and reported as handled.
    if (!target || m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;
    m_bEnableChanged = false;
    BOOL handled = target->OnCmdMsg(m_nID, FW_CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        FwCmdHandlerInfo info;
        // Passing info makes this a query; with null, the command itself would be run. The item
        // ends up enabled if a handler exists and disabled if not.
        Enable(target->OnCmdMsg(m_nID, FW_CN_COMMAND, this, &info));
    }
    return handled;
}

void FwUpdateMenuCmdUI(CCmdTarget* target, CMenu* popup, BOOL disableIfNoHandler)
{
    if (!target || !popup || !popup->GetSafeHmenu()) return;
    CCmdUI state;
    state.m_pMenu = popup;
    for (state.m_nIndex = 0;; ++state.m_nIndex) {
        // A handler may add or remove items, so the count is read again for every item.
        int count = popup->GetMenuItemCount();
        // A negative count means the menu could not be read, and must be caught before the
        // unsigned comparison.
        if (count < 0 || state.m_nIndex >= static_cast<UINT>(count)) break;
        state.m_nIndexMax = static_cast<UINT>(count);
        UINT id = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separator or sub-menu
        state.m_nID = id;
        // Ids from 0xF000 up still reach update handlers, but are never greyed for want of a
        // command handler: 0xF060 is passed with FALSE.
        state.DoUpdate(target, disableIfNoHandler && id < 0xF000);
    }
}
