/*
 * Turns the values a layer is drawn from into a 64-bit key and holds the drawn layer in a memory
 * bitmap. A picture must pass Ensure before drawing or CopyTo, and Forget drops validity without
 * freeing bitmaps.
 */
#include "units/kline/fxt_layers.h"

#include <algorithm>
#include <cstring>

#include "ui/glyph_atlas.h"

namespace units {

void FxtKey::Word(uint64_t word)
{
    // Multiplying carries changes only towards high bits; the shift below brings them back down.
    // Order counts.
    m_hash = (m_hash ^ word) * 0xBF58476D1CE4E5B9ull;
    m_hash ^= m_hash >> 31;
}

void FxtKey::Bytes(const void* data, size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        Word(word);
    }
    // "a" gives 0x8061, "a\0" 0x806100; with seven bytes left the marker just reaches the top bit.
    uint64_t tail = 0x80;  // the length of a tail counts: "a" and "a\0" differ
    for (size_t k = 0; k < size; ++k) tail = tail << 8 | p[k];
    Word(tail);
}

CKeptPicture::~CKeptPicture() { Free(); }

void CKeptPicture::Free()
{
    // A bitmap still selected into a DC cannot be deleted, so the old object goes back first.
    if (m_bitmap == nullptr) return;
    ::SelectObject(m_dc.m_hDC, m_old);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc.Detach());
    m_bitmap = nullptr;
    m_bits = nullptr;
    m_width = m_height = 0;
}

bool CKeptPicture::Ensure(HDC like, int width, int height, bool* made)
{
    *made = false;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (m_bitmap != nullptr && width == m_width && height == m_height) return true;
    // The old picture goes before the new one exists, so a failure below leaves none.
    Free();
    HDC dc = ::CreateCompatibleDC(like);
    if (dc == nullptr) return false;
    m_bitmap = CreateTopDownDib(dc, width, height, &m_bits);
    if (m_bitmap == nullptr) {
        ::DeleteDC(dc);
        return false;
    }
    m_dc.Attach(dc);
    m_old = ::SelectObject(dc, m_bitmap);
    m_width = width;
    m_height = height;
    *made = true;
    return true;
}

void CKeptPicture::CopyTo(CDC* target, int x, int y) const
{
    ::BitBlt(target->m_hDC, x, y, m_width, m_height, m_dc.m_hDC, 0, 0, SRCCOPY);
}

std::vector<uint32_t> CKeptPicture::Pixels() const
{
    ::GdiFlush();
    // Empty before Ensure succeeds or after Free.
    if (m_bits == nullptr) return {};
    return std::vector<uint32_t>(m_bits, m_bits + static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
}

void FxtLayers::Forget()
{
    m_valueStrip.valid = false;
    m_dateStrip.valid = false;
    for (PaneLayer& pane : m_panes) pane.valid = false;
    for (Layer& title : m_titles) title.valid = false;
    m_commonKey = 0;
    m_marksKey = 0;
}

}  // namespace units
