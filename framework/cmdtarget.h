// Message maps, command targets and command-state updates.
//
// A class that handles messages declares FW_DECLARE_MESSAGE_MAP() and defines its table in its .cpp:
//
//     FW_BEGIN_MESSAGE_MAP(CQuoteWnd, CWnd)
//         FW_ON_WM_PAINT()
//         FW_ON_COMMAND(ID_REFRESH, OnRefresh)
//         FW_ON_UPDATE_COMMAND_UI(ID_REFRESH, OnUpdateRefresh)
//         FW_ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, OnListChanged)
//     FW_END_MESSAGE_MAP()
//
// Each entry names its handler's kind; a small template per kind calls the handler, so a handler whose
// signature does not fit its entry fails to compile. Lookup walks the class's table, then its base class's.
#pragma once

#include <windows.h>

#include <type_traits>

#include "framework/object.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// One call through a table entry.
struct FwMsgCall {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT id;        // command, control or notification sender id
    int code;       // notification code
    void* extra;    // CCmdUI* for updates, FwNotifyInfo* for WM_NOTIFY
    bool declined;  // set by handlers that may refuse (the _EX kinds, reflected ctlcolor returning null)
};

struct FwNotifyInfo {
    NMHDR* header;
    LRESULT* result;
};

using FwHandlerThunk = LRESULT (*)(CCmdTarget*, FwMsgCall&);

enum : UINT {
    FwEntryReflect = 1,     // handled by the control that sent the notification, in its own table
    FwEntryUpdateUI = 2,    // a command-state update handler
    FwEntryRegistered = 4,  // message number read through `registered` (RegisterWindowMessage)
};

struct FwMsgMapEntry {
    UINT message;          // WM_COMMAND for commands and control notifications, WM_NOTIFY, or a window message
    UINT code;             // notification code
    UINT idFirst, idLast;  // command or control id range
    UINT flags;
    const UINT* registered;
    FwHandlerThunk thunk;  // null ends a table
};

struct FwMessageMap {
    const FwMessageMap* (*base)();
    const FwMsgMapEntry* entries;
};

// Codes of OnCmdMsg besides the control notification codes.
constexpr int FW_CN_COMMAND = 0;
constexpr int FW_CN_UPDATE_COMMAND_UI = -1;
// A WM_NOTIFY notification reaches OnCmdMsg as FwNotifyCode(code), with a FwNotifyInfo as extra.
constexpr int FwNotifyCode(UINT code) { return static_cast<int>(MAKELONG(LOWORD(code), WM_NOTIFY)); }

// Filled instead of calling the handler when OnCmdMsg is asked only whether a handler exists.
struct FwCmdHandlerInfo {
    CCmdTarget* target = nullptr;
    const FwMsgMapEntry* entry = nullptr;
};

class CCmdTarget : public CObject {
    FW_DECLARE_DYNAMIC(CCmdTarget)
public:
    // Runs the handler of a command, control notification or command-state update. With `handlerInfo`,
    // only reports whether one exists. Windows override it to route a command on to other targets.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo);

    // The entry of this object's tables for a window message (not WM_COMMAND or WM_NOTIFY), or null.
    const FwMsgMapEntry* FindMessageEntry(UINT message) const;
    // A reflected entry: WM_COMMAND or WM_NOTIFY with `code`, or another reflected message.
    const FwMsgMapEntry* FindReflectEntry(UINT message, UINT code) const;

protected:
    static const FwMessageMap* GetThisMessageMap();
    virtual const FwMessageMap* GetMessageMap() const;
    // The own table's command handling, without any routing to other targets.
    BOOL DispatchOwnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo);
};

// The state of one command while it is being updated: a menu item or a bar button.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);  // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(const char* text);
    void ContinueRouting() { m_bContinueRouting = true; }

    // Asks the target for the state. With disableIfNoHandler, a command that no update handler touched and
    // that has no command handler along the target's route is disabled. Returns true when a handler ran.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;  // position in the menu or bar
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr;  // the menu holding the item, or null
    CWnd* m_pOther = nullptr;  // the bar or control showing the command, or null
    bool m_bEnableChanged = false;
    bool m_bContinueRouting = false;
};

// The update pass that a frame runs when a pop-up menu opens: every command item of the pop-up (not its
// sub-menus, not the system commands from 0xF000) is updated through `target`.
void FwUpdateMenuCmdUI(CCmdTarget* target, CMenu* popup, BOOL disableIfNoHandler);

