/*
 * Reads and writes fixed-size values and packed numbers in a caller's memory without copying or
 * owning it. Fixed-size calls first ask Take for room; a refusal sets a lasting failure, so a run
 * of calls can be tested once at its end. Values are copied as raw bytes in the machine's own
 * order, with no need for alignment.
 */
#include "base/wire_reader.h"

#include <cstring>

#include "base/packed_number.h"

CWireReader::CWireReader(const void* data, size_t length, size_t position)
    : m_data(static_cast<const uint8_t*>(data)), m_length(data ? length : 0), m_position(position), m_failed(false)
{
    // Clamped so that m_length - m_position cannot wrap below zero.
    if (m_position > m_length) {
        m_position = m_length;
        m_failed = true;
    }
}

bool CWireReader::Take(size_t n)
{
    // Compared with what is left, as m_position + n could overflow: at 8 of 10 bytes, 3 is refused
    // and 2 is granted.
    if (m_failed || n > m_length - m_position) {
        m_failed = true;
        return false;
    }
    return true;
}

uint8_t CWireReader::Byte()
{
    if (!Take(1)) return 0;
    return m_data[m_position++];
}

uint16_t CWireReader::U16()
{
    uint16_t v = 0;
    Bytes(&v, sizeof v);
    return v;
}

int16_t CWireReader::I16()
{
    int16_t v = 0;
    Bytes(&v, sizeof v);
    return v;
}

uint32_t CWireReader::U32()
{
    uint32_t v = 0;
    Bytes(&v, sizeof v);
    return v;
}

int32_t CWireReader::I32()
{
    int32_t v = 0;
    Bytes(&v, sizeof v);
    return v;
}

float CWireReader::F32()
{
    float v = 0;
    Bytes(&v, sizeof v);
    return v;
}

bool CWireReader::Bytes(void* out, size_t n)
{
    if (!Peek(out, n)) return false;
    m_position += n;
    return true;
}

bool CWireReader::Peek(void* out, size_t n)
{
    // Nothing is copied for 0 bytes, so null data is never touched; the result only tells whether
    // an earlier read failed.
    if (n == 0) return !m_failed;
    if (!Take(n)) {
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, m_data + m_position, n);
    return true;
}

bool CWireReader::Skip(size_t n)
{
    if (!Take(n)) return false;
    m_position += n;
    return true;
}

double CWireReader::Packed()
{
    if (m_failed) return 0;
    double v = 0;
    const size_t used = UnpackNumber(m_data + m_position, m_length - m_position, &v);
    // 0 bytes used means that no number was read, and the position stays.
    if (used == 0) {
        m_failed = true;
        return 0;
    }
    m_position += used;
    return v;
}

// Null memory counts as no room, so the first write of at least one byte fails.
CWireWriter::CWireWriter(void* out, size_t room)
    : m_out(static_cast<uint8_t*>(out)), m_room(out ? room : 0), m_position(0), m_failed(false)
{}

bool CWireWriter::Take(size_t n)
{
    if (m_failed || n > m_room - m_position) {
        m_failed = true;
        return false;
    }
    return true;
}

void CWireWriter::Byte(uint8_t v) { Bytes(&v, 1); }

void CWireWriter::U16(uint16_t v) { Bytes(&v, sizeof v); }

void CWireWriter::I16(int16_t v) { Bytes(&v, sizeof v); }

void CWireWriter::U32(uint32_t v) { Bytes(&v, sizeof v); }

void CWireWriter::I32(int32_t v) { Bytes(&v, sizeof v); }

void CWireWriter::F32(float v) { Bytes(&v, sizeof v); }

void CWireWriter::Bytes(const void* data, size_t n)
{
    if (n == 0 || !Take(n)) return;
    std::memcpy(m_out + m_position, data, n);
    m_position += n;
}

void CWireWriter::Packed(int64_t v)
{
    // Built aside first, so a packed number goes out whole or not at all.
    uint8_t bytes[kMaxPackedBytes];
    Bytes(bytes, PackNumber(v, bytes));
}
