// One file of the login fetched piece by piece: the host announces the file's length, then answers
// each piece request with up to kPieceBytes; a shorter piece ends the file, which counts only when
// exactly the announced length came. Windows-free: the login download and its fuzz target share it.
#pragma once

#include <cstdint>
#include <vector>

class CHostCodec;
struct HostAnswer;

class CFileTransfer {
public:
    static constexpr int kPieceBytes = 2048;
    // The most a login file may announce: the login's files are a few hundred KiB, and what a damaged
    // length would make the login fetch and hold stays bounded.
    static constexpr int32_t kMaxLength = 64 << 20;

    enum class Step {
        More,  // a whole piece came: the next one is due
        Done,  // the file came whole, exactly its announced length
        Bad,   // a piece did not fit, or the file ended short or long
    };

    // Starts a file of an announced length (1 to kMaxLength); false otherwise. The room is taken as
    // the pieces come.
    bool Begin(int32_t length);
    // The piece in the quote host's answer.
    Step TakePiece(CHostCodec& codec, const HostAnswer& answer);
    void Clear();

    bool Active() const { return m_length > 0; }
    int32_t Length() const { return m_length; }
    int32_t Received() const { return m_received; }
    // The received bytes (Received() of them) while Active().
    const uint8_t* Data() const { return m_buffer.data(); }

private:
    int32_t m_length = 0;
    int32_t m_received = 0;
    std::vector<uint8_t> m_buffer;
};
