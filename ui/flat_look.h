// The flat look: the standard controls of a window or of the whole GUI thread (push buttons, check boxes,
// radio buttons, group boxes, combo boxes and the frames of edit-like controls) repainted in a light,
// gradient-filled style without changing how they work. Each control's window procedure is replaced by
// FlatWindowProc, which lets the control's own procedure do the work, keeps a small state record and paints
// over the result. In the thread-wide mode every window created later is attached when it gets its WM_CREATE
// (a creation hook arms a message hook for that moment).
//
// The uninstaller carries the variant FlatVariant::Uninstaller: IP-address controls left alone, a checked
// push button's text pure red, disabled check boxes with the interior gradient, and radio interiors over the
// whole box.
#pragma once

#include <windows.h>

enum class FlatVariant { Client, Uninstaller };

enum FlatStateBits : unsigned {
    FLAT_DISABLED = 1,
    FLAT_PRESSED = 2,
    FLAT_HOT = 4,
    FLAT_FOCUSED = 8,
    FLAT_DEFAULT = 16,
    FLAT_CHECKED = 32,
    FLAT_INDETERMINATE = 64,
    FLAT_READONLY = 128,
};

// Kinds: 0 push button, 1 check box, 2 radio button, 3 edit-like control (frame only), 4 combo box, 5 group box.
enum FlatKind { kFlatPush = 0, kFlatCheck = 1, kFlatRadio = 2, kFlatFrame = 3, kFlatCombo = 4, kFlatGroup = 5 };

// One subclassed window, from the process heap, in a list whose newest node is the head.
struct FlatNode {
    HWND window;
    int kind;
    unsigned state;
    WNDPROC previous;
    FlatNode* next;
    FlatVariant variant;
};

// With a window: a non-zero flag attaches it (the node, or 0 when it was not attached), zero detaches it.
// Without one: flag 1 attaches every window of the calling thread and installs the hook (its handle; 0 when
// a hook is already installed or the flag is another value); flag 0 detaches them all and removes the hook
// (the removal's result; 0 when none was installed).
LONG_PTR EnableFlatLook(HWND window, int flag, FlatVariant variant = FlatVariant::Client);

FlatNode* AttachFlatLook(HWND window, FlatVariant variant = FlatVariant::Client);
FlatNode* DetachFlatLook(HWND window);
FlatNode* FindFlatNode(HWND window);
// The kind of a window's class and style; -1 when the flat look leaves it alone.
int GetFlatKind(HWND window, FlatVariant variant = FlatVariant::Client);
// Whether the thread-wide mode is on.
bool FlatLookHookInstalled();

LRESULT CALLBACK FlatWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The painters (flat_paint.cpp), one per kind.
void PaintFlatButton(const FlatNode& node);
void PaintFlatCheckBox(const FlatNode& node);
void PaintFlatRadio(const FlatNode& node);
void PaintFlatBorder(const FlatNode& node);
void PaintFlatCombo(const FlatNode& node);
void PaintFlatGroupBox(const FlatNode& node);
// Fills a rectangle with a four-corner gradient: top-left, top-right, bottom-left, bottom-right.
void FillQuadGradient(HDC dc, const RECT& rect, COLORREF c0, COLORREF c1, COLORREF c2, COLORREF c3);
