// The marquee's decisions that need no window: its settings in [movinginfo] of the user's settings
// file, the information items, the geometry of the one-line and four-line layouts, the positions of
// the items along the scrolling direction and the scroll step with its pauses.
#pragma once

#include <string>
#include <vector>

class CIniDocument;

// One information item: a text and an optional link (empty = none), both NUL-terminated.
struct MovingInfoItem {
    char text[256];
    char link[256];
};
MovingInfoItem MakeMovingInfoItem(const std::string& text, const std::string& link);
// Appends the item unless an identical one (all 512 bytes) is there; the item's index either way.
int AddInfoItem(std::vector<MovingInfoItem>& items, const MovingInfoItem& item);
// The host's pass information as the login kept it.
struct PassInfoText {
    int endDate = 0;  // yyyymmdd
    std::string text;
    std::string link;
};
// The marquee's information items when it is first made: the notice's short line without a link, then
// the pass information with its link while it is valid (its end date not before today and its text
// of three characters or more).
std::vector<MovingInfoItem> MarqueeInfoItems(const std::string& noticeLine, const PassInfoText& pass, int today);

constexpr int kMarqueeMinWidth = 280;
constexpr int kMarqueeDefaultWidth = 465;
constexpr int kMarqueeMaxStocks = 80;
constexpr int kMarqueeQuoteSlot = 410;

struct MovingSettings {
    bool pauseStyle = false;  // scrollstyle 1: pause per item or per screen
    bool showQuotes = false;  // infotype 1: the self-selected quotes
    int space = 50;           // MovingSpace: timer period in ms, 1-500
    int stop = 50;            // MovingStop: pause length in ticks, 2-50000
    int left = 0, top = 0;
    int width = kMarqueeDefaultWidth;  // 280 up to 1.5 x the screen width
    bool topMost = false;
};
// The window's reading: out-of-range values fall back to their defaults.
MovingSettings ReadMovingSettings(const CIniDocument& ini, int screenWidth);
// The settings dialog's reading of the pause length (5-50000, else 50).
int ReadDialogStop(const CIniDocument& ini);
// The window's place, written when it hides or closes: the width it has, so a session neither
// shrinks nor grows it.
void WriteMovingPlace(CIniDocument& ini, int left, int top, int width);
// The settings dialog's OK: scrollstyle, infotype, MovingSpace, MovingStop and TopMost.
void WriteMovingChoices(CIniDocument& ini, const MovingSettings& s);
bool ValidSpace(int space);
bool ValidDialogStop(int stop);

struct MarqueeRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
enum MarqueeButton { MARQUEE_HIDE = 0, MARQUEE_LAYOUT = 1, MARQUEE_SETTINGS = 2 };
struct MarqueeLayout {
    int height = 0;
    MarqueeRect scroll;      // the single line, or the header line of the four-line layout
    MarqueeRect rows;        // the three scrolling rows (four-line layout only)
    int buttonLeft[3] = {};  // by MarqueeButton
    int buttonTop = 0;
};
constexpr int kMarqueeButtonSize = 18;
MarqueeLayout LayoutMarquee(bool multiLine, int width, int lineHeight);

// One item's range along the scrolling direction, in pixels.
struct ItemSpan {
    int start = 0, end = 0;
};
// Horizontal information items: each covers its text width + 30 (textWidths[k]), back to back from 0.
std::vector<ItemSpan> HorizontalSpans(const std::vector<int>& textWidths);
// Quotes side by side: 410 pixels each.
std::vector<ItemSpan> QuoteSlotSpans(int count);
// Rows one line high each, from 1 down.
std::vector<ItemSpan> RowSpans(int count, int lineHeight);
// The text of an information item as it scrolls horizontally.
std::string HorizontalItemText(const char* text);

// The scroll state of timer 9029.
class MarqueeScroller {
public:
    // New positions: the offset starts one area before the first item (the items enter from the edge).
    void Reset(std::vector<ItemSpan> spans, int areaExtent);
    // One timer tick with the pause length in ticks. False while a pause holds the scroll.
    bool Tick(int stopTicks);
    // Painting: the item `k` at the leading edge starts a pause when pausing is on (in the vertical
    // layout only rows 0, 3, 6, ...).
    void NotePainted(int k, bool vertical);
    // The item whose range holds the position (along the scroll, from the area's edge); -1 none.
    int ItemAt(int position) const;

    bool RelayoutDue() const { return m_relayoutDue; }
    void ClearRelayout() { m_relayoutDue = false; }
    bool Pausing() const { return m_pausing; }
    int Offset() const { return m_offset; }
    int VisibleEnd() const { return m_visibleEnd; }
    const std::vector<ItemSpan>& Spans() const { return m_spans; }
    bool pauseStyle = false;

private:
    std::vector<ItemSpan> m_spans;
    int m_offset = 0;
    int m_visibleEnd = 0;
    bool m_pausing = false;
    int m_pauseTicks = 0;
    bool m_relayoutDue = false;
};
