// The registry-format reader against our own writer: path lookups, text values, and corrupt files
// (link cycles, links and data past the end) that must load as "nothing" without a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/categories.h"
#include "core/logic/registry_file.h"
#include "market_test_util.h"
#include "tools/fixture/blocks_fixture.h"

namespace {

// Builds registry images with the fixture writer, saves them to a market folder and reads them
// back through CRegistryFile, block.dat also through the block table loader. Intact images check
// how a path picks a key or a value; damaged ones are patched copies of a single good image, and
// Open must refuse each. PatchInt overwrites four bytes in place, so the offset must leave that
// much room in the image.
void PatchInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    memcpy(bytes.data() + offset, &value, sizeof(value));
}

TEST(RegistryFile, PathsFindKeysAndValuesByTheirKind)
{
    MarketFolder market;
    fixture::RegistryWriter writer;
    int16_t count = 7;
    // The returned number is passed as the parent of the nodes below; parent 0 is the root.
    int key = writer.Add(0, "Block", 1, &count, sizeof(count));
    writer.Add(key, "Val", 65, "abcdef", 6);
    writer.Add(key, "Name", 67, "hello", 5);  // text without its own zero
    writer.Add(key, "Empty", 64);
    writer.Add(0, "Val", 66, "xyz", 3);  // a value under the root, not under Block
    ASSERT_TRUE(fixture::WriteBytes(market.Path("r.dat"), writer.Build()));

    CRegistryFile reg(kRegistrySignature);
    ASSERT_EQ(reg.Open(market.Path("r.dat").c_str(), false), 0);
    int16_t got = 0;
    // A trailing backslash asks for the key's own data, here the two bytes of count; without it
    // the last part of the path must name a value.
    EXPECT_EQ(reg.GetValue("Block\\", &got, sizeof(got)), 0);
    EXPECT_EQ(got, 7);
    char buffer[16] = {};
    EXPECT_EQ(reg.GetValue("Block\\Val", buffer, sizeof(buffer)), 0);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(reg.GetValue("Block", buffer, sizeof(buffer)), -1) << "Block is a key, not a value";
    EXPECT_EQ(reg.GetValue("Block\\Val\\", buffer, sizeof(buffer)), -1) << "Val is a value, not a key";
    EXPECT_EQ(reg.GetValue("Block\\Empty", buffer, sizeof(buffer)), -1) << "no data";
    EXPECT_EQ(reg.GetValue("Block\\None", buffer, sizeof(buffer)), -1);
    // A path without a backslash starts at the root, so this finds "xyz" and not the "abcdef" of
    // the same name under Block.
    EXPECT_EQ(reg.GetValue("Val", buffer, sizeof(buffer)), 0);
    EXPECT_EQ(std::string(buffer, 3), "xyz");
    char text[4];
    EXPECT_EQ(reg.GetValue("Block\\Name", text, sizeof(text)), 0);
    EXPECT_STREQ(text, "hel") << "text ends with a zero inside the buffer";
    char whole[16];
    // Filled with x because the stored text has no zero: the one after "hello" can then come only
    // from the reader.
    memset(whole, 'x', sizeof(whole));
    EXPECT_EQ(reg.GetValue("Block\\Name", whole, sizeof(whole)), 0);
    EXPECT_STREQ(whole, "hello");
    EXPECT_EQ(reg.GetValueLength("Block\\Val"), 6);
}

TEST(RegistryFile, MissingFileOrCreateFlagGivesOnlyTheRoot)
{
    MarketFolder market(fixture::Options(), false);
    CRegistryFile reg(kRegistrySignature);
    // A missing file is no failure, unlike a corrupt one, which gives -1.
    EXPECT_EQ(reg.Open(market.Path("none.dat").c_str(), false), 0);
    EXPECT_EQ(reg.GetNodeCount(), 1);
    char b[4];
    EXPECT_EQ(reg.GetValue("Block\\", b, sizeof(b)), -1);
    // The same object is opened again, so a count of 1 also shows that the first root was not kept
    // beside the new one.
    EXPECT_EQ(reg.Open(nullptr, true), 0);
    EXPECT_EQ(reg.GetNodeCount(), 1);
}

TEST(RegistryFile, CorruptFilesLoadAsNoSystemBlocks)
{
    // Nodes of the block.dat image: 0 Root, 1 "Block" (key), 2 "Val" (value).
    auto node = [](int n, int field) { return static_cast<size_t>(fixture::RegistryWriter::NodeOffset(n) + field); };
    // Each damage edits the image in place and may shorten it. In a node, field 72 is the data
    // length, 76 the data position, 84 the sibling link and 92 the child link. Offsets given
    // without node() count from the start of the file, where 64 locates the node table and 72
    // holds the node count.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"child links back to the root", [&](auto& b) { PatchInt(b, node(2, 92), 0); }},
        {"sibling links to itself", [&](auto& b) { PatchInt(b, node(2, 84), 2); }},
        {"two nodes linking each other", [&](auto& b) { PatchInt(b, node(2, 84), 1); }},
        {"child past the end", [&](auto& b) { PatchInt(b, node(1, 92), 99); }},
        {"sibling far past the end", [&](auto& b) { PatchInt(b, node(1, 84), 0x7FFFFFFF); }},
        {"negative link", [&](auto& b) { PatchInt(b, node(0, 92), -7); }},
        {"data past the end", [&](auto& b) { PatchInt(b, node(2, 72), 1 << 30); }},
        {"data before the file", [&](auto& b) { PatchInt(b, node(2, 76), -100000); }},
        {"negative data length", [&](auto& b) { PatchInt(b, node(2, 72), -1); }},
        {"node count zero", [&](auto& b) { PatchInt(b, 72, 0); }},
        {"node count above the room", [&](auto& b) { PatchInt(b, 72, 5000); }},
        {"node table past the end", [&](auto& b) { PatchInt(b, 64, 0x7FFFFF00); }},
        {"other signature", [&](auto& b) { b[0] = 'r'; }},
        {"signature without its zero", [&](auto& b) { memset(b.data(), 'R', 64); }},
        {"truncated", [&](auto& b) { b.resize(b.size() / 2); }},
        {"shorter than the header", [&](auto& b) { b.resize(40); }},
    };
    MarketFolder market;
    const std::vector<uint8_t> good = fixture::BuildBlockDat(fixture::FixtureSystemBlocks(market.Data()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that damages don't add up.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        ASSERT_TRUE(fixture::WriteBytes(market.Path("block.dat"), bytes));
        CRegistryFile reg(kRegistrySignature);
        EXPECT_EQ(reg.Open(market.Path("block.dat").c_str(), false), -1);
        char b[8];
        // Lookups must still be callable after a failed Open, and find nothing.
        EXPECT_EQ(reg.GetValue("Block\\", b, sizeof(b)), -1);
        CStockDataMgr table;
        ASSERT_EQ(table.LoadStockTables(false), 1);
        // Goes through the block.dat just written, with the stock tables loaded first.
        LoadBlockTables(table);
        EXPECT_EQ(SystemBlockCount, 0);
    }
    // The undamaged image loads all four blocks.
    ASSERT_TRUE(fixture::WriteBytes(market.Path("block.dat"), good));
    // Shows that the zeros above came from the damage and not from a setup that loads no blocks at
    // all.
    CStockDataMgr table;
    ASSERT_EQ(table.LoadStockTables(false), 1);
    LoadBlockTables(table);
    EXPECT_EQ(SystemBlockCount, 4);
}

}  // namespace
