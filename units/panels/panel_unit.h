// The panel units' frame: the base every panel shares (CPanelUnit: paint pipeline, request road, push
// test); the quote panel (CHqUnit, units/panels/hq_unit.h) and the statistics panel (CCdpUnit,
// units/panels/cdp_unit.h) are built on it. A panel is a plain object driven through ProcessMsg; it paints
// into a memory bitmap and copies it to its host in one piece.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "core/capital_table.h"
#include "core/ext_market.h"
#include "units/panels/logic/panel_figures.h"
#include "units/panels/logic/panel_options.h"
#include "ui/glyph_texts.h"
#include "units/panels/logic/panel_rows.h"
#include "units/unit_base.h"

class CDC;
class CStockDataMgr;
struct HostAnswer;
struct RequestTag;

namespace units::panels {

// The colour roles of the scheme the panels name.
enum SchemeRole {
    kRoleUp = 3,
    kRoleLevel = 5,
    kRoleDown = 6,
    kRoleTitle = 7,
    kRoleText = 9,
    kRoleVolume = 18,
    kRoleHint = 28
};
constexpr COLORREF kBigOrderColor = 0xC000C0;
constexpr COLORREF kGreyColor = 0x808080;
constexpr UINT kCmdLeaveFullPage = 33285;  // the host's "缩小"

class CPanelUnit : public CUnitBase {
public:
    explicit CPanelUnit(const UNITINIT* init);
    ~CPanelUnit() override;

    // askFirst: a panel with its stock loads its data first (RequestData, asking the host).
    void Repaint(bool askFirst) override;

    // For the tests: the kept picture (null before one was kept) and the slots the last slot repaint
    // painted (the others were left or moved).
    HBITMAP KeptPicture() const { return m_kept; }
    int SlotsPainted() const { return m_slotsPainted; }
    // The texts of the last slot repaint copied from glyph atlases.
    int SlotTextsCopied() const { return m_slotTexts.Copied(); }

protected:
    // Steps 2-7 of the paint pipeline around the unit's painter; a unit without a stock paints its
    // background only.
    void PaintPanel(const std::function<void(CDC&)>& painter);
    // The same with the picture kept: a repaint whose key equals the kept picture's copies that picture
    // again instead of painting (the full-page lists of hundreds of rows).
    void PaintPanelKept(const uint64_t* key, const std::function<void(CDC&)>& painter);
    // A list's picture of equal row slots under a frame (caption, titles, lines). While the frame's key
    // stays, slots whose picture the kept one shows at a slot a fixed step away (rows moved on by a push,
    // a line step) are moved there, a copy per run of slots, and only the other slots are painted; a new
    // frame key, size or slot count paints everything. A slot's key stands for everything its picture
    // shows beyond the frame; slots past the rows are blank (key 0, left as background).
    struct SlotPicture {
        uint64_t frameKey = 0;
        std::vector<uint64_t> keys;
        std::function<RECT(int slot)> rect;
    };
    void PaintPanelSlots(const SlotPicture& picture, const std::function<void(CDC&)>& framePainter,
                         const std::function<void(CDC&, int slot)>& slotPainter);
    // While PaintPanelSlots paints slots: the texts of the slot picture, copied from glyph atlases where that
    // draws TextOut's pixels (null when the picture has no pixels of its own to copy into).
    GlyphTexts* SlotTexts() { return m_slotTextsOn ? &m_slotTexts : nullptr; }
    // A key of what a picture shows: the unit's values with its place, stock, day, settings and colours.
    uint64_t PaintKey(std::initializer_list<int64_t> values) const;
    // WM_PAINT: the unit paints with its painter (PaintPanel). Returns 1.
    int OnPaintMessage(const std::function<void(CDC&)>& painter);
    // A unit that shows one stock and has none: paints its background, passes the rest to the base class.
    int WithoutStock(UINT message, WPARAM wParam, LPARAM lParam);
    // The stock table and the quote host's online flag of the host's session.
    CStockDataMgr& Stocks() const;
    bool Online() const;
    // The host's request id and the tag of a request of this unit's kind; false without a codec.
    bool TakeRequestTag(int kind, RequestTag* tag) const;
    // The stock index of the record's code and market.
    int OwnStockIndex() const;
    // The single-quote request (1311/1328/1318) of the unit's stock, and its answer. The answer names no stock:
    // it is the quote of the stock asked for, stored under that stock; it is taken into quote and ext only
    // while the unit still shows that stock (false otherwise, or when the answer is damaged).
    void AskQuote(const RequestTag& tag);
    bool TakeQuoteAnswer(const HostAnswer& answer, QUOTERECORD* quote, QUOTEEXT* ext);
    POINT UnitPoint(LPARAM lParam) const;
    COLORREF Scheme(int index) const;

    // The list units' caption band: the caption (its format takes the code and the name) at (18, 3), or
    // (16, 2) when compact, and the paging hint 42 pixels behind it.
    void DrawListCaption(CDC& dc, const char* format, bool compact);
    // The group lines of a big list: a line at topLine and at titleLine across the page, a vertical line
    // closing each group.
    void DrawGroupLines(CDC& dc, int groups, int groupWidth, int topLine, int titleLine);
    // Esc, PageUp, PageDown, Up and Down of the list units. At the oldest loaded row Up calls olderPage
    // (null: the list has no host paging). Other keys go to the base class.
    int ListKey(WPARAM key, PagingRecord& paging, bool bigStyle, const std::function<void()>& olderPage);
    static int ScreenHeight();

    const PanelOptions m_options;

private:
    HBITMAP m_kept = nullptr;
    uint32_t* m_keptBits = nullptr;  // the pixels of a slot picture (a DIB section)
    bool m_keptSlotPicture = false;  // m_kept was made by PaintPanelSlots
    GlyphTexts m_slotTexts;
    bool m_slotTextsOn = false;
    uint64_t m_keptKey = 0;
    SIZE m_keptSize = {0, 0};
    std::vector<uint64_t> m_keptSlots;  // the slot keys of a kept slot picture
    int m_slotsPainted = 0;
    int m_quoteAskedFor = -1;  // the stock whose single quote was asked last
};

// The panel units by type (HQ_UNIT, LOWHQ_UNIT, CDP_UNIT); null for another type. The host factories
// try it before their stand-in.
CUnitBase* CreatePanelUnit(const UNITINIT& init);

}  // namespace units::panels
