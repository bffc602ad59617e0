// Message-map entries for window messages with their parameters unpacked. Each names a handler of a fixed
// name and signature, as listed beside it; a handler of another signature fails to compile.
#pragma once

namespace fwmap {

// Turns raw window messages into typed member calls through function templates made by one macro.
// Each template takes the handler as a compile-time argument, checks its signature, converts the
// target to the handler's class, unpacks wParam, lParam or code from the call record, and turns
// the outcome into an LRESULT. The entry macros further down put a message number and a pointer to
// one such template into a message-map row, so a row resolves its handler while compiling.
// Reflected rows differ by a flag and by templates that leave out arguments a control already
// knows about itself.
#define FW_CRACKER_(name, sig, call)                                                                                   \
    template <class T, auto F>                                                                                         \
    LRESULT name(CCmdTarget* t, FwMsgCall& c)                                                                          \
    {                                                                                                                  \
        static_assert(Is<F, sig>, "handler of " #name " must be " #sig);                                               \
        T* self = Self<T>(t);                                                                                          \
        (void)c;                                                                                                       \
        call;                                                                                                          \
    }

// The outer parentheses are required, because a call binds tighter than ->*. The text relies on
// the local self and the parameter F of the template being generated, so it works only inside the
// call argument above. Commas between handler arguments stay within the call's own parentheses,
// which keeps the whole statement list one macro argument.
#define FW_SELF_CALL (self->*F)

// Handlers that return void get a fixed reply here: 0 for most, TRUE for the draw and measure
// kinds, so they cannot signal anything through a return value. Words that can be negative go
// through short first: a wheel wParam of 0xFF880000 has the high word 0xFF88, which becomes -120
// instead of 65416.
FW_CRACKER_(Void, void(), FW_SELF_CALL(); return 0)
FW_CRACKER_(Create, int(LPCREATESTRUCTA), return FW_SELF_CALL(reinterpret_cast<LPCREATESTRUCTA>(c.lParam)))
FW_CRACKER_(EraseBkgnd, BOOL(CDC*), return FW_SELF_CALL(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam))))
FW_CRACKER_(Size, void(UINT, int, int),
            FW_SELF_CALL(static_cast<UINT>(c.wParam), static_cast<short>(LOWORD(c.lParam)),
                         static_cast<short>(HIWORD(c.lParam)));
            return 0)
FW_CRACKER_(Timer, void(UINT_PTR), FW_SELF_CALL(static_cast<UINT_PTR>(c.wParam)); return 0)
FW_CRACKER_(Mouse, void(UINT, CPoint), FW_SELF_CALL(static_cast<UINT>(c.wParam), CPoint(c.lParam)); return 0)
FW_CRACKER_(MouseWheel, BOOL(UINT, short, CPoint),
            return FW_SELF_CALL(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), CPoint(c.lParam)))
FW_CRACKER_(Key, void(UINT, UINT, UINT), FW_SELF_CALL(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam));
            return 0)
FW_CRACKER_(Focus, void(CWnd*), FW_SELF_CALL(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); return 0)
FW_CRACKER_(Scroll, void(UINT, UINT, CWnd*),
            FW_SELF_CALL(LOWORD(c.wParam), HIWORD(c.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)));
            return 0)
FW_CRACKER_(CtlColor, HBRUSH(CDC*, CWnd*, UINT),
            return reinterpret_cast<LRESULT>(FW_SELF_CALL(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)),
                                                          CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)),
                                                          static_cast<UINT>(c.code))))
FW_CRACKER_(DrawItem, void(int, LPDRAWITEMSTRUCT),
            FW_SELF_CALL(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));
            return TRUE)
FW_CRACKER_(MeasureItem, void(int, LPMEASUREITEMSTRUCT),
            FW_SELF_CALL(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));
            return TRUE)
FW_CRACKER_(MenuChar, LRESULT(UINT, UINT, CMenu*),
            return FW_SELF_CALL(LOWORD(c.wParam), HIWORD(c.wParam),
                                CMenu::FromHandle(reinterpret_cast<HMENU>(c.lParam))))
