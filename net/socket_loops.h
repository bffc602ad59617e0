// The small blocking loops every socket user shares: whole sends, whole reads with a time limit, and
// the reading of one host answer on a blocking socket (the blocking client, the speed probe).
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "net/logic/framing.h"

// Reads exactly n bytes. 1 when all came, 0 on an error other than WSAEWOULDBLOCK, on a closed link
// or when 14 seconds have passed. Works on blocking and non-blocking sockets alike; a set stop event
// ends the wait early with 0.
int RecvAll(SOCKET s, void* buffer, size_t n, HANDLE stopEvent = nullptr);
// The same on the connection's asynchronous (non-blocking) socket.
int SocketRecvAll(SOCKET s, void* buffer, size_t n, HANDLE stopEvent = nullptr);

// Sends all n bytes: 0, or -1 on an error, or when the bytes are not all sent within 14 seconds
// (WSAEWOULDBLOCK waits for the socket to become writable; closing the socket ends the wait). Only
// for the short handshakes and probes: requests of a live connection go through its output buffer.
int SendAll(SOCKET s, const void* bytes, size_t n);
int SocketSendAll(SOCKET s, const void* bytes, size_t n);

// One receive of at most room bytes, waiting up to waitMs for the socket to become readable.
// Returns the count, or -1 on an error, a closed link or a timeout.
int RecvOnce(SOCKET s, void* buffer, size_t room, DWORD waitMs, HANDLE stopEvent = nullptr);

// Reads one host answer within 10 seconds into buffer (room kAnswerBodyRoom + 1): the marker
// escaping of the body is undone as on the connection's receive path, and a compressed body is
// inflated only into the buffer and only to its announced length. Returns the body length (0 for
// an empty body or any failure); header, when given, receives the answer's header.
int RecvReply(SOCKET s, uint8_t* buffer, ReplyHeader* header = nullptr, HANDLE stopEvent = nullptr);

// Waits up to waitMs for a socket's non-blocking connect: true when it connected.
bool WaitConnected(SOCKET s, DWORD waitMs, HANDLE stopEvent = nullptr);

// True when the text is a dotted IPv4 number; the address in network order then goes to *address.
bool ParseDottedAddress(const char* text, uint32_t* address);
// A dotted number or a name resolved through the resolver; false when neither works.
bool ResolveAddress(const char* text, uint32_t* address);
// The same, with the resolver on a thread of its own: a set stop event ends the wait with false
// (the resolver then finishes by itself and its answer is dropped).
bool ResolveAddressUntil(const char* text, uint32_t* address, HANDLE stopEvent);
