// The marquee's settings, items, geometry and scroll step (marquee_layout.h).
#include "app/logic/marquee_layout.h"

#include <cstdio>
#include <cstring>

#include "base/ini_document.h"

namespace {

const char kSection[] = "movinginfo";

}  // namespace

MovingInfoItem MakeMovingInfoItem(const std::string& text, const std::string& link)
{
    MovingInfoItem item;
    // AddInfoItem compares whole structs, so the bytes behind both terminators must be equal too;
    // without the zeroing, identical texts could count as different items. Text beyond 255 bytes
    // is cut.
    std::memset(&item, 0, sizeof item);
    std::snprintf(item.text, sizeof item.text, "%s", text.c_str());
    std::snprintf(item.link, sizeof item.link, "%s", link.c_str());
    return item;
}

int AddInfoItem(std::vector<MovingInfoItem>& items, const MovingInfoItem& item)
{
    for (size_t k = 0; k < items.size(); ++k)
        if (std::memcmp(&items[k], &item, sizeof item) == 0) return static_cast<int>(k);
    items.push_back(item);
    return static_cast<int>(items.size()) - 1;
}

std::vector<MovingInfoItem> MarqueeInfoItems(const std::string& noticeLine, const PassInfoText& pass, int today)
{
    std::vector<MovingInfoItem> items;
    AddInfoItem(items, MakeMovingInfoItem(noticeLine, ""));
    if (pass.endDate > 0 && pass.endDate >= today && pass.text.size() >= 3)
        AddInfoItem(items, MakeMovingInfoItem(pass.text, pass.link));
    return items;
}

bool ValidSpace(int space) { return space >= 1 && space <= 500; }
bool ValidDialogStop(int stop) { return stop >= 5 && stop <= 50000; }

MovingSettings ReadMovingSettings(const CIniDocument& ini, int screenWidth)
{
    MovingSettings s;
    s.pauseStyle = ini.GetInt(kSection, "scrollstyle", 0) == 1;
    s.showQuotes = ini.GetInt(kSection, "infotype", 0) == 1;
    const int space = ini.GetInt(kSection, "MovingSpace", 50);
    s.space = ValidSpace(space) ? space : 50;
    const int stop = ini.GetInt(kSection, "MovingStop", 50);
    // The window accepts a pause from 2 ticks, ReadDialogStop only from 5: a stored 3 is used as 3
    // here but comes back as 50 there.
    s.stop = stop >= 2 && stop <= 50000 ? stop : 50;
    s.left = ini.GetInt(kSection, "left", 0);
    s.top = ini.GetInt(kSection, "top", 0);
    const int width = ini.GetInt(kSection, "width", kMarqueeDefaultWidth);
    // The limit of 1.5 screen widths is compared as doubles in 64 bits, so nothing is rounded and
    // nothing overflows: on a screen 1920 wide, 2880 is kept and 2881 falls back to 465.
    s.width = width >= kMarqueeMinWidth && static_cast<long long>(width) * 2 <= 3LL * screenWidth
                  ? width
                  : kMarqueeDefaultWidth;
    s.topMost = ini.GetInt(kSection, "TopMost", 0) != 0;
    return s;
}

int ReadDialogStop(const CIniDocument& ini)
{
    const int stop = ini.GetInt(kSection, "MovingStop", 50);
    return ValidDialogStop(stop) ? stop : 50;
}

// Touches none of the keys that WriteMovingChoices sets, so saving the place and saving the
// choices cannot overwrite each other.
void WriteMovingPlace(CIniDocument& ini, int left, int top, int width)
{
    ini.SetInt(kSection, "left", left);
    ini.SetInt(kSection, "top", top);
    ini.SetInt(kSection, "width", width);
}

void WriteMovingChoices(CIniDocument& ini, const MovingSettings& s)
{
    ini.SetInt(kSection, "scrollstyle", s.pauseStyle ? 1 : 0);
    ini.SetInt(kSection, "infotype", s.showQuotes ? 1 : 0);
    ini.SetInt(kSection, "MovingSpace", s.space);
    ini.SetInt(kSection, "MovingStop", s.stop);
    ini.SetInt(kSection, "TopMost", s.topMost ? 1 : 0);
}