FW_CRACKER_(InitMenuPopup, void(CMenu*, UINT, BOOL),
            FW_SELF_CALL(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam) != 0);
            return 0)
FW_CRACKER_(MenuLoop, void(BOOL), FW_SELF_CALL(static_cast<BOOL>(c.wParam)); return 0)
FW_CRACKER_(NcHitTest, LRESULT(CPoint), return FW_SELF_CALL(CPoint(c.lParam)))
FW_CRACKER_(SetCursor, BOOL(CWnd*, UINT, UINT),
            return FW_SELF_CALL(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER_(MouseActivate, int(CWnd*, UINT, UINT),
            return FW_SELF_CALL(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER_(ShowWindow, void(BOOL, UINT), FW_SELF_CALL(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
            return 0)
FW_CRACKER_(GetMinMaxInfo, void(MINMAXINFO*), FW_SELF_CALL(reinterpret_cast<MINMAXINFO*>(c.lParam)); return 0)
FW_CRACKER_(ContextMenu, void(CWnd*, CPoint),
            FW_SELF_CALL(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), CPoint(c.lParam));
            return 0)
FW_CRACKER_(CopyData, BOOL(CWnd*, COPYDATASTRUCT*),
            return FW_SELF_CALL(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),
                                reinterpret_cast<COPYDATASTRUCT*>(c.lParam)))
FW_CRACKER_(SysCommand, void(UINT, LPARAM), FW_SELF_CALL(static_cast<UINT>(c.wParam), c.lParam); return 0)
FW_CRACKER_(Activate, void(UINT, CWnd*, BOOL),
            FW_SELF_CALL(LOWORD(c.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), HIWORD(c.wParam) != 0);
            return 0)
FW_CRACKER_(GetDlgCode, UINT(), return FW_SELF_CALL())
FW_CRACKER_(WindowPosChanged, void(WINDOWPOS*), FW_SELF_CALL(reinterpret_cast<WINDOWPOS*>(c.lParam)); return 0)
FW_CRACKER_(SettingChange, void(UINT, const char*),
            FW_SELF_CALL(static_cast<UINT>(c.wParam), reinterpret_cast<const char*>(c.lParam));
            return 0)
// Reflected messages, handled by the control itself.
FW_CRACKER_(CtlColorReflect, HBRUSH(CDC*, UINT),
            HBRUSH brush = FW_SELF_CALL(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), static_cast<UINT>(c.code));
            c.declined = brush == nullptr; return reinterpret_cast<LRESULT>(brush))
FW_CRACKER_(DrawItemReflect, void(LPDRAWITEMSTRUCT), FW_SELF_CALL(reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));
            return TRUE)
FW_CRACKER_(MeasureItemReflect, void(LPMEASUREITEMSTRUCT),
            FW_SELF_CALL(reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));
            return TRUE)
FW_CRACKER_(ScrollReflect, void(UINT, UINT), FW_SELF_CALL(LOWORD(c.wParam), HIWORD(c.wParam)); return 0)

#undef FW_SELF_CALL
#undef FW_CRACKER_

}  // namespace fwmap

// Expands inside a class's map, where ThisClass must name that class. The handler name must not be
// overloaded, since an auto template argument cannot choose between overloads. The trailing comma
// lets rows follow one another without separators, and the fwmap:: prefix lets them stand outside
// the namespace.
#define FW_MSG_ENTRY_(message, kind, fn) {(message), 0, 0, 0, 0, nullptr, &fwmap::kind<ThisClass, &ThisClass::fn>},

