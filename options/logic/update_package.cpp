/*
 * Names the update packages, formats progress and collects a package in memory. A transfer begins
 * with Start; the caller then copies each piece to Room() and reports its size to Took until the
 * answer is no longer STEP_MORE.
 */
#include "options/logic/update_package.h"

#include <cstdio>

std::string UpdatePackageName(int kind)
{
    if (kind == DATA_UPDATE_REFORM) return "ggdata.zip";
    return std::string(kCustomPageStem) + ".zip";
}

std::string UpdateProgressText(int32_t received, int32_t length)
{
    // The product needs 64 bits: beyond about 21 MB, received * 100 no longer fits an int32_t.
    const int64_t percent = length > 0 ? static_cast<int64_t>(received) * 100 / length : 0;
    char text[32];
    std::snprintf(text, sizeof text, "更新信息%3d%%", static_cast<int>(percent));
    return text;
}

bool CPackageTransfer::Start(int32_t announced)
{
    Clear();
    if (announced <= 0 || announced > kMaxUpdatePackageBytes) return false;
    m_length = announced;
    m_buffer.assign(static_cast<size_t>(announced) + 1, 0);
    return true;
}

uint8_t* CPackageTransfer::Room() { return m_buffer.empty() ? nullptr : m_buffer.data() + m_received; }

size_t CPackageTransfer::RoomLeft() const
{
    return m_buffer.empty() ? 0 : m_buffer.size() - static_cast<size_t>(m_received);
}

CPackageTransfer::Step CPackageTransfer::Took(int piece)
{
    // Equality is refused too, keeping the extra byte free: with 100 bytes announced, RoomLeft()
    // is 101 and a piece of 101 is rejected.
    if (m_buffer.empty() || piece < 0 || static_cast<size_t>(piece) >= RoomLeft()) return STEP_REFUSED;
    m_received += piece;
    // A package of 4,096 bytes gives STEP_MORE twice and completes only on a following piece of 0
    // bytes.
    if (piece == kUpdatePieceBytes) return STEP_MORE;
    return m_received == m_length ? STEP_COMPLETE : STEP_SHORT;
}

void CPackageTransfer::Clear()
{
    m_length = 0;
    m_received = 0;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}
