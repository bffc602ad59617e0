// The uninstaller's walk over a key tree: everything below goes first, and a key that cannot be deleted
// is stepped over once instead of being tried for ever.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "uninstall/logic/uninstall_key_tree.h"

namespace {

// Keys as paths in a sorted set; "stuck" keys refuse to be deleted, "unreadable" ones are listed with no
// name. Every call is counted, so a walk that repeats itself shows.
class FakeKeys : public IUninstallKeys {
public:
    std::set<std::string> keys, stuck, unreadable;
    int calls = 0;

    bool Exists(const std::string& path) override
    {
        ++calls;
        return keys.count(path) != 0;
    }
    bool SubKey(const std::string& path, unsigned index, std::string* name) override
    {
        ++calls;
        const std::string prefix = path + "\\";
        unsigned seen = 0;
        for (const std::string& key : keys) {
            if (key.compare(0, prefix.size(), prefix) != 0 || key.find('\\', prefix.size()) != std::string::npos)
                continue;
            if (seen++ == index) {
                *name = unreadable.count(key) ? std::string() : key.substr(prefix.size());
                return true;
            }
        }
        return false;
    }
    bool Delete(const std::string& path) override
    {
        ++calls;
        for (const std::string& key : keys)
            if (key.compare(0, path.size() + 1, path + "\\") == 0)
                return false;  // the system deletes a key without sub-keys only
        if (stuck.count(path)) return false;
        return keys.erase(path) != 0;
    }
};

TEST(UninstallKeyTree, DeletesEveryLevelBelowAndTheKey)
{
    FakeKeys fake;
    fake.keys = {"S",          "S\\V",    "S\\V\\a",          "S\\V\\a\\1",
                 "S\\V\\a\\2", "S\\V\\b", "S\\V\\c\\d\\e\\f", "S\\V\\c\\d\\e",
                 "S\\V\\c\\d", "S\\V\\c", "S\\Other"};
    DeleteUninstallKeyTree(fake, "S\\V");
    EXPECT_EQ(fake.keys, (std::set<std::string>{"S", "S\\Other"}));
    DeleteUninstallKeyTree(fake, "S\\Missing");
    EXPECT_EQ(fake.keys, (std::set<std::string>{"S", "S\\Other"}));
}

TEST(UninstallKeyTree, KeysThatStayAreSteppedOverOnce)
{
    struct Case {
        const char* name;
        std::set<std::string> stuck, unreadable;
        std::set<std::string> left;
    } const cases[] = {
        {"a stuck leaf keeps its parents", {"S\\V\\a\\1"}, {}, {"S", "S\\V", "S\\V\\a", "S\\V\\a\\1"}},
        {"a stuck middle key loses its children", {"S\\V\\a"}, {}, {"S", "S\\V", "S\\V\\a"}},
        {"the first of several", {"S\\V\\a", "S\\V\\b"}, {}, {"S", "S\\V", "S\\V\\a", "S\\V\\b"}},
        {"an unreadable name", {}, {"S\\V\\b"}, {"S", "S\\V", "S\\V\\b"}},
        {"the key itself", {"S\\V"}, {}, {"S", "S\\V"}},
    };
    for (const Case& c : cases) {
        FakeKeys fake;
        fake.keys = {"S", "S\\V", "S\\V\\a", "S\\V\\a\\1", "S\\V\\a\\2", "S\\V\\b", "S\\V\\c"};
        fake.stuck = c.stuck;
        fake.unreadable = c.unreadable;
        DeleteUninstallKeyTree(fake, "S\\V");
        EXPECT_EQ(fake.keys, c.left) << c.name;
        EXPECT_LT(fake.calls, 60) << c.name;  // each key is looked at a bounded number of times
    }
}

}  // namespace
