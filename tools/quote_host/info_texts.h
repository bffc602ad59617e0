// The stand-in host's information: company-information texts of varied length with their section titles
// and categories, the bulletin categories with their titles and texts, and the information harbour's list
// and files. The same for the same request on every run; tests compare with them. Windows-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin_info {

// The text of a stock, by the code's last digit: 4,096 bytes (0), 15,000 (1), 3,000 (2), 2,047 (3),
// 7,000 (4), 10,240 (5), 1,200 (6), 4,097 (7), 5,000 (8), 9,000 (9). Five sections, each opening with
// its title in 【】.
std::string StockText(const std::string& code);

struct Section {
    std::string caption;
    int charOffset = 0;  // characters (a double-byte character counts once) from the text's start
};
std::vector<Section> StockSections(const std::string& code);

// The categories of the category service: caption, key, and the two numbers sent back with the key.
struct Category {
    std::string caption;
    std::string key;
    int first = 0;
    int second = 0;
};
std::vector<Category> StockCategories(const std::string& code);
// The text of a category, found by its key ("" for a key no category has).
std::string CategoryText(const std::string& code, const std::string& key);

// Bulletin categories: names, kinds and how many titles each has (one has 37). The login's category
// list offers them all with the host's bulletins switch.
constexpr int kBulletinCategories = 3;
const char* BulletinCategoryName(int category);
uint16_t BulletinCategoryKind(int category);
int BulletinTitleCount(int category);
std::string BulletinTitle(int category, int title);
std::string BulletinText(int category, int title);

// The information harbour: "infoharbor.lst" as "title|file" lines, and its files.
std::string HarbourFile(const std::string& name);

// Characters of a GBK text (a lead byte 0x81-0xFE and its trail count once).
int CharacterCount(const std::string& text, size_t bytes);

}  // namespace standin_info
