// Request ids, unit answer types and the send class each answer type selects.
#include <gtest/gtest.h>

#include "net/window_ids.h"
#include "net/logic/request_id.h"

// Checks the arithmetic that packs a window id and a sequence into one 16-bit request id, and a
// slot and a kind into one answer type, then the send class chosen from that type. The counter
// carries the whole last id from call to call, so the order of calls matters.
TEST(RequestId, SequenceStartsWrapsAndKeepsForeignSequence)
{
    uint16_t counter = 0;
    EXPECT_EQ(MakeRequestId(&counter, WID_LOGIN_DIALOG), 6 * 1024 + 1);
    EXPECT_EQ(counter, 6145);
    EXPECT_EQ(MakeRequestId(&counter, WID_LOGIN_DIALOG), 6 * 1024 + 2);

    counter = 6 * 1024 + 1023;
    // Sequence 1023 is the last of a window's 1024 ids; the next is 1, skipping 0, so the id never
    // spills into window 7.
    EXPECT_EQ(MakeRequestId(&counter, WID_LOGIN_DIALOG), 6 * 1024 + 1);

    // A counter that holds another window's id keeps its sequence.
    counter = 5 * 1024 + 40;
    EXPECT_EQ(MakeRequestId(&counter, WID_CUSTOM_LAYOUT_VIEW), 8 * 1024 + 41);

    counter = 0;
    EXPECT_EQ(MakeRequestId(&counter, WID_MAIN_FRAME), 1);
    EXPECT_EQ(GetRequestWindowId(17 * 1024 + 1023), 17);
    EXPECT_EQ(GetRequestWindowId(MakeRequestId(&counter, WID_ALERT_QUERY_DIALOG)), 17);
}

TEST(RequestId, UnitAnswerTypes)
{
    EXPECT_EQ(MakeUnitAnswerType(0, 0), 256);
    EXPECT_EQ(MakeUnitAnswerType(49, 255), 50 * 256 + 255);

    const struct {
        uint16_t type;
        int slot;
        int kind;
    } cases[] = {
        {256 * 3 + 7, 2, 7}, {11, -1, 11}, {256, 0, 0}, {0xFFFF, -1, -1},  // -1 as a signed type, divided toward zero
        {0x8000, -129, 0},                                                 // -32768
    };
    for (const auto& c : cases) {
        // No case expects 99, so an output left unwritten fails.
        int slot = 99, kind = 99;
        SplitUnitAnswerType(c.type, &slot, &kind);
        EXPECT_EQ(slot, c.slot) << c.type;
        EXPECT_EQ(kind, c.kind) << c.type;
    }
}

TEST(RequestId, RequestClassByAnswerType)
{
    // Both edges of each range are tested: 10-11, 40-99 and 100-255. 0x800A has low byte 10 yet is
    // queued, so the whole value decides.
    const struct {
        uint16_t type;
        RequestClass cls;
    } cases[] = {
        {10, REQUEST_COALESCED}, {11, REQUEST_COALESCED},    {9, REQUEST_QUEUED},        {12, REQUEST_QUEUED},
        {39, REQUEST_QUEUED},    {40, REQUEST_DIRECT_FIXED}, {99, REQUEST_DIRECT_FIXED}, {100, REQUEST_DIRECT},
        {255, REQUEST_DIRECT},   {256, REQUEST_QUEUED},      {0xFFFF, REQUEST_QUEUED},   {0x800A, REQUEST_QUEUED},
        {0, REQUEST_QUEUED},
    };
    for (const auto& c : cases) EXPECT_EQ(GetRequestClass(c.type), c.cls) << c.type;
}
