// The codec's link over the application's two host connections (HostConnections).
#pragma once

#include "net/host_codec.h"
#include "net/request_id.h"

class CHostConnectionLink : public IHostLink {
public:
    bool HasConnection(int kind) override;
    // The request goes out under the tag the caller set last (SetRequestTag).
    int SendRequest(int kind, const void* body, size_t length) override;
    const AnswerBuffer& Answer(int kind) override;

    void SetRequestTag(const RequestTag& tag) { m_tag = tag; }

private:
    RequestTag m_tag = {0, 0, 1};
};
