// The arithmetic of bar layouts, free of windows so that it can be checked on its own: the toolbar resource,
// the rows of a dock bar and the wrapping of toolbar buttons into rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// ----- toolbar resource (resource type 241) -----
// Layout: WORD version (1), WORD image width, WORD image height, WORD item count, then one WORD command id per
// item (0 marks a separator).
constexpr unsigned FW_RT_TOOLBAR = 241;

struct FwToolBarResource {
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<unsigned> items;  // command ids, 0 for a separator
};

// False (and `out` emptied) for a resource that is too short, of another version, with an empty image size or
// with more items than it holds. The layout that the GNU resource compiler's TOOLBAR statement writes (no
// version, DWORD fields) is read as well.
bool FwParseToolBarResource(const void* data, std::size_t size, FwToolBarResource& out);

// ----- rows of a dock bar -----
// All sizes are in the dock bar's own terms: `length` runs along the frame's edge, `depth` away from it.
struct FwDockItem {
    int length = 0;
    int depth = 0;
    int offset = kNoOffset;  // wanted position along the row (dock bar coordinates), or kNoOffset to follow on
    static constexpr int kNoOffset = INT32_MIN;
};

struct FwDockPlacement {
    int row = 0;     // index of the row
    int pos = 0;     // position along the edge
    int length = 0;  // length after clipping to the room
    int rowTop = 0;  // distance of the row from the edge
    int depth = 0;   // the item's own depth
};

struct FwDockRows {
    std::vector<FwDockPlacement> items;  // in the order of the input, row by row
    int length = 0;                      // the longest row, from position 0
    int depth = 0;                       // the rows' depths added up
};

// Docked bars reach `kDockOverhang` pixels past both ends of their dock bar, so that their end borders lie
// outside the frame's client area; a bar that asks for the dock bar's length plus twice that fills it exactly.
constexpr int kDockOverhang = 2;

// Lays out rows of bars in a dock bar `room` pixels long. Each row starts at -overhang; a bar goes to its
// wanted offset when that lies past the previous bar, is pushed back towards the start when it would reach
// beyond room + overhang, and is clipped to that end when it is still too long. A row is as deep as its
// deepest bar; empty rows take no room.
FwDockRows FwLayoutDockRows(const std::vector<std::vector<FwDockItem>>& rows, int room, int overhang);

// ----- rows of toolbar buttons -----
struct FwToolItem {
    int width = 0;  // the button's (or separator's) width
    bool separator = false;
    bool wrapped = false;  // a new row starts after this item
};

// Sets the wrap flags so that no row is wider than `maxWidth`: a row breaks before the button that would not
// fit (after the separator in front of it, which then ends the row). A single button wider than the room keeps
// a row of its own. Returns the number of rows.
int FwWrapToolItems(std::vector<FwToolItem>& items, int maxWidth);
