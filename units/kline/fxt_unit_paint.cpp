// The K-line unit's paint: the layout and grid brought up to date, the chart painted (CFxtPainter) into the
// unit's kept picture from the layers it keeps (fxt_layers.h: only the layers that changed are drawn) and
// copied into the unit's rectangle of the host view.
#include "units/kline/fxt_unit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/caches.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "units/kline/logic/fxt_self_lines.h"
#include "units/unit_messages.h"

namespace units {

FxtPaintFacts CFxtUnit::PaintFacts() const
{
    FxtPaintFacts f;
    f.multi = m_multi;
    f.selectedCell = m_selectedCell != 0;
    f.chartKind = m_chartKind;
    f.threeDecimals = m_threeDecimals != 0;
    f.decimals = decimals;
    f.previousClose = m_quote.prevClose > 0 ? m_quote.prevClose : record != nullptr ? record->prevClose : 0;
    if (record != nullptr) f.stockName.assign(record->name, strnlen(record->name, sizeof record->name));
    f.adjustMode = EffectiveAdjustMode();
    f.loaded = m_loaded;
    f.isIndex = isIndex != 0;
    f.stockUnit = record != nullptr && record->unit > 0 ? static_cast<int>(record->unit) : 100;
    f.floatCapital = record != nullptr ? record->LTAG : 0;
    f.quote = m_quote;
    if (host != nullptr) {
        const std::string folder = host->Session().State().userFolder;
        if (!folder.empty())
            f.priTextPath = folder + (folder.back() == '\\' || folder.back() == '/' ? "" : "\\") + "PriText.dat";
    }
    f.icons = ::GetModuleHandleA(nullptr);
    return f;
}

bool CFxtUnit::SelfLinesShown()
{
    if (m_overlayPresent || record == nullptr) return false;
    if (m_drawTool != 0 && m_linePointsTaken > 0) return true;
    if (m_object.moving && m_object.kind == kUserLineKind && m_object.moved) return true;
    const DrawnLineTable& table = DrawnLines;
    for (int p = 0; p < m_paneCount; ++p) {
        SelfLineOwner owner;
        if (!LineOwner(p, &owner)) continue;
        for (int i = 0; i < table.count; ++i)
            if (SelfLineShownFor(ReadSelfLine(table, i), owner.code.c_str(), owner.market, m_period,
                                 owner.object.c_str()))
                return true;
    }
    return false;
}

void CFxtUnit::PaintEmpty()
{
    if (host == nullptr || local.right <= 0 || local.bottom <= 0 || !::IsWindow(host->HostWindow())) return;
    HDC screen = ::GetDC(host->HostWindow());
    CDC screenDc;
    screenDc.Attach(screen);
    {
        CMemoryPicture picture(&screenDc, local.right, local.bottom);
        g_DrawTools.FillSolid(picture.Dc(), 0, 0, local.right, local.bottom, g_DrawTools.SchemeColor(0));
        if ((style >> 16) & 8) g_DrawTools.DrawFrameRectEx(picture.Dc(), local, host->FrameColor(), PS_SOLID, 1);
        picture.CopyTo(&screenDc, area.left, area.top);
    }
    screenDc.Detach();
    ::ReleaseDC(host->HostWindow(), screen);
}

void CFxtUnit::Paint()
{
    if (host == nullptr || local.right <= 0 || local.bottom <= 0 || !::IsWindow(host->HostWindow())) return;
    if (m_panMode) return;
    // Nothing is painted while the unit is 16 pixels high or less.
    if (local.bottom - local.top <= 16) return;
    SetChartArea(ChartRect{0, 0, local.right, local.bottom});
    if (m_layoutStale) {
        LayoutPanes();
        m_layoutStale = 0;
        m_recalc = 1;
    }
    const FxtPaintFacts facts = PaintFacts();
    CFxtPainter painter(*this, g_DrawTools, m_paint, facts);
    LayoutBars(1, 1);
    painter.CalcGridSteps();
    // After a load or a zoom the chart's bars are published anew: the cursor state at the last visible bar,
    // and the host view told (4) so that a unit following the chart reads it.
    if (m_recalc) {
        m_recalc = 0;
        if (m_loaded && m_barCount > 0) {
            PublishCursorState(local.bottom, m_lastVisible);
            Notify(4, 0);
        }
    }
    auto draw = [&](CDC* dc) {
        g_DrawTools.FillSolid(dc, 0, 0, local.right, local.bottom, g_DrawTools.SchemeColor(0));
        ::SetBkMode(dc->m_hDC, TRANSPARENT);
        CFont* oldFont = g_DrawTools.SelectFont(dc, 1);
        CPen* oldPen = g_DrawTools.SelectPen(dc, 0);
        if ((style >> 16) & 8) g_DrawTools.DrawFrameRectEx(dc, local, host->FrameColor(), PS_SOLID, 1);
        painter.Paint(dc);
        DrawAllSelfLines(dc);
        // A cell of the multi-stock page is boxed: its value strip closes its chart, and the next cell's chart
        // begins beyond the box (the strip's labels are not read as the neighbour's).
        if (m_multi)
            g_DrawTools.DrawFrameRectEx(dc, RECT{0, 0, local.right - 1, local.bottom - 1}, host->FrameColor(), PS_SOLID,
                                        1);
        g_DrawTools.SelectPenObject(dc, oldPen);
        g_DrawTools.SelectFontObject(dc, oldFont);
    };
    HDC screen = ::GetDC(host->HostWindow());
    CDC screenDc;
    screenDc.Attach(screen);
    bool made = false;
    if (m_picture.Ensure(screen, local.right, local.bottom, &made)) {
        // The layers the painter keeps are brought up to date (only those that changed are drawn), and the
        // picture is put together again where they changed, with what lies over them, clipped there.
        painter.KeepLayers(&m_layers);
        std::vector<RECT> changed = painter.UpdateLayers();
        FxtKey frame;
        frame.Add(style);
        frame.Add(host->FrameColor());
        // The user's lines may lie anywhere and keep what they derive from each paint: the picture is put
        // together whole while they are shown, and once more when they went.
        const bool lines = SelfLinesShown();
        if (made || frame.Value() != m_frameKey || lines || m_linesDrawn)
            changed.assign(1, RECT{0, 0, local.right, local.bottom});
        m_frameKey = frame.Value();
        m_linesDrawn = lines;
        if (!changed.empty()) {
            CDC* dc = m_picture.Dc();
            ::SaveDC(dc->m_hDC);
            HRGN region = ::CreateRectRgn(0, 0, 0, 0);
            for (const RECT& r : changed) {
                HRGN part = ::CreateRectRgnIndirect(&r);
                ::CombineRgn(region, region, part, RGN_OR);
                ::DeleteObject(part);
            }
            ::SelectClipRgn(dc->m_hDC, region);
            ::DeleteObject(region);
            draw(dc);
            ::RestoreDC(dc->m_hDC, -1);
        }
        m_picture.CopyTo(&screenDc, area.left, area.top);
    } else {
        CMemoryPicture picture(&screenDc, local.right, local.bottom);
        draw(picture.Dc());
        picture.CopyTo(&screenDc, area.left, area.top);
    }
    screenDc.Detach();
    ::ReleaseDC(host->HostWindow(), screen);
}

}  // namespace units
