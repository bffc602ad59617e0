// The layout protocol between a frame (or any parent laying out bars) and its child windows.
//
// FW_WM_SIZEPARENT (0x0361) is sent by FwRepositionBars (a frame's RecalcLayout) to each child window in the
// id range, in z-order, before the window left over (the view, the MDI client) gets what remains.
//   wParam: 0.
//   lParam: FwSizeParentParams*. A child that docks to an edge takes its height (or width) from `rect`, adds
//           it to `sizeTotal`, and places itself with FwRepositionWindow (which goes through `hDWP` when the
//           layout is being applied; with a null `hDWP` the call only measures). Windows that take no room
//           ignore the message.
//   Result: unused.
#pragma once

#include <windows.h>

constexpr UINT FW_WM_SIZEPARENT = 0x0361;
// FW_WM_SETMESSAGESTRING: sent to a frame to show a prompt in its status bar. wParam: a string resource id
// (its part before the first newline is shown) or 0; lParam: the text when wParam is 0, or null for the idle
// text. Result unused.
constexpr UINT FW_WM_SETMESSAGESTRING = 0x0362;

struct FwSizeParentParams {
    HDWP hDWP;       // deferred positions of this layout pass; null when only measuring
    RECT rect;       // the room still free; each docking child takes its part from one edge
    SIZE sizeTotal;  // the room taken by the children so far
    BOOL bStretch;   // children stretch across the whole free width (or height)
};

// Flags of FwRepositionBars.
constexpr UINT FW_REPOS_DEFAULT = 0;  // apply the layout; the left-over window gets the free room
constexpr UINT FW_REPOS_QUERY = 1;    // measure only: `rectParam` receives the free room (or the bars' size)
constexpr UINT FW_REPOS_EXTRA = 2;    // apply, keeping the borders given in `rectParam` free around the left-over

// Lays out the children of `parent` whose ids lie in [idFirst, idLast] by sending each FW_WM_SIZEPARENT, then
// gives the rest of `rectClient` (the parent's client area when null) to the child with id `idLeftOver`.
// With FW_REPOS_QUERY, `rectParam` receives the free room when `stretch` is set, else the bars' total size.
void FwRepositionBars(HWND parent, UINT idFirst, UINT idLast, UINT idLeftOver, UINT flags = FW_REPOS_DEFAULT,
                      LPRECT rectParam = nullptr, LPCRECT rectClient = nullptr, BOOL stretch = TRUE);

// Places `child` at `rect` (parent client coordinates) as part of the layout pass; nothing when measuring.
void FwRepositionWindow(FwSizeParentParams* layout, HWND child, LPCRECT rect);
