/*
 * Builds requests in one buffer owned by the codec and passes them to the link, with helpers for
 * text fields, answer texts and web links. A request goes through StartRequest, the field writes
 * and Send, and Send transmits the shared buffer, so only one request can be under construction at
 * a time. Init must have allocated that buffer first. Failures return 0 and leave their reason in
 * m_lastError.
 */
#include "net/logic/host_codec.h"

#include <cctype>
#include <cstring>
#include <new>

#include "core/logic/app_state.h"

namespace {

// Whether text begins with the lower-case prefix, in either case.
bool StartsWithNoCase(const char* text, const char* prefix)
{
    // A text shorter than the prefix stops at its NUL, which matches no prefix character.
    for (; *prefix; ++text, ++prefix)
        if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
    return true;
}

}  // namespace

std::string FindWebLink(const char* text)
{
    if (!text) return std::string();
    for (const char* at = text; *at; ++at) {
        size_t scheme = 0;
        if (StartsWithNoCase(at, "http://"))
            scheme = 7;
        else if (StartsWithNoCase(at, "https://"))
            scheme = 8;
        if (!scheme) continue;
        size_t n = scheme;
        while (static_cast<unsigned char>(at[n]) > ' ' && at[n] != '"' && at[n] != '\'' && at[n] != 0x7F) ++n;
        // A bare scheme with nothing behind it is skipped and the search goes on.
        if (n > scheme) return std::string(at, n);
    }
    return std::string();
}

CHostCodec::CHostCodec(IHostLink& link, IHostCodecShell& shell) : m_link(link), m_shell(shell) {}

CHostCodec::~CHostCodec() = default;

int CHostCodec::Init()
{
    if (!m_link.HasConnection(kQuoteHost)) return 0;
    // A repeated Init keeps the buffer and only clears it.
    if (!m_requestBuffer) {
        m_requestBuffer.reset(new (std::nothrow) uint8_t[kRequestBufferBytes]);
        if (!m_requestBuffer) return kInitNoMemory;
    }
    std::memset(m_requestBuffer.get(), 0, kRequestBufferBytes);
    return 1;
}

int CHostCodec::GetAnswerCount(const HostAnswer& answer) { return AnswerReader(answer).U16(); }

void CHostCodec::SetCapabilities(uint8_t bits)
{
    m_capabilities = bits;
    LiveState().hostCapabilities = bits;
}

CWireWriter CHostCodec::StartRequest(uint16_t code)
{
    // The writer without room is harmless to fill in, as Send checks the buffer itself and
    // refuses.
    if (!m_requestBuffer) return CWireWriter(nullptr, 0);
    std::memset(m_requestBuffer.get(), 0, kRequestBufferBytes);
    CWireWriter out(m_requestBuffer.get(), kRequestBufferBytes);
    out.U16(code);
    return out;
}

int CHostCodec::Send(int kind, const RequestTag& tag, const CWireWriter& request)
{
    if (!m_requestBuffer || request.Failed() || request.Length() < 2) return Fail("请求超出缓冲区");
    if (!m_link.HasConnection(kind)) return Fail("没有连接");
    if (m_link.SendRequest(kind, tag, m_requestBuffer.get(), request.Length()) != 0) return Fail("请求被拒绝");
    ClearError();
    return 1;
}

bool CHostCodec::PutText(CWireWriter& out, const char* text, size_t width)
{
    const size_t length = text ? strnlen(text, width) : 0;
    // At least one NUL must remain, so a width of 9 takes 8 characters. Nothing is written on this
    // path, so the caller must check the result.
    if (length >= width) return false;
    char field[256] = {};
    if (width > sizeof field) return false;
    if (length) std::memcpy(field, text, length);
    out.Bytes(field, width);
    return !out.Failed();
}

int CHostCodec::Fail(const std::string& text)
{
    m_lastError = text;
    return 0;
}

void CHostCodec::ReadAnswerText(const HostAnswer& answer, size_t offset, char* out, size_t room)
{
    if (!out || !room) return;
    CWireReader in = AnswerReader(answer, offset);
    size_t n = 0;
    // Leaves a place for the closing NUL: a room of 10 takes at most 9 characters.
    while (n + 1 < room && !in.AtEnd()) {
        const char c = static_cast<char>(in.Byte());
        if (!c) break;
        out[n++] = c;
    }
    out[n] = 0;
}

int CHostCodec::RequestKeyList(const RequestTag& tag, uint16_t code, const QuoteKey* keys, int count, int limit)
{
    if (count <= 0 || count > limit || !keys) return Fail("股票数目超出范围");
    CWireWriter out = StartRequest(code);
    // The cast holds only while the caller's limit is at most 65535. Each key adds 7 bytes, so 3
    // keys make a body of 2 + 2 + 21 = 25 bytes.
    out.U16(static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        out.Byte(keys[i].market);
        out.Bytes(keys[i].code, 6);
    }
    return Send(kQuoteHost, tag, out);
}