MarqueeLayout LayoutMarquee(bool multiLine, int width, int lineHeight)
{
    MarqueeLayout l;
    // With width 465 and lineHeight 20, four lines give a height of 81: the header takes 0-20, one
    // pixel separates it, and the rows take 21-81. The scroll area ends at 407 and the buttons
    // start at 409, 428 and 447, each 18 wide with a pixel between them. In the one-line layout
    // rows stays empty.
    l.height = multiLine ? 4 * lineHeight + 1 : lineHeight;
    l.scroll = MarqueeRect{7, 0, width - 58, lineHeight};
    if (multiLine) l.rows = MarqueeRect{0, lineHeight + 1, width, 4 * lineHeight + 1};
    l.buttonLeft[MARQUEE_HIDE] = width - 18;
    l.buttonLeft[MARQUEE_LAYOUT] = width - 37;
    l.buttonLeft[MARQUEE_SETTINGS] = width - 56;
    l.buttonTop = (lineHeight - kMarqueeButtonSize) / 2;
    return l;
}

std::vector<ItemSpan> HorizontalSpans(const std::vector<int>& textWidths)
{
    std::vector<ItemSpan> spans;
    int start = 0;
    for (int w : textWidths) {
        // Text widths 100 and 50 give 0-130 and 130-210; the end is exclusive, so neighbours share
        // a number but no pixel.
        spans.push_back(ItemSpan{start, start + w + 30});
        start = spans.back().end;
    }
    return spans;
}

std::vector<ItemSpan> QuoteSlotSpans(int count)
{
    std::vector<ItemSpan> spans;
    for (int k = 0; k < count; ++k) spans.push_back(ItemSpan{k * kMarqueeQuoteSlot, (k + 1) * kMarqueeQuoteSlot});
    return spans;
}

std::vector<ItemSpan> RowSpans(int count, int lineHeight)
{
    std::vector<ItemSpan> spans;
    for (int k = 0; k < count; ++k) spans.push_back(ItemSpan{1 + k * lineHeight, 1 + (k + 1) * lineHeight});
    return spans;
}

std::string HorizontalItemText(const char* text) { return std::string("    ") + text + std::string(23, ' '); }

void MarqueeScroller::Reset(std::vector<ItemSpan> spans, int areaExtent)
{
    m_spans = std::move(spans);
    // With an extent of 400 the first item, at 0, lies just beyond the area's far edge, and the
    // first tick brings in one pixel of it.
    m_offset = -areaExtent;
    m_visibleEnd = 0;
    m_pausing = false;
    m_pauseTicks = 0;
    m_relayoutDue = false;
}

bool MarqueeScroller::Tick(int stopTicks)
{
    if (m_pausing) {
        // With stopTicks 50, 49 calls return false and the 50th ends the pause and scrolls in the
        // same call. That step moves the offset off the item's start, so the next NotePainted does
        // not pause at it again.
        if (++m_pauseTicks < stopTicks) return false;
        m_pausing = false;
    }
    ++m_offset;
    ++m_visibleEnd;
    // The flag goes up once the last item has passed the leading edge, or at once when there are
    // no items. Scrolling continues meanwhile, and the flag stays up until ClearRelayout or Reset.
    if (m_spans.empty() || m_spans.back().end < m_offset) m_relayoutDue = true;
    return true;
}

void MarqueeScroller::NotePainted(int k, bool vertical)
{
    if (!pauseStyle || m_pausing || k < 0 || k >= static_cast<int>(m_spans.size())) return;
    if (vertical && k % 3 != 0) return;
    // An exact match is enough because Tick moves one pixel at a time and so cannot jump over a
    // start.
    if (m_spans[static_cast<size_t>(k)].start == m_offset) {
        m_pausing = true;
        m_pauseTicks = 0;
    }
}

int MarqueeScroller::ItemAt(int position) const
{
    // The offset turns a position in the area into one along the items; before the first item has
    // entered, the sum is negative and finds none.
    const int at = position + m_offset;
    for (size_t k = 0; k < m_spans.size(); ++k)
        if (at >= m_spans[k].start && at < m_spans[k].end) return static_cast<int>(k);
    return -1;
}
