// Printing a unit-host view: the view asks before printing on a dark background and prints landscape; when
// the job begins every shown unit paints, the client area is copied and framed with pen slot 9, and each
// page stretches the copy over the paper (ui/capture_print.h).
#include "units/unit_view.h"

#include "framework/print.h"
#include "ui/draw_tools.h"
#include "units/unit_messages.h"

namespace units {

BOOL CUnitView::OnPreparePrinting(CPrintInfo* info) { return PrepareCapturePrinting(*this, info); }

void CUnitView::OnBeginPrinting(CDC*, CPrintInfo* info)
{
    if (info) info->SetMaxPage(1);
    SendMessage(UM_REPAINTUNITS, 0, 0);
    m_printCopy.Capture(m_hWnd, *g_DrawTools.GetPen(9));
}

void CUnitView::OnPrint(CDC* dc, CPrintInfo* info) { m_printCopy.PrintTo(dc, info); }

}  // namespace units
