// The shared image table: the cursors and icons that the quote, chart and layout windows draw with,
// loaded once, when first asked for, from the program's resources into one image list (32 x 32, 16 colours with a
// mask), cursors first, in a fixed order. The windows ask for an image by its resource id: the image
// list's index to draw it, or the loaded cursor or icon handle (a cursor keeps its hot spot only as a
// cursor handle).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

constexpr int kSharedCursorCount = 18;
constexpr int kSharedIconCount = 36;
constexpr int kSharedImageCount = kSharedCursorCount + kSharedIconCount;
constexpr int kSharedImageSize = 32;

// The resource ids in table order: the cursors, then the icons.
extern const int kSharedCursorIds[kSharedCursorCount];
extern const int kSharedIconIds[kSharedIconCount];

// Cursors of the custom-layout view's splitter bars, and the link (hand) cursor.
constexpr int kCursorSplitLeftRight = 349;
constexpr int kCursorSplitTopBottom = 350;
constexpr int kCursorLink = 133;

class SharedImageTable {
public:
    SharedImageTable() = default;
    ~SharedImageTable() { Clear(); }
    SharedImageTable(const SharedImageTable&) = delete;
    SharedImageTable& operator=(const SharedImageTable&) = delete;

    // Loads every image of the table from `module` into a new list; false when the list could not be
    // made or an image is missing. A missing image is a transparent one in the list (its handle is null),
    // so every image keeps its index and the windows never draw one image in place of another.
    bool Fill(HINSTANCE module);
    // Destroys the list and every loaded handle.
    void Clear();

    HIMAGELIST List() const { return m_list; }
    // The image list's index of a resource id, -1 when it is not in the table.
    int IndexOf(int resourceId) const;
    // The loaded handles by resource id; null when not in the table or not loaded.
    HCURSOR Cursor(int resourceId) const;
    HICON Icon(int resourceId) const;
    int Count() const { return m_list ? ImageList_GetImageCount(m_list) : 0; }

private:
    struct Entry {
        int id;
        HANDLE handle;
        int index;
    };
    const Entry* Find(int resourceId) const;

    HIMAGELIST m_list = nullptr;
    std::vector<Entry> m_entries;
};

// The process's table, filled from the program's resources the first time it is asked for.
SharedImageTable& SharedImages();
