/*
 * Routes the codec's requests to the application's connection of the given kind, looking the
 * pointer up afresh on each call.
 */
#include "net/host_link.h"

#include "net/host_connection.h"

namespace {

CHostConnection* ConnectionOf(int kind)
{
    // Testing the kind before indexing turns an unknown one into null.
    return kind == kQuoteHost || kind == kExtMarketHost ? HostConnections[kind] : nullptr;
}

}  // namespace

bool CHostConnectionLink::HasConnection(int kind) { return ConnectionOf(kind) != nullptr; }

int CHostConnectionLink::SendRequest(int kind, const RequestTag& tag, const void* body, size_t length)
{
    CHostConnection* connection = ConnectionOf(kind);
    return connection ? connection->SendRequest(tag, body, length) : -1;
}

int CHostConnectionLink::RoomForRequests(int kind)
{
    CHostConnection* connection = ConnectionOf(kind);
    return connection ? connection->Queue().RoomForRequests() : 0;
}