// The handler's int is returned unchanged, so -1 from it makes window creation fail.
#define FW_ON_WM_CREATE() FW_MSG_ENTRY_(WM_CREATE, Create, OnCreate)                  // int OnCreate(LPCREATESTRUCTA)
#define FW_ON_WM_DESTROY() FW_MSG_ENTRY_(WM_DESTROY, Void, OnDestroy)                 // void OnDestroy()
#define FW_ON_WM_NCDESTROY() FW_MSG_ENTRY_(WM_NCDESTROY, Void, OnNcDestroy)           // void OnNcDestroy()
// The reply is 0 whatever the handler does, so the window stays open unless the handler destroys
// it or passes the message on.
#define FW_ON_WM_CLOSE() FW_MSG_ENTRY_(WM_CLOSE, Void, OnClose)                       // void OnClose()
// No device context is passed. The handler has to validate the update region, normally through
// BeginPaint, or Windows keeps sending WM_PAINT.
#define FW_ON_WM_PAINT() FW_MSG_ENTRY_(WM_PAINT, Void, OnPaint)                       // void OnPaint()
// The update region in wParam is not handed over, because the Void kind passes no arguments.
#define FW_ON_WM_NCPAINT() FW_MSG_ENTRY_(WM_NCPAINT, Void, OnNcPaint)                 // void OnNcPaint()
// The BOOL is the reply itself: nonzero tells Windows that the background is done, zero leaves it
// marked for erasing.
#define FW_ON_WM_ERASEBKGND() FW_MSG_ENTRY_(WM_ERASEBKGND, EraseBkgnd, OnEraseBkgnd)  // BOOL OnEraseBkgnd(CDC*)
#define FW_ON_WM_SIZE() FW_MSG_ENTRY_(WM_SIZE, Size, OnSize)                          // void OnSize(UINT, int, int)
#define FW_ON_WM_TIMER() FW_MSG_ENTRY_(WM_TIMER, Timer, OnTimer)                      // void OnTimer(UINT_PTR)
#define FW_ON_WM_LBUTTONDOWN() FW_MSG_ENTRY_(WM_LBUTTONDOWN, Mouse, OnLButtonDown)    // void f(UINT flags, CPoint)
#define FW_ON_WM_LBUTTONUP() FW_MSG_ENTRY_(WM_LBUTTONUP, Mouse, OnLButtonUp)
// Arrives only for windows whose class has the CS_DBLCLKS style; the first click of the pair still
// comes as an ordinary button-down.
#define FW_ON_WM_LBUTTONDBLCLK() FW_MSG_ENTRY_(WM_LBUTTONDBLCLK, Mouse, OnLButtonDblClk)
#define FW_ON_WM_RBUTTONDOWN() FW_MSG_ENTRY_(WM_RBUTTONDOWN, Mouse, OnRButtonDown)
#define FW_ON_WM_RBUTTONUP() FW_MSG_ENTRY_(WM_RBUTTONUP, Mouse, OnRButtonUp)
#define FW_ON_WM_MOUSEMOVE() FW_MSG_ENTRY_(WM_MOUSEMOVE, Mouse, OnMouseMove)
// The point is in screen coordinates, unlike the button and move messages, which use client
// coordinates.
#define FW_ON_WM_MOUSEWHEEL() FW_MSG_ENTRY_(WM_MOUSEWHEEL, MouseWheel, OnMouseWheel)  // BOOL f(UINT, short, CPoint)
// The repeat count is the low word of lParam and the flags are the high word: 0xC01E0001 gives a
// count of 1 and flags 0xC01E. Flag tests must therefore use bits moved down by 16, such as 0x8000
// for key release.
#define FW_ON_WM_KEYDOWN() FW_MSG_ENTRY_(WM_KEYDOWN, Key, OnKeyDown)  // void f(UINT ch, UINT rep, UINT flags)
#define FW_ON_WM_KEYUP() FW_MSG_ENTRY_(WM_KEYUP, Key, OnKeyUp)
#define FW_ON_WM_SYSKEYDOWN() FW_MSG_ENTRY_(WM_SYSKEYDOWN, Key, OnSysKeyDown)
// Shares the Key kind, but the first argument is a character code here, not a virtual-key code.
#define FW_ON_WM_CHAR() FW_MSG_ENTRY_(WM_CHAR, Key, OnChar)
// The window is the one losing the focus; for WM_KILLFOCUS it is the one gaining it. The handle
// can be null in both cases.
#define FW_ON_WM_SETFOCUS() FW_MSG_ENTRY_(WM_SETFOCUS, Focus, OnSetFocus)  // void f(CWnd* other)
#define FW_ON_WM_KILLFOCUS() FW_MSG_ENTRY_(WM_KILLFOCUS, Focus, OnKillFocus)
// The position is only 16 bits wide and has meaning just for the thumb codes; larger ranges need
// GetScrollInfo. The bar handle is null when the window's own scroll bar sends the message.
#define FW_ON_WM_HSCROLL() FW_MSG_ENTRY_(WM_HSCROLL, Scroll, OnHScroll)  // void f(UINT code, UINT pos, CWnd* bar)
#define FW_ON_WM_VSCROLL() FW_MSG_ENTRY_(WM_VSCROLL, Scroll, OnVScroll)
// The control type comes from the call record's code, not from wParam or lParam, which hold the
// device context and the control. A null brush is returned as it is, without marking the call
// declined as the reflected form does.
#define FW_ON_WM_CTLCOLOR() FW_MSG_ENTRY_(FW_WM_CTLCOLOR, CtlColor, OnCtlColor)  // HBRUSH f(CDC*, CWnd*, UINT ctlType)
#define FW_ON_WM_DRAWITEM() FW_MSG_ENTRY_(WM_DRAWITEM, DrawItem, OnDrawItem)     // void f(int id, LPDRAWITEMSTRUCT)
// The handler answers by filling in the structure behind the pointer; the TRUE reply is fixed.
#define FW_ON_WM_MEASUREITEM()                                                                                         \
    FW_MSG_ENTRY_(WM_MEASUREITEM, MeasureItem, OnMeasureItem)                 // void f(int id, LPMEASUREITEMSTRUCT)
