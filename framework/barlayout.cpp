/*
 * Turns toolbar resources, rows of docked bars and toolbar buttons into plain numbers without
 * touching a window. The resource reader checks the item count against the byte count before it
 * reads items, and hands data whose first word is not 1 to a second reader for the DWORD form. The
 * two layout functions walk their input once in order, carrying a running x that starts afresh
 * with each row. No state outlives a call.
 */
#include "framework/barlayout.h"

#include <algorithm>

namespace {

// The TOOLBAR statement of the GNU resource compiler writes another layout: no version, and DWORDs for the
// image width, image height, item count and items. Such a resource is read too.
bool ParseDwordLayout(const unsigned char* bytes, std::size_t size, FwToolBarResource& out)
{
    auto dword = [bytes](std::size_t off) {
        return static_cast<unsigned long>(bytes[off]) | (static_cast<unsigned long>(bytes[off + 1]) << 8) |
               (static_cast<unsigned long>(bytes[off + 2]) << 16) | (static_cast<unsigned long>(bytes[off + 3]) << 24);
    };
    // The lambda checks no bounds, so this test for the three leading DWORDs has to come before
    // its first use.
    if (size < 12) return false;
    unsigned long width = dword(0), height = dword(4), count = dword(8);
    if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF) return false;
    // Exactly the items the count announces: anything else is not this layout.
    if (count != (size - 12) / 4 || (size - 12) % 4 != 0) return false;
    out.imageWidth = static_cast<int>(width);
    out.imageHeight = static_cast<int>(height);
    for (unsigned long i = 0; i < count; ++i) {
        unsigned long id = dword(12 + 4 * static_cast<std::size_t>(i));
        // Ids must fit a WORD. By now `out` may hold the sizes and earlier items, so it is emptied
        // again.
        if (id > 0xFFFF) {
            out = FwToolBarResource();
            return false;
        }
        out.items.push_back(static_cast<unsigned>(id));
    }
    return true;
}

}  // namespace

bool FwParseToolBarResource(const void* data, std::size_t size, FwToolBarResource& out)
{
    out = FwToolBarResource();
    const auto* bytes = static_cast<const unsigned char*>(data);
    auto word = [bytes](std::size_t off) { return static_cast<unsigned>(bytes[off] | (bytes[off + 1] << 8)); };
    if (!bytes || size < 8) return false;
    unsigned version = word(0), width = word(2), height = word(4), count = word(6);
    if (version != 1) return ParseDwordLayout(bytes, size, out);
    if (width == 0 || height == 0) return false;
    // Extra bytes after the items are accepted here, unlike in the DWORD form: 15 bytes allow (15
    // - 8) / 2 = 3 items.
    if (count > (size - 8) / 2) return false;
    out.imageWidth = static_cast<int>(width);
    out.imageHeight = static_cast<int>(height);
    out.items.reserve(count);
    for (unsigned i = 0; i < count; ++i) out.items.push_back(word(8 + 2 * static_cast<std::size_t>(i)));
    return true;
}

FwDockRows FwLayoutDockRows(const std::vector<std::vector<FwDockItem>>& rows, int room, int overhang)
{
    FwDockRows result;
    const int end = room + overhang;
    int rowTop = 0, rowIndex = 0;
    for (const auto& row : rows) {
        if (row.empty()) continue;
        int x = -overhang, rowDepth = 0;
        for (const FwDockItem& item : row) {
            int length = std::max(0, item.length);
            int pos = item.offset == FwDockItem::kNoOffset ? x : std::max(x, item.offset);
            // With room 100 and overhang 2, end is 102. If the previous bar ends at 58, a bar of
            // length 50 wanting offset 70 moves back to max(58, 52) = 58 and is then cut to 44.
            if (pos + length > end) pos = std::max(x, end - length);
            if (pos + length > end) length = std::max(0, end - pos);
            FwDockPlacement placed;
            placed.row = rowIndex;
            placed.pos = pos;
            placed.length = length;
            placed.rowTop = rowTop;
            placed.depth = item.depth;
            result.items.push_back(placed);
            x = pos + length;
            rowDepth = std::max(rowDepth, item.depth);
            result.length = std::max(result.length, x - overhang);
        }
        rowTop += rowDepth;
        ++rowIndex;
    }
    result.depth = rowTop;
    return result;
}

int FwWrapToolItems(std::vector<FwToolItem>& items, int maxWidth)
{
    if (items.empty()) return 0;
    int rows = 1, x = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].wrapped = false;
        FwToolItem& item = items[i];
        // Only buttons break a row, and x > 0 keeps an overwide one from leaving an empty row
        // before it. With maxWidth 50, widths 23, 23, separator 8, 23 reach 54 + 23 = 77, so the
        // separator gets the flag.
        if (!item.separator && x > 0 && x + item.width > maxWidth) {
            // Break before this button: the item in front of it ends the row.
            items[i - 1].wrapped = true;
            ++rows;
            x = 0;
        }
        if (item.separator && x == 0 && i > 0) continue;  // a separator at the start of a row takes no room
        x += item.width;
    }
    return rows;
}
