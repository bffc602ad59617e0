/*
 * Paints panels into a memory bitmap and copies the finished picture to the host window, exchanges
 * the single-quote request and its answer, handles the paging keys of lists and creates units by
 * type. PaintPanel keeps no picture, PaintPanelKept reuses a whole one when its key matches, and
 * PaintPanelSlots moves or repaints single slots of one. The last two share the kept bitmap, its
 * key and its size, so a change to either must respect the other's reuse test. AskQuote notes the
 * stock asked for, which TakeQuoteAnswer needs because the unit may have moved on meanwhile.
 */
#include "units/panels/panel_unit.h"
#include "units/panels/zhsort_unit.h"

#include <algorithm>
#include <unordered_map>

#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/request_id.h"
#include "ui/draw_tools.h"
#include "units/panels/cb_unit.h"
#include "units/panels/cdp_unit.h"
#include "units/panels/his_k_unit.h"
#include "units/panels/hq_unit.h"
#include "units/unit_messages.h"

namespace units::panels {

// The options are copied into a const member, so a later change of the settings reaches only units
// created after it.
CPanelUnit::CPanelUnit(const UNITINIT* init) : CUnitBase(init), m_options(CurrentPanelOptions()) {}

CStockDataMgr& CPanelUnit::Stocks() const { return host->Session().StockData(); }

bool CPanelUnit::Online() const { return host != nullptr && host->Session().State().quoteHostOnline; }

bool CPanelUnit::TakeRequestTag(int kind, RequestTag* tag) const
{
    if (host == nullptr || !host->Codec()) return false;
    tag->requestId = host->RequestIds().RequestId();
    tag->answerType = MakeUnitAnswerType(index, kind);
    tag->priority = 1;
    return true;
}

void CPanelUnit::AskQuote(const RequestTag& tag)
{
    OptionalRef<CHostCodec> codec = host != nullptr ? host->Codec() : OptionalRef<CHostCodec>();
    if (!codec || record == nullptr) return;
    m_quoteAskedFor = OwnStockIndex();
    codec->RequestQuote(tag, record);
}

bool CPanelUnit::TakeQuoteAnswer(const HostAnswer& answer, QUOTERECORD* quote, QUOTEEXT* ext)
{
    OptionalRef<CHostCodec> codec = host != nullptr ? host->Codec() : OptionalRef<CHostCodec>();
    if (!codec || record == nullptr) return false;
    // A unit moved to another stock before the answer came: the quote is still the asked stock's.
    const STOCKRECORD* asked =
        m_quoteAskedFor >= 0 && m_quoteAskedFor != OwnStockIndex() ? Stocks().GetStockByIndex(m_quoteAskedFor) : record;
    if (asked == nullptr) return false;
    QUOTERECORD decoded = {};
    QUOTEEXT decodedExt = {};
    // The parse comes first in the condition on purpose: it runs even when the unit has moved on,
    // so the asked stock still gets its quote. The caller's quote and ext stay untouched whenever
    // false is returned.
    if (codec->ParseQuote(answer, asked, &decoded, &decodedExt) != 1 || asked != record) return false;
    *quote = decoded;
    if (ext != nullptr) *ext = decodedExt;
    return true;
}

int CPanelUnit::OwnStockIndex() const
{
    if (record == nullptr) return -1;
    // An extended unit's own index is taken as it is; only other stocks are looked up by code and
    // market.
    if (isExtended) return stock;
    const uint16_t i = Stocks().GetStockIndex(record->code, record->market);
    return i == NO_STOCK ? -1 : i;
}

POINT CPanelUnit::UnitPoint(LPARAM lParam) const
{
    // The casts to short keep the sign of points left of or above the host's client area: a low
    // word of 0xFFFB is -5, not 65531, and with area.left 100 it becomes -105.
    POINT p = {static_cast<short>(LOWORD(lParam)) - area.left, static_cast<short>(HIWORD(lParam)) - area.top};
    return p;
}

COLORREF CPanelUnit::Scheme(int i) const { return g_DrawTools.SchemeColor(i); }

CPanelUnit::~CPanelUnit()
{
    // For a slot picture this frees the pixels behind m_keptBits too, since they belong to the DIB
    // section.
    if (m_kept != nullptr) ::DeleteObject(m_kept);
}

void CPanelUnit::PaintPanel(const std::function<void(CDC&)>& painter) { PaintPanelKept(nullptr, painter); }

void CPanelUnit::PaintPanelKept(const uint64_t* key, const std::function<void(CDC&)>& painter)
{
    if (host == nullptr || local.right <= 0 || local.bottom <= 0) return;
    HWND wnd = host->HostWindow();
    HDC screen = ::GetDC(wnd);
    if (screen == nullptr) return;
    HDC memory = ::CreateCompatibleDC(screen);
    // A journal reads the texts as they are drawn: the kept picture is drawn anew for it.
    const bool again = key != nullptr && m_kept != nullptr && *key == m_keptKey && m_keptSize.cx == local.right &&
                       m_keptSize.cy == local.bottom && !g_DrawTools.Journaling();
    HBITMAP bitmap = again ? m_kept : ::CreateCompatibleBitmap(screen, local.right, local.bottom);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    if (!again) {
        CDC dc;
        dc.Attach(memory);
        g_DrawTools.FillBarRect(&dc, local, 6);
        if (record != nullptr) {
            ::SetBkMode(memory, TRANSPARENT);
            CFont* oldFont = g_DrawTools.SelectFont(&dc, 4);
            CPen* oldPen = g_DrawTools.SelectPen(&dc, 0);
            DrawLine(&dc, 0, 0, 0, local.bottom);
            if (m_options.leftHqInfo && flag == 0) DrawLine(&dc, local.right - 1, 0, local.right - 1, local.bottom);
            painter(dc);
            if (oldPen != nullptr) g_DrawTools.SelectPenObject(&dc, oldPen);
            if (oldFont != nullptr) g_DrawTools.SelectFontObject(&dc, oldFont);
        }
        dc.Detach();
    }
    ::BitBlt(screen, area.left, area.top, local.right, local.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    // With the slot keys gone, the next PaintPanelSlots finds a different slot count and paints in
    // full instead of moving slots of a picture it did not make.
    m_keptSlots.clear();
    if (key != nullptr) {
        // The picture is kept for the next repaint of the same content.
        if (!again) {
            // Both bitmaps are out of the memory DC by now; GDI does not delete a bitmap that is
            // still selected. From here on the unit owns the new one.
            if (m_kept != nullptr) ::DeleteObject(m_kept);
            m_kept = bitmap;
            // The pixels went with the deleted bitmap, so the pointer must not outlive it.
            // Clearing the flag below makes PaintPanelSlots create a bitmap of its own, even at
            // the same size.
            m_keptBits = nullptr;
            m_keptSlotPicture = false;
            m_keptKey = *key;
            m_keptSize = {local.right, local.bottom};
        }
    } else {
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(wnd, screen);
}

void CPanelUnit::PaintPanelSlots(const SlotPicture& picture, const std::function<void(CDC&)>& framePainter,
                                 const std::function<void(CDC&, int slot)>& slotPainter)
{
    if (host == nullptr || local.right <= 0 || local.bottom <= 0) return;
    HWND wnd = host->HostWindow();
    HDC screen = ::GetDC(wnd);
    if (screen == nullptr) return;
    const std::vector<uint64_t>& keys = picture.keys;
    const int n = static_cast<int>(keys.size());
    const bool sameSize =
        m_kept != nullptr && m_keptSlotPicture && m_keptSize.cx == local.right && m_keptSize.cy == local.bottom;
    // A journal reads the texts as they are drawn: every slot is painted anew for it, its texts drawn by the
    // device context rather than copied from the glyph atlases.
    const bool journaling = g_DrawTools.Journaling();
    // Slots are reused only if the frame, the size and the slot count all match. A null record or
    // an active journal forces the full path as well.
    const bool reuse = sameSize && record != nullptr && m_keptKey == picture.frameKey &&
                       m_keptSlots.size() == keys.size() && !journaling;
    if (!sameSize) {
        if (m_kept != nullptr) ::DeleteObject(m_kept);
        // A DIB section, whose pixels the slots' texts are copied into.
        m_kept = CreateTopDownDib(screen, local.right, local.bottom, &m_keptBits);
        // An ordinary bitmap is the fallback when no DIB section can be made; the slots are then
        // still kept and moved the same way.
        if (m_kept == nullptr) m_kept = ::CreateCompatibleBitmap(screen, local.right, local.bottom);
        m_keptSize = {local.right, local.bottom};
        m_keptSlotPicture = true;
    }
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ oldBitmap = ::SelectObject(memory, m_kept);
    CDC dc;
    dc.Attach(memory);
    ::SetBkMode(memory, TRANSPARENT);
    CFont* oldFont = g_DrawTools.SelectFont(&dc, 4);
    CPen* oldPen = g_DrawTools.SelectPen(&dc, 0);
    m_slotsPainted = 0;
    m_slotTexts.Begin(memory, m_keptBits, local.right, local.bottom, g_DrawTools.BrushColor(6));
    m_slotTextsOn = m_keptBits != nullptr && !journaling;
    if (!reuse) {
        g_DrawTools.FillBarRect(&dc, local, 6);
        if (record != nullptr) {
            DrawLine(&dc, 0, 0, 0, local.bottom);
            if (m_options.leftHqInfo && flag == 0) DrawLine(&dc, local.right - 1, 0, local.right - 1, local.bottom);
            framePainter(dc);
            // The full path has filled the whole background already, so a slot with key 0 needs no
            // painting to be blank.
            for (int s = 0; s < n; ++s)
                if (keys[static_cast<size_t>(s)] != 0) {
                    slotPainter(dc, s);
                    ++m_slotsPainted;
                }
        }
    } else {
        // The step most slots moved by: old slot s + step shows what new slot s is to show.
        std::unordered_map<uint64_t, int> oldAt;
        // Maps each key to its old slot. Blank slots are left out, as they would match one another
        // at arbitrary distances; of equal keys the last slot wins.
        oldAt.reserve(m_keptSlots.size());
        for (int s = 0; s < n; ++s)
            if (m_keptSlots[static_cast<size_t>(s)] != 0) oldAt[m_keptSlots[static_cast<size_t>(s)]] = s;
        std::unordered_map<int, int> votes;
        int step = 0, best = 0;
        for (int s = 0; s < n; ++s) {
            const auto found =
                keys[static_cast<size_t>(s)] != 0 ? oldAt.find(keys[static_cast<size_t>(s)]) : oldAt.end();
            if (found == oldAt.end()) continue;
            // Each key found again votes for the distance it moved. With old rows A B C D and new
            // rows B C D E, B, C and D each vote for 1 and E has no vote, so step becomes 1. On a
            // tie the distance that reached the count first stays.
            const int v = ++votes[found->second - s];
            if (v > best) {
                best = v;
                step = found->second - s;
            }
        }
        std::vector<char> moved(static_cast<size_t>(n), 0);
        for (int s = 0; s < n; ++s) {
            const int from = s + step;
            // Compared by key at the chosen step only: in the example slots 0 to 2 are moved,
            // while slot 3 would read slot 4, which does not exist, and is painted. At step 0 a
            // moved slot is simply one left in place. Two blank slots match too.
            moved[static_cast<size_t>(s)] =
                from >= 0 && from < n && m_keptSlots[static_cast<size_t>(from)] == keys[static_cast<size_t>(s)];
        }
        // Whether slot b lies right under slot a.
        auto follows = [&picture](int a, int b) {
            const RECT ra = picture.rect(a), rb = picture.rect(b);
            return rb.left == ra.left && rb.right == ra.right && rb.top == ra.bottom;
        };
        // Runs of moved slots that lie one under the other both where they go and where they come from,
        // copied in the order that reads every source before it is overwritten.
        if (step != 0) {
            auto copyRun = [&](int first, int last) {
                const RECT to = picture.rect(first), toEnd = picture.rect(last), from = picture.rect(first + step);
                ::BitBlt(memory, to.left, to.top, to.right - to.left, toEnd.bottom - to.top, memory, from.left,
                         from.top, SRCCOPY);
            };
            // A positive step reads from higher slots, so the walk goes upward from slot 0: slot 0
            // takes slot 1's picture before slot 1 is overwritten with slot 2's. A negative step
            // needs the opposite walk, from the last slot down.
            const int begin = step > 0 ? 0 : n - 1, end = step > 0 ? n : -1, dir = step > 0 ? 1 : -1;
            int runStart = -1, runEnd = -1;
            for (int s = begin; s != end; s += dir) {
                if (!moved[static_cast<size_t>(s)]) {
                    // Walking down, runStart is the higher slot of the run, so min and max put the
                    // ends in order for copyRun.
                    if (runStart >= 0) copyRun(std::min(runStart, runEnd), std::max(runStart, runEnd));
                    runStart = -1;
                    continue;
                }
                // One rectangle can cover a run only if both its target and its source are
                // unbroken. At a step of 1, the slot at the foot of a column reads from the head
                // of the next one, so it cannot join the slots above it and becomes a run of its
                // own.
                const bool joins = runStart >= 0 && (dir > 0 ? follows(runEnd, s) && follows(runEnd + step, s + step)
                                                             : follows(s, runEnd) && follows(s + step, runEnd + step));
                if (!joins) {
                    if (runStart >= 0) copyRun(std::min(runStart, runEnd), std::max(runStart, runEnd));
                    runStart = s;
                }
                runEnd = s;
            }
            if (runStart >= 0) copyRun(std::min(runStart, runEnd), std::max(runStart, runEnd));
        }
        // The others after every copy (a slot painted anew may have been a source): cleared first, a bar a run of
        // slots one under the other (after another day's rows, a bar a column instead of one a row), then painted.
        auto clearRun = [&](int first, int last) {
            const RECT top = picture.rect(first), bottom = picture.rect(last);
            g_DrawTools.FillBar(&dc, top.left, top.top, top.right - 1, bottom.bottom, 6);  // it includes x2's column
        };
        int runStart = -1;
        // The loop goes one past the last slot to close a run that reaches the end. There cleared
        // is false, so follows is never asked about slot n.
        for (int s = 0; s <= n; ++s) {
            const bool cleared = s < n && !moved[static_cast<size_t>(s)];
            if (runStart >= 0 && (!cleared || !follows(s - 1, s))) {
                clearRun(runStart, s - 1);
                runStart = -1;
            }
            if (cleared && runStart < 0) runStart = s;
        }
        for (int s = 0; s < n; ++s) {
            // A moved slot already shows its picture, and a blank one was cleared above, so both
            // are done.
            if (moved[static_cast<size_t>(s)] || keys[static_cast<size_t>(s)] == 0) continue;
            slotPainter(dc, s);
            ++m_slotsPainted;
        }
    }
    // From here SlotTexts returns null again, because its target bitmap is about to leave the
    // memory DC.
    m_slotTextsOn = false;
    if (oldPen != nullptr) g_DrawTools.SelectPenObject(&dc, oldPen);
    if (oldFont != nullptr) g_DrawTools.SelectFontObject(&dc, oldFont);
    dc.Detach();
    ::BitBlt(screen, area.left, area.top, local.right, local.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(wnd, screen);
    m_keptKey = picture.frameKey;
    // Without a stock only the background was drawn. Keeping no keys makes the next repaint that
    // has slots and a stock start from a full paint.
    m_keptSlots = record != nullptr ? keys : std::vector<uint64_t>();
}

uint64_t CPanelUnit::PaintKey(std::initializer_list<int64_t> values) const
{
    // A 64-bit FNV-1a hash, fed with the eight bytes of each value from the lowest up. The order
    // of the values counts: {1, 2} and {2, 1} give different keys, so callers must pass them in a
    // fixed order.
    uint64_t h = 0xCBF29CE484222325ull;
    auto mix = [&h](int64_t v) {
        for (int k = 0; k < 8; ++k) {
            h ^= static_cast<uint8_t>(v >> (8 * k));
            h *= 0x100000001B3ull;
        }
    };
    for (int64_t v : values) mix(v);
    // What every picture depends on: the place, the stock and day, the settings and the colours.
    for (int64_t v :
         {static_cast<int64_t>(local.right), static_cast<int64_t>(local.bottom), static_cast<int64_t>(stock),
          static_cast<int64_t>(hisDate), static_cast<int64_t>(style), static_cast<int64_t>(m_options.fixedWidth),
          static_cast<int64_t>(m_options.showBs), static_cast<int64_t>(m_options.leftHqInfo)})
        mix(v);
    // The colours are part of the key, so a changed scheme repaints kept pictures without being
    // told to.
    for (int i = 0; i < 36; ++i) mix(static_cast<int64_t>(g_DrawTools.SchemeColor(i)));
    return h;
}

void CPanelUnit::Repaint(bool askFirst)
{
    if (askFirst && record != nullptr) RequestData();
    // Calls the handler directly instead of invalidating the window, so the panel is on the screen
    // when this returns, unless the handler could not paint.
    ProcessMsg(WM_PAINT, 0, 0);
}

int CPanelUnit::OnPaintMessage(const std::function<void(CDC&)>& painter)
{
    PaintPanel(painter);
    return 1;
}

int CPanelUnit::WithoutStock(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        // The empty painter is enough: with no record PaintPanel fills the background and draws
        // neither lines nor content.
        PaintPanel([](CDC&) {});
        return 1;
    }
    return CUnitBase::ProcessMsg(message, wParam, lParam);
}

void CPanelUnit::DrawListCaption(CDC& dc, const char* format, bool compact)
{
    const int x = compact ? 16 : 18, y = compact ? 2 : 3;
    // The measured caption width places the hint, so long names push it right: a caption 120
    // pixels wide puts it at 18 + 120 + 42 = 180, or at 178 when compact.
    const CSize size = g_DrawTools.TextOutFmt(&dc, x, y, Scheme(kRoleTitle), format, record->code, record->name);
    g_DrawTools.TextOutFmt(&dc, x + size.cx + 42, y, Scheme(kRoleHint), "%s",
                           compact ? "Up/PageUp:上翻 Down/PageDown:下翻" : "  Up/PageUp:上翻 Down/PageDown:下翻");
}

void CPanelUnit::DrawGroupLines(CDC& dc, int groups, int groupWidth, int topLine, int titleLine)
{
    const int width = groups * groupWidth;
    DrawLine(&dc, 0, topLine, width, topLine);
    DrawLine(&dc, 0, titleLine, width, titleLine);
    // Starts at 1 because the panel's frame already has a line at x 0. Three groups of 200 pixels
    // get lines at 200, 400 and 600, the last one closing the page.
    for (int g = 1; g <= groups; ++g) DrawLine(&dc, g * groupWidth, topLine, g * groupWidth, local.bottom);
}

int CPanelUnit::ListKey(WPARAM key, PagingRecord& paging, bool bigStyle, const std::function<void()>& olderPage)
{
    switch (key) {
    case VK_ESCAPE:
        // 0 leaves Esc unhandled in the small style, where there is no full page to leave.
        if (!bigStyle) return 0;
        ::PostMessageA(host->HostWindow(), WM_COMMAND, kCmdLeaveFullPage, 0);
        return 1;
    case VK_PRIOR:
    case VK_UP:
        // In the small style the page keys are swallowed without effect; only Up and Down move the
        // list there.
        if (key == VK_PRIOR && !bigStyle) return 1;
        // False means that the loaded rows offer nothing further back. Nothing is repainted then,
        // as the rows in view have not changed; that is left to olderPage and its answer.
        if (PageBack(paging))
            Repaint(false);
        else if (olderPage)
            olderPage();
        return 1;
    case VK_NEXT:
    case VK_DOWN:
        if (key == VK_NEXT && !bigStyle) return 1;
        // Going forward stays within the loaded rows, so unlike PageBack it has no request to fall
        // back on.
        if (PageForward(paging)) Repaint(false);
        return 1;
    default: return CUnitBase::ProcessMsg(WM_KEYDOWN, key, 0);
    }
}

int CPanelUnit::ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

// The caller takes ownership of the new unit. Null has two causes: a type not listed here, or a
// PANEL_ZHSORT_UNIT whose init has no host. The two quote types share one class and differ only in
// its second argument.
CUnitBase* CreatePanelUnit(const UNITINIT& init)
{
    switch (init.type) {
    case PANEL_HQ_UNIT: return new CHqUnit(&init, 0);
    case PANEL_LOWHQ_UNIT: return new CHqUnit(&init, 1);
    case PANEL_CDP_UNIT: return new CCdpUnit(&init);
    case kCbUnitType: return new CCbUnit(&init);
    case kHisKUnitType: return new CHisKUnit(&init);
    case PANEL_ZHSORT_UNIT: return init.host != nullptr ? new CZhsortUnit(&init) : nullptr;
    default: return nullptr;
    }
}

}  // namespace units::panels
