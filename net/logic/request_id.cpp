/*
 * Packs a window and a running number into a request id, a unit slot and a request kind into an
 * answer type, and picks from an answer type how its request is sent.
 */
#include "net/logic/request_id.h"

uint16_t MakeRequestId(uint16_t* counter, uint16_t windowId)
{
    const unsigned window = windowId & 0x3Fu;
    if (*counter == 0) *counter = static_cast<uint16_t>(window << 10);
    unsigned sequence = (*counter & 0x3FFu) + 1;
    // Skipping 0 keeps every id nonzero, even for window 0, so a zero counter still means none
    // yet. Window 5 runs from 5121 to 6143, then starts again at 5121.
    if (sequence > 1023) sequence = 1;
    *counter = static_cast<uint16_t>((window << 10) | sequence);
    return *counter;
}

uint16_t GetRequestWindowId(uint16_t requestId) { return static_cast<uint16_t>(requestId >> 10); }

uint16_t MakeUnitAnswerType(int unitSlot, int requestKind)
{
    return static_cast<uint16_t>((unitSlot + 1) * 256 + requestKind);
}

void SplitUnitAnswerType(uint16_t answerType, int* unitSlot, int* requestKind)
{
    // The type is taken as a signed 16-bit number and divided toward zero, as C does.
    const int type = static_cast<int16_t>(answerType);
    *unitSlot = type / 256 - 1;
    *requestKind = type % 256;
}

RequestClass GetRequestClass(uint16_t answerType)
{
    const int type = static_cast<int16_t>(answerType);
    if (type == 10 || type == 11) return REQUEST_COALESCED;
    if (type >= 40 && type <= 99) return REQUEST_DIRECT_FIXED;
    if (type >= 100 && type <= 255) return REQUEST_DIRECT;
    // Unit answer types from slot 0 up start at 256, past the direct range, and so are queued.
    return REQUEST_QUEUED;
}
