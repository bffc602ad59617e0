// The company-information view's web pane: made only for a host page with an address and no text, sent
// to each stock when its address holds "xxxxxx", and the room it leaves the text above it.
#include <gtest/gtest.h>

#include <string>

#include "info/logic/txt_view_pane.h"

using namespace info;

TEST(TxtWebPane, MadeOnlyForAnAddressWithoutText)
{
    const struct {
        const char* text;
        const char* address;
        bool create;
        bool perStock;
    } cases[] = {
        {"", "http://127.0.0.1/f10/xxxxxx.html", true, true},
        {"", "http://127.0.0.1/f10/index.html", true, false},
        {"", "", false, false},
        {"模拟通行证有效", "http://127.0.0.1/f10/xxxxxx.html", false, false},
        {"x", "http://127.0.0.1/", false, false},
        {"", "XXXXXX", true, false},  // only the lower-case marker stands for the code
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " | " + c.address);
        const TxtWebPanePlan plan = PlanTxtWebPane(c.text, c.address);
        EXPECT_EQ(plan.create, c.create);
        EXPECT_EQ(plan.perStock, c.perStock);
    }
}

TEST(TxtWebPane, EveryMarkerBecomesTheCode)
{
    const struct {
        const char* address;
        const char* code;
        const char* page;
    } cases[] = {
        {"http://127.0.0.1/f10/xxxxxx.html", "600012", "http://127.0.0.1/f10/600012.html"},
        {"http://h/xxxxxx/xxxxxx.htm?c=xxxxxx", "000010", "http://h/000010/000010.htm?c=000010"},
        {"xxxxxxxxxxxx", "000011", "000011000011"},
        {"http://h/xxxxx.html", "000011", "http://h/xxxxx.html"},  // five x are no marker
        {"http://h/xxxxxxx", "600012", "http://h/600012x"},
        {"http://h/index.html", "600012", "http://h/index.html"},
        {"", "600012", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TxtWebPaneAddress(c.address, c.code), c.page) << c.address;
}

TEST(TxtWebPane, TheTextKeepsTheAreaAboveThePane)
{
    EXPECT_EQ(kTxtWebPaneHeight, 66);
    EXPECT_EQ(TxtHeightAbovePane(500, true), 434);
    EXPECT_EQ(TxtHeightAbovePane(500, false), 500);
    EXPECT_EQ(TxtHeightAbovePane(40, true), 0);
    EXPECT_EQ(TxtHeightAbovePane(0, false), 0);
}
