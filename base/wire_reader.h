// Bounds-checked access to answer bodies and the matching writer for building them.
// Bytes from a host are untrusted: once a read would pass the end, the reader fails for good,
// every further read returns 0 and the position stays where the failure happened.
#pragma once

#include <cstddef>
#include <cstdint>

class CWireReader {
public:
    CWireReader(const void* data, size_t length, size_t position = 0);

    uint8_t Byte();
    uint16_t U16();
    int16_t I16();
    uint32_t U32();
    int32_t I32();
    float F32();
    // Copies n raw bytes; on failure the destination is zeroed.
    bool Bytes(void* out, size_t n);
    // Copies n bytes without consuming them; on failure the destination is zeroed.
    bool Peek(void* out, size_t n);
    // Passes over n bytes.
    bool Skip(size_t n);
    // One packed number (see packed_number.h); 0 once the reader has failed.
    double Packed();

    bool Failed() const { return m_failed; }
    bool AtEnd() const { return m_position >= m_length; }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_length - m_position; }
    size_t Length() const { return m_length; }

private:
    bool Take(size_t n);

    const uint8_t* m_data;
    size_t m_length;
    size_t m_position;
    bool m_failed;
};

class CWireWriter {
public:
    CWireWriter(void* out, size_t room);

    void Byte(uint8_t v);
    void U16(uint16_t v);
    void I16(int16_t v);
    void U32(uint32_t v);
    void I32(int32_t v);
    void F32(float v);
    void Bytes(const void* data, size_t n);
    void Packed(int64_t v);

    bool Failed() const { return m_failed; }
    size_t Length() const { return m_position; }

private:
    bool Take(size_t n);

    uint8_t* m_out;
    size_t m_room;
    size_t m_position;
    bool m_failed;
};
