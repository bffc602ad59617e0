// The codec's link over the application's two host connections (HostConnections).
#pragma once

#include "net/logic/host_codec.h"

class CHostConnectionLink : public IHostLink {
public:
    bool HasConnection(int kind) override;
    int SendRequest(int kind, const RequestTag& tag, const void* body, size_t length) override;
    int RoomForRequests(int kind) override;
};
