/*
 * Builds the host's information texts from small tables and fixed sentences and keeps no state, so
 * equal arguments give equal bytes. A stock's text and its section list cut the length by one
 * shared rule, which is why the character offsets land on the section titles. Category texts are
 * found by building the stock's keys again, and bulletins are computed from their category and
 * title numbers. Unknown keys and file names give an empty string.
 */
#include "tools/quote_host/info_texts.h"

#include <algorithm>

namespace standin_info {

namespace {

const char* const kSectionCaptions[5] = {"公司概况", "财务分析", "股东研究", "经营分析", "分红扩股"};
const size_t kStockTextLengths[10] = {4096, 15000, 3000, 2047, 7000, 10240, 1200, 4097, 5000, 9000};
const char* const kBulletinNames[kBulletinCategories] = {"交易所公告", "上市公司公告", "模拟财经新闻"};
const int kBulletinCounts[kBulletinCategories] = {5, 37, 20};
// Title lists (any kind but 117; 5 reads as 124) but the last, which is one text (117).
const uint16_t kBulletinKinds[kBulletinCategories] = {5, 124, 117};

// Picks the row of kStockTextLengths; an empty code, or one that ends in a non-digit, counts as 0.
int LastDigit(const std::string& code)
{
    return !code.empty() && code.back() >= '0' && code.back() <= '9' ? code.back() - '0' : 0;
}

// The text cut or filled to exactly length bytes without splitting a double-byte character: whole
// sentences, then blanks.
std::string Filled(std::string text, const std::string& sentence, size_t length)
{
    while (text.size() + sentence.size() <= length) text += sentence;
    if (text.size() > length) text.resize(length);
    text.append(length - text.size(), ' ');
    return text;
}

// Cuts a length into five nearly equal parts, rounding down: 2047 bytes start at 0, 409, 818, 1228
// and 1637, and the last part runs 410 bytes to the end.
std::vector<size_t> SectionStarts(size_t length)
{
    std::vector<size_t> starts;
    for (int i = 0; i < 5; ++i) starts.push_back(length * static_cast<size_t>(i) / 5);
    return starts;
}

}  // namespace

// A character that begins before the byte limit counts in full even if its trail lies past it; a
// lead byte at the very end of the text counts as one.
int CharacterCount(const std::string& text, size_t bytes)
{
    int count = 0;
    for (size_t i = 0; i < std::min(bytes, text.size());) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        i += (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) ? 2 : 1;
        ++count;
    }
    return count;
}

std::string StockText(const std::string& code)
{
    const size_t length = kStockTextLengths[LastDigit(code)];
    const std::vector<size_t> starts = SectionStarts(length);
    std::string text;
    for (int i = 0; i < 5; ++i) {
        const size_t end = i + 1 < 5 ? starts[static_cast<size_t>(i) + 1] : length;
        const std::string head = std::string("【") + kSectionCaptions[i] + "】" + code + "\r\n";
        const std::string sentence = std::string(kSectionCaptions[i]) + ":本资料由模拟主站生成。\r\n";
        // Each section takes exactly its share, so the total equals the table's length and
        // StockSections can derive the same starts from text.size().
        text += Filled(head.substr(0, end - starts[static_cast<size_t>(i)]), sentence,
                       end - starts[static_cast<size_t>(i)]);
    }
    return text;
}

std::vector<Section> StockSections(const std::string& code)
{
    const std::string text = StockText(code);
    std::vector<Section> sections;
    for (size_t start : SectionStarts(text.size()))
        sections.push_back({kSectionCaptions[sections.size()], CharacterCount(text, start)});
    return sections;
}

std::vector<Category> StockCategories(const std::string& code)
{
    std::vector<Category> categories;
    for (int i = 0; i < 5; ++i)
        categories.push_back({kSectionCaptions[i], "KEY" + std::to_string(i) + "-" + code, i + 1, (i + 1) * 100});
    return categories;
}

// The code must be the one the key was made for, since it is part of the key. The length follows
// the category's first number: KEY2 has first 3 and gets 900 bytes.
std::string CategoryText(const std::string& code, const std::string& key)
{
    for (const Category& category : StockCategories(code))
        if (category.key == key)
            return Filled("【" + category.caption + "】" + code + "\r\n",
                          category.caption + ":分类资料由模拟主站按分类生成。\r\n",
                          600 + 100 * static_cast<size_t>(category.first));
    return std::string();
}

const char* BulletinCategoryName(int category)
{
    return category >= 0 && category < kBulletinCategories ? kBulletinNames[category] : "";
}

uint16_t BulletinCategoryKind(int category)
{
    return category >= 0 && category < kBulletinCategories ? kBulletinKinds[category] : 0;
}

int BulletinTitleCount(int category)
{
    return category >= 0 && category < kBulletinCategories ? kBulletinCounts[category] : 0;
}

std::string BulletinTitle(int category, int title)
{
    return std::string(BulletinCategoryName(category)) + "第" + std::to_string(title + 1) + "条";
}

std::string BulletinText(int category, int title)
{
    // For numbers from 0 up the length lies between 1000 and 5999 bytes: title 36 of category 1
    // gives 36281 % 5000 = 1281, so 2281 bytes.
    const size_t length = 1000 + static_cast<size_t>((title * 997 + category * 389) % 5000);
    return Filled(BulletinTitle(category, title) + "\r\n", "本公告内容由模拟主站生成,仅供测试使用。", length);
}

std::string HarbourFile(const std::string& name)
{
    if (name == "infoharbor.lst") return "模拟资讯港一|harbor1.txt\r模拟资讯港二|harbor2.txt\r没有文件的一行\r";
    if (name == "harbor1.txt" || name == "harbor2.txt")
        return Filled("资讯港文件 " + name + "\r\n", "资讯港的内容由模拟主站生成。", 1500);
    return std::string();
}

}  // namespace standin_info
