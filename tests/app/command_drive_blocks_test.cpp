// The command drive of the block lists the quote table's rows menu builds when it opens
// (tests/app/command_drive_popup.h): 板块股票 → 概念板块 (the system blocks of the home's block file) and
// 用户板块 (the user's blocks of its block list), every item the test home gives them, each chosen in the menu
// a right click opens; the table then shows the block under its name, and the home list is put back.
#include "tests/app/command_drive_grid.h"
#include "tests/app/command_drive_popup.h"

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "tools/fixture/blocks_fixture.h"

namespace {

using drive::Follows;
using drive::Row;

constexpr UINT kHomeCategory = 32851;       // 深沪Ａ股, the quote table's list after the login
constexpr UINT kFirstConceptBlock = 33796;  // + n: the n-th system block
constexpr UINT kFirstUserBlock = 33896;     // + k: the k-th user block of the home's block list

const drive::PopupPlace kRowsPlace = {"行情表", {300, 200}};

// 组合板块 is left out: the client has no source for the combination blocks' table (no file of the home, no
// host answer fills it; it is empty from the start of every session), so its popup is grey and has no item
// to choose.
const std::map<std::string, const char*> kPopupsLeftOut = {
    {"组合板块", "the client has no source for the combination blocks' table (no file of the home, no host answer "
                 "fills it): the popup is grey, with no item to choose"},
};

// A row choosing the block: the table's title then names it, and the home list is put back.
Row BlockRow(const std::string& name, UINT command)
{
    static std::deque<std::string> texts;
    texts.push_back(name);
    const char* item = texts.back().c_str();
    texts.push_back("行情图-" + name);
    Row row{item, command, Follows::View, texts.back().c_str()};
    row.after = kHomeCategory;
    return row;
}

// The system blocks as the home's block file lists them, in its order.
std::vector<Row> ConceptRows()
{
    std::vector<Row> rows;
    const std::vector<fixture::SystemBlockSpec> blocks = fixture::FixtureSystemBlocks(fixture::BuildMarketData({}));
    for (size_t n = 0; n < blocks.size(); ++n)
        rows.push_back(BlockRow(blocks[n].name, kFirstConceptBlock + static_cast<UINT>(n)));
    return rows;
}

// The user's blocks as the block list the shard writes into the home names them.
std::vector<Row> UserBlockRows()
{
    std::vector<Row> rows;
    const std::vector<BlockCfgRecord> blocks = fixture::FixtureBlockCfg();
    for (size_t k = 0; k < blocks.size(); ++k)
        rows.push_back(BlockRow(blocks[k].name, kFirstUserBlock + static_cast<UINT>(k)));
    return rows;
}

class BlockMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // The home's block list names the user's blocks whose files the market fixture writes.
        d.beforeLogIn = [](const std::string& home) {
            std::vector<uint8_t> bytes;
            for (const BlockCfgRecord& r : fixture::FixtureBlockCfg()) {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
                bytes.insert(bytes.end(), p, p + sizeof r);
            }
            fixture::WriteBytes(fixture::UserFolderOf(home) + "Block.cfg", bytes);
        };
        ASSERT_TRUE(d.Start("command_drive_blocks", &error)) << error;
    }
    void TearDown() override { d.Stop(); }

    drive::CommandDrive d;
    drive::PopupDrive popup{d};
};

}  // namespace

// The rows of both lists in one login, back to back.
TEST_F(BlockMenuDrive, ConceptAndUserBlocks)
{
    const std::vector<Row> concepts = ConceptRows(), users = UserBlockRows();
    ASSERT_FALSE(concepts.empty());
    ASSERT_FALSE(users.empty());
    // Each row's table holds its block: the home's block.dat (or the rule of its name) and Block.cfg's files.
    auto withLists = [this](std::vector<Row> rows) {
        for (Row& row : rows) row.effect = drive::GridListRow(d, row.item);
        return rows;
    };
    drive::PrintTable("the rows menu's block lists", concepts.size() + users.size(),
                      drive::EffectsOf(withLists(concepts)) + drive::EffectsOf(withLists(users)), {}, kPopupsLeftOut);
    popup.DriveRows(withLists(concepts), kRowsPlace);
    popup.DriveRows(withLists(users), kRowsPlace);
}