// ----- table macros -----

#define FW_DECLARE_MESSAGE_MAP()                                                                                       \
protected:                                                                                                             \
    static const FwMessageMap* GetThisMessageMap();                                                                    \
    const FwMessageMap* GetMessageMap() const override;                                                                \
                                                                                                                       \
public:

#define FW_BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                      \
    const FwMessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }                                \
    const FwMessageMap* theClass::GetThisMessageMap()                                                                  \
    {                                                                                                                  \
        typedef theClass ThisClass __attribute__((unused));                                                            \
        typedef baseClass TheBaseClass;                                                                                \
        static const FwMsgMapEntry entries[] = {

#define FW_END_MESSAGE_MAP()                                                                                           \
    {                                                                                                                  \
        0, 0, 0, 0, 0, nullptr, nullptr                                                                                \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const FwMessageMap map = {&TheBaseClass::GetThisMessageMap, entries};                                       \
    return &map;                                                                                                       \
    }

// ----- handler kinds -----

namespace fwmap {

template <class M>
struct Member;
template <class C, class R, class... A>
struct Member<R (C::*)(A...)> {
    using Sig = R(A...);
};
template <auto F, class Sig>
inline constexpr bool Is = std::is_same_v<typename Member<decltype(F)>::Sig, Sig>;

template <class T>
T* Self(CCmdTarget* t)
{
    return static_cast<T*>(t);
}

template <class T, auto F>
LRESULT Command(CCmdTarget* t, FwMsgCall&)
{
    static_assert(Is<F, void()>, "a command handler is void f()");
    (Self<T>(t)->*F)();
    return 0;
}

template <class T, auto F>
LRESULT CommandEx(CCmdTarget* t, FwMsgCall& c)
{
    static_assert(Is<F, BOOL(UINT)>, "an extended command handler is BOOL f(UINT id)");
    c.declined = !(Self<T>(t)->*F)(c.id);
    return 0;
}

template <class T, auto F>
LRESULT CommandRange(CCmdTarget* t, FwMsgCall& c)
{
    static_assert(Is<F, void(UINT)>, "a command range handler is void f(UINT id)");
    (Self<T>(t)->*F)(c.id);
    return 0;
}

template <class T, auto F>
LRESULT UpdateUI(CCmdTarget* t, FwMsgCall& c)
{
    static_assert(Is<F, void(CCmdUI*)>, "an update handler is void f(CCmdUI*)");
    (Self<T>(t)->*F)(static_cast<CCmdUI*>(c.extra));
    return 0;
}

template <class T, auto F>
LRESULT Notify(CCmdTarget* t, FwMsgCall& c)
{
    static_assert(Is<F, void(NMHDR*, LRESULT*)>, "a notification handler is void f(NMHDR*, LRESULT*)");
    auto* info = static_cast<FwNotifyInfo*>(c.extra);
    (Self<T>(t)->*F)(info->header, info->result);
    return 0;
}

template <class T, auto F>
LRESULT NotifyRange(CCmdTarget* t, FwMsgCall& c)
{
    static_assert(Is<F, void(UINT, NMHDR*, LRESULT*)>,
                  "a notification range handler is void f(UINT, NMHDR*, LRESULT*)");
    auto* info = static_cast<FwNotifyInfo*>(c.extra);
    (Self<T>(t)->*F)(c.id, info->header, info->result);
    return 0;
}

template <class T, auto F>
LRESULT NotifyEx(CCmdTarget* t, FwMsgCall& c)
{
    static_assert(Is<F, BOOL(NMHDR*, LRESULT*)>, "an extended notification handler is BOOL f(NMHDR*, LRESULT*)");
    auto* info = static_cast<FwNotifyInfo*>(c.extra);
    c.declined = !(Self<T>(t)->*F)(info->header, info->result);
    return 0;
}

template <class T, auto F>
LRESULT Message(CCmdTarget* t, FwMsgCall& c)
{
    static_assert(Is<F, LRESULT(WPARAM, LPARAM)>, "a message handler is LRESULT f(WPARAM, LPARAM)");
    return (Self<T>(t)->*F)(c.wParam, c.lParam);
}

}  // namespace fwmap

#define FW_ON_COMMAND(id, fn) {WM_COMMAND, 0, (id), (id), 0, nullptr, &fwmap::Command<ThisClass, &ThisClass::fn>},
#define FW_ON_COMMAND_EX(id, fn) {WM_COMMAND, 0, (id), (id), 0, nullptr, &fwmap::CommandEx<ThisClass, &ThisClass::fn>},
#define FW_ON_COMMAND_RANGE(first, last, fn)                                                                           \
    {WM_COMMAND, 0, (first), (last), 0, nullptr, &fwmap::CommandRange<ThisClass, &ThisClass::fn>},
#define FW_ON_UPDATE_COMMAND_UI(id, fn)                                                                                \
    {WM_COMMAND, 0, (id), (id), FwEntryUpdateUI, nullptr, &fwmap::UpdateUI<ThisClass, &ThisClass::fn>},
#define FW_ON_UPDATE_COMMAND_UI_RANGE(first, last, fn)                                                                 \
    {WM_COMMAND, 0, (first), (last), FwEntryUpdateUI, nullptr, &fwmap::UpdateUI<ThisClass, &ThisClass::fn>},
// A control notification (BN_CLICKED, EN_CHANGE, ...) from the child with this id.
#define FW_ON_CONTROL(code, id, fn)                                                                                    \
    {WM_COMMAND, (code), (id), (id), 0, nullptr, &fwmap::Command<ThisClass, &ThisClass::fn>},
#define FW_ON_CONTROL_RANGE(code, first, last, fn)                                                                     \
    {WM_COMMAND, (code), (first), (last), 0, nullptr, &fwmap::CommandRange<ThisClass, &ThisClass::fn>},
#define FW_ON_BN_CLICKED(id, fn) FW_ON_CONTROL(BN_CLICKED, id, fn)
#define FW_ON_EN_CHANGE(id, fn) FW_ON_CONTROL(EN_CHANGE, id, fn)
#define FW_ON_CBN_SELCHANGE(id, fn) FW_ON_CONTROL(CBN_SELCHANGE, id, fn)
#define FW_ON_LBN_SELCHANGE(id, fn) FW_ON_CONTROL(LBN_SELCHANGE, id, fn)
#define FW_ON_LBN_DBLCLK(id, fn) FW_ON_CONTROL(LBN_DBLCLK, id, fn)
#define FW_ON_NOTIFY(code, id, fn)                                                                                     \
    {WM_NOTIFY, static_cast<UINT>(code), (id), (id), 0, nullptr, &fwmap::Notify<ThisClass, &ThisClass::fn>},
#define FW_ON_NOTIFY_RANGE(code, first, last, fn)                                                                      \
    {WM_NOTIFY, static_cast<UINT>(code), (first), (last), 0, nullptr, &fwmap::NotifyRange<ThisClass, &ThisClass::fn>},
// The control's own handling of its notifications; the parent no longer sees them (the _EX kinds pass them
// on to the parent when the handler returns FALSE).
#define FW_ON_CONTROL_REFLECT(code, fn)                                                                                \
    {WM_COMMAND, (code), 0, 0, FwEntryReflect, nullptr, &fwmap::Command<ThisClass, &ThisClass::fn>},
#define FW_ON_CONTROL_REFLECT_EX(code, fn)                                                                             \
    {WM_COMMAND, (code), 0, 0, FwEntryReflect, nullptr, &fwmap::CommandEx<ThisClass, &ThisClass::fn>},
#define FW_ON_NOTIFY_REFLECT(code, fn)                                                                                 \
    {WM_NOTIFY, static_cast<UINT>(code), 0, 0, FwEntryReflect, nullptr, &fwmap::Notify<ThisClass, &ThisClass::fn>},
#define FW_ON_NOTIFY_REFLECT_EX(code, fn)                                                                              \
    {WM_NOTIFY, static_cast<UINT>(code), 0, 0, FwEntryReflect, nullptr, &fwmap::NotifyEx<ThisClass, &ThisClass::fn>},
// Any message with the raw parameters: LRESULT f(WPARAM, LPARAM).
#define FW_ON_MESSAGE(message, fn) {(message), 0, 0, 0, 0, nullptr, &fwmap::Message<ThisClass, &ThisClass::fn>},
// A message registered at run time; `pMessage` points to the variable holding its number.
#define FW_ON_REGISTERED_MESSAGE(pMessage, fn)                                                                         \
    {0, 0, 0, 0, FwEntryRegistered, (pMessage), &fwmap::Message<ThisClass, &ThisClass::fn>},
