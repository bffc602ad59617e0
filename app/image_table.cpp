/*
 * Loads a fixed set of cursors and icons into one image list and finds them again by resource id,
 * either as an image index or as a handle. Fill loads the cursors first and then the icons, and
 * keeps one entry for each id even when loading fails. Clear, Cursor and Icon rely on that order
 * to tell the two kinds apart by position. SharedImages gives the program a single table, filled
 * on first use.
 */
#include "app/image_table.h"

// The order of both lists fixes the image indexes: the 18 cursors take 0 to 17 and the 36 icons 18
// to 53, so id 349 is image 0 and id 481 is image 18. Inserting or moving an id shifts the images
// after it.
const int kSharedCursorIds[kSharedCursorCount] = {349, 350,  133, 361, 473, 362, 451, 453, 463,
                                                  470, 4004, 348, 407, 476, 478, 486, 516, 517};
const int kSharedIconIds[kSharedIconCount] = {481, 483,  479,  482,  484, 480,  433, 627,  535,  536,  690,  691,
                                              692, 693,  694,  695,  576, 577,  578, 579,  639,  651,  9108, 583,
                                              666, 9106, 9107, 9105, 730, 9112, 731, 9113, 9114, 9115, 9116, 9117};

namespace {

// A transparent image in place of one that did not load, so that every image after it keeps its index.
int AddBlank(HIMAGELIST list)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP colour = ::CreateCompatibleBitmap(screen, kSharedImageSize, kSharedImageSize);
    ::ReleaseDC(nullptr, screen);
    // CreateBitmap expects rows padded to 16 bits, so the width is rounded up to whole words: 20
    // pixels need 4 bytes and 16 pixels need 2.
    const int rowBytes = (kSharedImageSize + 15) / 16 * 2;
    // A mask bit of 1 means transparent, so the uninitialised contents of the colour bitmap never
    // show.
    std::vector<unsigned char> allOnes(static_cast<size_t>(rowBytes) * kSharedImageSize, 0xFF);
    HBITMAP mask = ::CreateBitmap(kSharedImageSize, kSharedImageSize, 1, 1, allOnes.data());
    const int index = colour && mask ? ImageList_Add(list, colour, mask) : -1;
    // The image list keeps its own copy of the pixels, so both bitmaps can be freed whether or not
    // the add succeeded.
    if (colour) ::DeleteObject(colour);
    if (mask) ::DeleteObject(mask);
    return index;
}

}  // namespace

bool SharedImageTable::Fill(HINSTANCE module)
{
    // Releases an earlier set first, so filling again neither leaks handles nor appends duplicate
    // entries.
    Clear();
    m_list = ImageList_Create(kSharedImageSize, kSharedImageSize, ILC_COLOR4 | ILC_MASK, kSharedImageCount, 0);
    if (!m_list) return false;
    bool complete = true;
    auto load = [&](int id, UINT type) {
        HANDLE handle =
            ::LoadImageA(module, MAKEINTRESOURCEA(id), type, kSharedImageSize, kSharedImageSize, LR_DEFAULTCOLOR);
        // The index -1 appends a new image. Windows accepts a cursor handle here as an icon.
        int index = handle ? ImageList_ReplaceIcon(m_list, -1, static_cast<HICON>(handle)) : -1;
        if (index < 0) {
            complete = false;
            index = AddBlank(m_list);
        }
        // The entry is stored even with a null handle; otherwise the entries after it would move
        // and the cursor and icon ranges would no longer match.
        m_entries.push_back({id, handle, index});
    };
    for (int id : kSharedCursorIds) load(id, IMAGE_CURSOR);
    for (int id : kSharedIconIds) load(id, IMAGE_ICON);
    return complete;
}

void SharedImageTable::Clear()
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].handle) continue;
        // The position decides which destroy call fits, which holds only because Fill loads all
        // the cursors first.
        if (i < static_cast<size_t>(kSharedCursorCount))
            ::DestroyCursor(static_cast<HCURSOR>(m_entries[i].handle));
        else
            ::DestroyIcon(static_cast<HICON>(m_entries[i].handle));
    }
    m_entries.clear();
    if (m_list) ImageList_Destroy(m_list);
    m_list = nullptr;
}

const SharedImageTable::Entry* SharedImageTable::Find(int resourceId) const
{
    for (const Entry& entry : m_entries)
        if (entry.id == resourceId) return &entry;
    return nullptr;
}

int SharedImageTable::IndexOf(int resourceId) const
{
    const Entry* entry = Find(resourceId);
    // Gives -1 for an unknown id. An image that failed to load normally still has the index of its
    // blank.
    return entry ? entry->index : -1;
}

HCURSOR SharedImageTable::Cursor(int resourceId) const
{
    // Searches only the cursor part, so an icon's id gives null. The size test covers a table that
    // is empty.
    for (int i = 0; i < kSharedCursorCount && i < static_cast<int>(m_entries.size()); ++i)
        if (m_entries[static_cast<size_t>(i)].id == resourceId)
            return static_cast<HCURSOR>(m_entries[static_cast<size_t>(i)].handle);
    return nullptr;
}

HICON SharedImageTable::Icon(int resourceId) const
{
    // Starts after the cursors. A known icon that failed to load gives null, just as an unknown id
    // does.
    for (size_t i = kSharedCursorCount; i < m_entries.size(); ++i)
        if (m_entries[i].id == resourceId) return static_cast<HICON>(m_entries[i].handle);
    return nullptr;
}

SharedImageTable& SharedImages()
{
    // Loading the 54 images one by one took a fifth of a second of every start; a start whose windows
    // ask for none of them never loads them.
    static SharedImageTable table;
    // The comma expression runs Fill once and yields true whatever it returns, so an incomplete
    // set is not retried. The table owns the handles, and callers must not destroy them.
    static const bool filled = (table.Fill(::GetModuleHandleA(nullptr)), true);
    static_cast<void>(filled);
    return table;
}