// The result goes back unchanged, so the handler must itself pack the action into the high word
// and the item index into the low word.
#define FW_ON_WM_MENUCHAR() FW_MSG_ENTRY_(WM_MENUCHAR, MenuChar, OnMenuChar)  // LRESULT f(UINT ch, UINT flags, CMenu*)
// An lParam of 0x00010003 gives index 3 and sysMenu TRUE.
#define FW_ON_WM_INITMENUPOPUP()                                                                                       \
    FW_MSG_ENTRY_(WM_INITMENUPOPUP, InitMenuPopup, OnInitMenuPopup)  // void f(CMenu*, UINT index, BOOL sysMenu)
#define FW_ON_WM_ENTERMENULOOP() FW_MSG_ENTRY_(WM_ENTERMENULOOP, MenuLoop, OnEnterMenuLoop)  // void f(BOOL trackPopup)
#define FW_ON_WM_EXITMENULOOP() FW_MSG_ENTRY_(WM_EXITMENULOOP, MenuLoop, OnExitMenuLoop)
#define FW_ON_WM_SYSCOLORCHANGE() FW_MSG_ENTRY_(WM_SYSCOLORCHANGE, Void, OnSysColorChange)
#define FW_ON_WM_NCHITTEST() FW_MSG_ENTRY_(WM_NCHITTEST, NcHitTest, OnNcHitTest)  // LRESULT f(CPoint screen)
// Returning TRUE ends the processing of the message, so a handler that sets its own cursor must do
// so to keep it from being replaced.
#define FW_ON_WM_SETCURSOR()                                                                                           \
    FW_MSG_ENTRY_(WM_SETCURSOR, SetCursor, OnSetCursor)  // BOOL f(CWnd*, UINT hit, UINT message)
#define FW_ON_WM_MOUSEACTIVATE()                                                                                       \
    FW_MSG_ENTRY_(WM_MOUSEACTIVATE, MouseActivate, OnMouseActivate)  // int f(CWnd* top, UINT hit, UINT message)
// A status of 0 means that the change came from a ShowWindow call.
#define FW_ON_WM_SHOWWINDOW() FW_MSG_ENTRY_(WM_SHOWWINDOW, ShowWindow, OnShowWindow)  // void f(BOOL show, UINT status)
// Limits are changed in place through the pointer. An overlapped window gets this message before
// WM_NCCREATE, so the handler must not rely on anything set up in OnCreate.
#define FW_ON_WM_GETMINMAXINFO() FW_MSG_ENTRY_(WM_GETMINMAXINFO, GetMinMaxInfo, OnGetMinMaxInfo)  // void f(MINMAXINFO*)
// When the menu is asked for from the keyboard, lParam is -1 and not a mouse position, so the
// handler has to choose a place itself.
#define FW_ON_WM_CONTEXTMENU()                                                                                         \
    FW_MSG_ENTRY_(WM_CONTEXTMENU, ContextMenu, OnContextMenu)                 // void f(CWnd*, CPoint screen)
