// The stand-in host's information: text lengths at the piece edges, section offsets that point at their
// titles, category keys that lead to their own texts, bulletin categories and the harbour's files.
#include <gtest/gtest.h>

#include <string>

#include "info/logic/info_files.h"
#include "tools/quote_host/info_texts.h"

using namespace standin_info;

TEST(StandInInfoTexts, LengthsSectionsAndCategories)
{
    EXPECT_EQ(StockText("600000").size(), 4096u);
    EXPECT_EQ(StockText("600001").size(), 15000u);
    EXPECT_EQ(StockText("000003").size(), 2047u);
    EXPECT_EQ(StockText("000005").size(), 10240u);
    EXPECT_EQ(StockText("600000"), StockText("600000"));
    for (const char* code : {"600000", "600001", "000006"}) {
        const std::string text = StockText(code);
        const std::vector<Section> sections = StockSections(code);
        ASSERT_EQ(sections.size(), 5u);
        int previous = -1;
        for (const Section& section : sections) {
            EXPECT_GT(section.charOffset, previous);
            previous = section.charOffset;
            // The byte at that character starts the section's title.
            size_t byte = 0;
            for (int chars = 0; chars < section.charOffset; ++chars)
                byte += static_cast<unsigned char>(text[byte]) >= 0x81 ? 2 : 1;
            EXPECT_EQ(text.compare(byte, 2 + section.caption.size(), "【" + section.caption), 0)
                << code << " " << section.caption;
        }
        for (const Category& category : StockCategories(code)) {
            const std::string own = CategoryText(code, category.key);
            EXPECT_NE(own.find(category.caption), std::string::npos);
            EXPECT_LE(own.size(), 30720u);
        }
        EXPECT_EQ(CategoryText(code, "no such key"), "");
    }
}

TEST(StandInInfoTexts, BulletinsAndHarbour)
{
    EXPECT_EQ(BulletinTitleCount(1), 37);
    EXPECT_EQ(BulletinTitleCount(kBulletinCategories), 0);
    EXPECT_NE(BulletinTitle(1, 36), BulletinTitle(1, 35));
    EXPECT_EQ(BulletinText(1, 36).rfind(BulletinTitle(1, 36), 0), 0u);
    // Title lists but the last category, which is one text.
    EXPECT_NE(BulletinCategoryKind(1), 117);
    EXPECT_EQ(BulletinCategoryKind(kBulletinCategories - 1), 117);
    const std::string list = HarbourFile("infoharbor.lst");
    EXPECT_EQ(list.rfind("模拟资讯港一|harbor1.txt\r", 0), 0u);
    EXPECT_FALSE(HarbourFile("harbor1.txt").empty());
    EXPECT_TRUE(HarbourFile("missing.txt").empty());
}
