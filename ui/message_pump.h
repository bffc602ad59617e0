// Keeping the GUI responsive inside long loops, and the zoom animation of opening windows.
#pragma once

typedef struct HWND__* HWND;
typedef struct tagRECT RECT;
typedef struct HPEN__* HPEN;
typedef unsigned long COLORREF;

// Dispatches the pending messages. 0 as soon as a message arrives while the main frame is gone
// (the loop should stop); 1 once the queue is empty.
int PumpMessages();

// Whether AnimateRectZoom draws (on by default; the main window may turn it off at creation).
extern bool AnimateZoomEnabled;

// The pen and colours of the zoom frames; the drawing pools set them once they exist.
struct ZoomDrawStyle {
    HPEN framePen = nullptr;         // pen of pool slot 9; null: the black stock pen
    COLORREF background = 0x000000;  // black
    COLORREF gridLine = 0x808080;    // grey
};
extern ZoomDrawStyle g_ZoomDrawStyle;

// Six XOR frames stepping from one rectangle to the other, then a solid frame.
void AnimateRectZoom(HWND window, const RECT& from, const RECT& to);
