// The smart, custom and plug-in screening windows as the frame runs them (commands 33175, 33114, 9100):
// each is modeless, one at a time in its tool-window slot, restored when minimised, and destroyed by the
// frame when it posts the close notice.
#pragma once

class CMainFrame;
class CWnd;

// Smart selection: calculates the engine (from the cache or under a progress window), then opens the
// dialog over it; null when the calculation was declined. The dialog owns the engine.
CWnd* OpenSmartSelectWindow(CMainFrame& frame);
CWnd* OpenCustomSelectWindow(CMainFrame& frame);
CWnd* OpenPluginSelectWindow(CMainFrame& frame);
