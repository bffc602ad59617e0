#include "net/logic/login_transfer.h"

#include "net/logic/framing.h"
#include "net/logic/host_codec.h"

bool CFileTransfer::Begin(int32_t length)
{
    Clear();
    if (length <= 0 || length > kMaxLength) return false;
    m_length = length;
    return true;
}

CFileTransfer::Step CFileTransfer::TakePiece(CHostCodec& codec, const HostAnswer& answer)
{
    if (!Active()) return Step::Bad;
    // The room grows with the pieces: one answer's worth at a time, never past the announced length
    // and the NUL the piece reader puts behind each piece.
    const size_t whole = static_cast<size_t>(m_length) + 1;
    const size_t wanted = static_cast<size_t>(m_received) + kAnswerBodyRoom + 1;
    m_buffer.resize(wanted < whole ? wanted : whole);
    const size_t room = m_buffer.size() - static_cast<size_t>(m_received);
    const int piece = codec.GetAnswerText2(answer, m_buffer.data() + m_received, room);
    // The reader keeps a piece within the room; the count it reports is checked against it too.
    if (piece < 0 || static_cast<size_t>(piece) >= room) return Step::Bad;
    m_received += piece;
    if (piece == kPieceBytes) return Step::More;
    return m_received == m_length ? Step::Done : Step::Bad;
}

void CFileTransfer::Clear()
{
    m_buffer.clear();
    m_length = 0;
    m_received = 0;
}
