// The smart, custom and plug-in screening windows as the frame runs them (commands 33175, 33114, 9100):
// each is modeless, one at a time in its tool-window slot, restored when minimised, and destroyed by the
// frame when it posts the close notice.
#pragma once

#include <vector>

class IFrameServices;
class CWnd;
struct ScreenRange;

// What every screening window asks of the shell alike: the range dialog over its range entries (false when
// cancelled) and the block chooser for its result (the block as the windows number them, -3 when cancelled).
bool ChangeScreenRange(CWnd* parent, std::vector<ScreenRange>& entries);
int ChooseScreenBlock(IFrameServices& frame, CWnd* parent);

// Smart selection: fills the engine from the cache, or starts its calculation under a progress window and
// opens the dialog over it when the run has ended; null when the calculation was declined. The object is the
// tool window from the start (its window opens later; a run that calculated nothing has the frame drop it)
// and owns the engine and the run.
CWnd* OpenSmartSelectWindow(IFrameServices& frame);
CWnd* OpenCustomSelectWindow(IFrameServices& frame);
CWnd* OpenPluginSelectWindow(IFrameServices& frame);