// The data belongs to the sender and is valid only during the call; copy whatever must outlive it.
#define FW_ON_WM_COPYDATA() FW_MSG_ENTRY_(WM_COPYDATA, CopyData, OnCopyData)  // BOOL f(CWnd* sender, COPYDATASTRUCT*)
// The id arrives unmasked, and Windows uses its low four bits internally. Compare after masking
// with 0xFFF0: 0xF012 then becomes 0xF010, which is SC_MOVE.
#define FW_ON_WM_SYSCOMMAND() FW_MSG_ENTRY_(WM_SYSCOMMAND, SysCommand, OnSysCommand)  // void f(UINT id, LPARAM)
// The state is the low word of wParam and the minimized flag the high word: 0x00200001 gives state
// 1 and minimized TRUE.
#define FW_ON_WM_ACTIVATE()                                                                                            \
    FW_MSG_ENTRY_(WM_ACTIVATE, Activate, OnActivate)  // void f(UINT state, CWnd* other, BOOL minimized)
#define FW_ON_WM_GETDLGCODE() FW_MSG_ENTRY_(WM_GETDLGCODE, GetDlgCode, OnGetDlgCode)  // UINT f()
// WM_SIZE and WM_MOVE are produced by the default handling of this message, so a handler that does
// not pass it on stops both.
#define FW_ON_WM_WINDOWPOSCHANGED()                                                                                    \
    FW_MSG_ENTRY_(WM_WINDOWPOSCHANGED, WindowPosChanged, OnWindowPosChanged)  // void f(WINDOWPOS*)
// The text pointer may be null, so check it before comparing it with a section name.
#define FW_ON_WM_SETTINGCHANGE()                                                                                       \
    FW_MSG_ENTRY_(WM_SETTINGCHANGE, SettingChange, OnSettingChange)  // void f(UINT, const char*)

// Reflected messages: a control's own handling of what its parent would get.
#define FW_REFLECT_ENTRY_(message, kind, fn)                                                                           \
    {(message), 0, 0, 0, FwEntryReflect, nullptr, &fwmap::kind<ThisClass, &ThisClass::fn>},
// The row carries FwEntryReflect where ordinary rows have 0, which tells it apart from a parent's
// row for the same message. A null brush sets declined on the call record and a real brush clears
// it, so the caller can distinguish "no brush" from an answer.
#define FW_ON_WM_CTLCOLOR_REFLECT()                                                                                    \
    FW_REFLECT_ENTRY_(FW_WM_CTLCOLOR, CtlColorReflect, CtlColor)  // HBRUSH CtlColor(CDC*, UINT); null: not handled
// The control id in wParam is dropped, as the handler is a member of the control being drawn.
#define FW_ON_WM_DRAWITEM_REFLECT()                                                                                    \
    FW_REFLECT_ENTRY_(WM_DRAWITEM, DrawItemReflect, DrawItem)  // void DrawItem(LPDRAWITEMSTRUCT)
#define FW_ON_WM_MEASUREITEM_REFLECT()                                                                                 \
    FW_REFLECT_ENTRY_(WM_MEASUREITEM, MeasureItemReflect, MeasureItem)  // void MeasureItem(LPMEASUREITEMSTRUCT)
// The scroll bar handle in lParam is dropped, since the receiving object is the bar itself; the
// position has the same 16-bit limit as in the parent's form.
#define FW_ON_WM_HSCROLL_REFLECT()                                                                                     \
    FW_REFLECT_ENTRY_(WM_HSCROLL, ScrollReflect, HScroll)  // void HScroll(UINT code, UINT pos)
#define FW_ON_WM_VSCROLL_REFLECT()                                                                                     \
    FW_REFLECT_ENTRY_(WM_VSCROLL, ScrollReflect, VScroll)  // void VScroll(UINT code, UINT pos)
