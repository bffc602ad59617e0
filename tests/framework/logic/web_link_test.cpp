// The rule of the addresses that may be opened, over the table of host texts with their hostile forms.
#include <gtest/gtest.h>

#include "framework/logic/web_link.h"
#include "tests/framework/logic/hostile_addresses.h"

namespace {

TEST(WebLink, OnlyWebAddressesAndPlainMailAddressesPass)
{
    for (const HostAddressRow& row : HostAddressRows()) {
        EXPECT_EQ(IsWebLink(row.text.c_str()), row.web) << row.text;
        EXPECT_EQ(IsWebOrMailAddress(row.text.c_str()), row.web || row.mail) << row.text;
    }
    EXPECT_FALSE(IsWebLink(nullptr));
    EXPECT_FALSE(IsWebOrMailAddress(nullptr));
    const std::string longest = "http://notice.example/" + std::string(kWebLinkLimit - 22, 'a');
    EXPECT_TRUE(IsWebLink(longest.c_str()));
    EXPECT_FALSE(IsWebLink((longest + "a").c_str()));
}

}  // namespace
