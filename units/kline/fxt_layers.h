// What a K-line chart keeps of its paint for the next one: the picture of each layer (the value strip, the
// date strip, each pane's body, each pane's legend strip) with a key of everything that layer was drawn from.
// A paint whose key of a layer equals the kept one copies the kept picture instead of drawing it; a pane whose
// key changed only in some bars (a new quote moving the newest bar) draws again only the columns those bars
// reach, clipped, every shape that reaches into them drawn again in its order; anything else draws the layer
// whole. The chart is then the picture a paint from scratch makes, pixel for pixel, while its costly parts
// (thousands of bars, dozens of texts) are drawn only when they change.
//
// The keys (FxtKey) are hashes of the values the painters read: the chart's geometry and ranges, the bars and
// indicator values of the visible columns, the settings, colours and fonts. A layer whose content cannot be
// keyed (a formula's texts read from a file) is drawn every time.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/gdi.h"
#include "units/kline/logic/fxt_chart.h"

namespace units {

// A 64-bit hash of the values added, for telling whether a layer's inputs changed (not against malice).
class FxtKey {
public:
    void Bytes(const void* data, size_t size);
    template <class T>
    void Add(const T& value)
    {
        static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value || std::is_pointer<T>::value,
                      "plain values only: a struct's padding is not part of its value");
        Bytes(&value, sizeof value);
    }
    void Text(const std::string& text)
    {
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    uint64_t Value() const { return m_hash; }

private:
    void Word(uint64_t word);
    uint64_t m_hash = 0x9E3779B97F4A7C15ull;
};

// A 32-bit top-down DIB section with a DC of its own, kept from paint to paint.
class CKeptPicture {
public:
    CKeptPicture() = default;
    ~CKeptPicture();
    CKeptPicture(const CKeptPicture&) = delete;
    CKeptPicture& operator=(const CKeptPicture&) = delete;

    // A picture of width x height (made like `like` when there is none of that size: *made is then true and
    // its pixels are undefined); false when none can be made.
    bool Ensure(HDC like, int width, int height, bool* made);
    void Free();
    bool Exists() const { return m_bitmap != nullptr; }
    CDC* Dc() { return &m_dc; }
    uint32_t* Bits() const { return m_bits; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void CopyTo(CDC* target, int x, int y) const;
    // The pixels, rows from the top (after GdiFlush).
    std::vector<uint32_t> Pixels() const;

private:
    CDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// What the last paint with kept layers did, for the tests and the benchmark.
struct FxtPaintReport {
    bool valueStripDrawn = false;
    bool dateStripDrawn = false;
    int panesWhole = 0;   // pane bodies drawn whole
    int panesPartly = 0;  // pane bodies drawn again in some columns
    int panesKept = 0;    // pane bodies copied
    int barsRedrawn = 0;  // bars drawn again in the panes drawn partly
    int titlesDrawn = 0;  // legend strips
    int titlesKept = 0;
};

class FxtLayers {
public:
    // The next paint draws every layer.
    void Forget();
    const FxtPaintReport& LastPaint() const { return m_report; }

    struct Layer {
        CKeptPicture picture;
        uint64_t key = 0;
        bool valid = false;  // the picture is what the key stands for
        bool ready = false;  // brought up to date for the paint under way: copied, not drawn
        RECT placed = {};    // where its picture lies in the unit's (empty: nowhere)
    };
    struct PaneLayer : Layer {
        std::vector<uint64_t> columns;  // a key a visible bar
        int penSlotAfter = 0;           // the overlay pen and brush after the pane's paint
        int brushSlotAfter = 0;
    };

private:
    friend class CFxtPainter;

    Layer m_valueStrip;
    std::vector<int> m_labelRows[kChartPaneRecords];  // what the value strip's paint recorded
    int m_textHalfHeight = 0;
    Layer m_dateStrip;
    PaneLayer m_panes[kChartPaneRecords];
    Layer m_titles[kChartPaneRecords];
    uint64_t m_commonKey = 0;
    uint64_t m_marksKey = 0;
    RECT m_marksBounds = {};  // empty: no marks drawn
    FxtPaintReport m_report;
};

}  // namespace units
