// The one request codec of the client: for each request code a builder that writes the request body
// into the codec's request buffer and sends it on its connection, and for each answer a parser that
// reads the answer body through the bounds-checked reader and stores what it holds.
//
// Conventions of every request body: little-endian and packed; the first u16 is the request code; a
// stock key is u16 market then the six code characters (8 bytes) unless a builder says otherwise;
// counts and lengths are 16-bit; texts are NUL-terminated inside fixed widths. A text that does not
// fit its field (with its NUL) is refused, never cut.
//
// Conventions of every answer parser: it reads the body of the kind's answer buffer (and the reply
// header beside it) on the GUI thread while the answer is handled, so the buffer is stable. Every
// count an answer carries is clamped to 0 from below, to the caller's room and to what the body
// holds. A parser that writes a file reports a failed write as a failure (0) with LastError set.
//
// Builders return 1 when the connection took the request (sent, kept or queued), 0 when it refused
// it or the builder's own precondition failed. The caller sets the request tag before calling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "net/codec_records.h"
#include "net/framing.h"
#include "net/wire_reader.h"

// The connections the codec talks through. The application implements it over its two host
// connections (HostConnectionLink, net/host_link.h); tests implement it with a fake or a loopback.
class IHostLink {
public:
    virtual bool HasConnection(int kind) = 0;
    // A request body with the current request tag: 0 sent, kept or queued; -1 refused.
    virtual int SendRequest(int kind, const void* body, size_t length) = 0;
    // The answer being handled on that kind's connection.
    virtual const AnswerBuffer& Answer(int kind) = 0;

protected:
    ~IHostLink() = default;
};

// What the codec's parsers need of the application shell.
class IHostCodecShell {
public:
    // The shell's message box (the out-of-memory message of Init).
    virtual void ShowMessage(const char* text) = 0;
    // "needhoist.dat": false when it could not be written.
    virtual bool WritePendingUpgrade(const PendingUpgradeRecord& record) = 0;
    // The server information asks the client to show a page: the shell shows the host's text as
    // text (an http or https address in it may be offered as a link the user clicks). Nothing the
    // host sends is ever opened or started by the client itself.
    virtual void ShowHostPage(const char* text) = 0;
    // The user setting that lets the host's information-length byte through.
    virtual bool InfoLengthSettingOn() = 0;
    // The report refresh period setting (user.ini ZFPeriod), in seconds.
    virtual void SetReportPeriod(int seconds) = 0;

protected:
    ~IHostCodecShell() = default;
};

// Capability bits of the quote host, from the server information answer.
enum HostCodecCapability : uint8_t {
    HOSTCAP_MAIN_FRAME = 0x01,      // stored for the main frame
    HOSTCAP_CLASSIFIER = 0x02,      // read by the stock classifier
    HOSTCAP_SORTED_PAGES = 0x04,    // host-sorted report pages use request 1316 instead of 1314
    HOSTCAP_QUOTE_TRAILER = 0x08,   // quotes by 1328/1329, quarter and year bars, the quote trailer
    HOSTCAP_SERVER_ALERTS = 0x20,   // the host offers server-side alerts
    HOSTCAP_PERIOD_REPORTS = 0x40,  // report pages and rankings by 1341/1342/1343 with the period
};

constexpr size_t kRequestBufferBytes = 2068;

class CHostCodec {
public:
    CHostCodec(IHostLink& link, IHostCodecShell& shell);
    ~CHostCodec();
    CHostCodec(const CHostCodec&) = delete;
    CHostCodec& operator=(const CHostCodec&) = delete;

    // Needs the quote connection (0 otherwise); allocates the request buffer (0 with the shell's
    // "致命错误,内存不足!" when it cannot).
    int Init();
    uint8_t* RequestBuffer() { return m_requestBuffer.get(); }

    // The first u16 of the kind's answer body.
    int GetAnswerCount(int kind = kQuoteHost);

    uint8_t Capabilities() const { return m_capabilities; }
    bool HasCapability(uint8_t bit) const { return (m_capabilities & bit) != 0; }
    // Also publishes the bits the market-data core reads.
    void SetCapabilities(uint8_t bits);

    // What the last failing parser or builder found wrong (empty after a success).
    const std::string& LastError() const { return m_lastError; }

private:
    // Helpers shared by every builder and parser.
    // Zeroes the request buffer and writes the request code; the writer continues behind it.
    CWireWriter StartRequest(uint16_t code);
    // Sends the writer's bytes of the request buffer on the kind's connection: 1 taken, 0 refused
    // (also when the writer overflowed the buffer or the codec has no buffer).
    int Send(int kind, const CWireWriter& request);
    // A NUL-terminated text into a fixed field of width bytes (NUL-padded): false when it does not
    // fit with its NUL.
    static bool PutText(CWireWriter& out, const char* text, size_t width);
    // A reader over the kind's answer body, and its reply header.
    CWireReader AnswerReader(int kind, size_t position = 0);
    const ReplyHeader& AnswerHeader(int kind);
    // Sets LastError and returns 0, for "return Fail(...)".
    int Fail(const std::string& text);
    void ClearError() { m_lastError.clear(); }

    IHostLink& m_link;
    IHostCodecShell& m_shell;
    std::unique_ptr<uint8_t[]> m_requestBuffer;
    uint8_t m_capabilities = 0;
    std::string m_lastError;

    // --- Extended-market host (its members follow below) ---
};
