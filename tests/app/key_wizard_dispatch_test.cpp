// The keyboard wizard's choices landing in the dispatcher: typed shortcuts, a stock, a category.
#include <gtest/gtest.h>

#include <cstring>

#include "core/key_wizard.h"
#include "tests/app/recording_frame.h"

using recording::RecordingFrame;

TEST(KeyWizardDispatch, ChoicesOfTheWizardReachTheirViews)
{
    const KeyWizardSources sources;
    const struct {
        int kind;
        const char* text;
        const char* log;
    } cases[] = {
        {KWK_COMMAND, "HQT", "open Grid;Grid view-command 201;"},
        {KWK_COMMAND, "M30", "com 1 stock -1 code 804;"},
        {KWK_COMMAND, ".402", "integrity hint;report 2/0;open His;"},
        {KWK_COMMAND, "ZEXJBZL", "info stock -1;open Txt;Txt reload-stock 0;"},
        {KWK_COMMAND, "NOSUCH", ""},
        {KWK_CATEGORY, "12", "open Grid;Grid 9001 12;"},
    };
    for (const auto& c : cases) {
        RecordingFrame frame;
        ViewDispatcher dispatcher(frame);
        KeyWizardDispatch shell(dispatcher, frame);
        OnKeyWizardResult(sources, shell, c.kind, c.text);
        EXPECT_EQ(frame.Log(), c.log) << c.text;
    }
    // A category with a report view active goes to that view.
    RecordingFrame frame;
    frame.Open("His");
    ViewDispatcher dispatcher(frame);
    KeyWizardDispatch shell(dispatcher, frame);
    shell.ShowCategory(3);
    shell.ShowStock(42);
    EXPECT_EQ(frame.Log(), "His 9001 3;com 2 stock 42 code 0;");
}

TEST(KeyWizardDispatch, AStockChosenInTheWebViewBecomesTheWebStock)
{
    const KeyWizardSources sources;
    RecordingFrame frame;
    frame.Open("WebInfo");
    ViewDispatcher dispatcher(frame);
    KeyWizardDispatch shell(dispatcher, frame);
    const std::string before = frame.Log();
    EXPECT_TRUE(shell.OfferStockToActiveView(0, "000001", 7));
    EXPECT_EQ(frame.Log(), before + "web stock 7;");
    // Another view takes no stock: the wizard opens the chart.
    RecordingFrame grid;
    grid.Open("Grid");
    KeyWizardDispatch gridShell(dispatcher, grid);
    EXPECT_FALSE(gridShell.OfferStockToActiveView(0, "000001", 7));
}

// A stock chosen with a custom layout active goes to the layout's units of one stock; a layout without such
// a unit leaves it to the composite view.
TEST(KeyWizardDispatch, AStockChosenInALayoutIsTheLayoutsStock)
{
    // The stock at index 1: 600000 of Shanghai.
    KeyWizardSources sources;
    sources.stocks.resize(2);
    std::strcpy(sources.stocks[1].code, "600000");
    sources.stocks[1].market = 1;
    for (const bool takes : {true, false}) {
        RecordingFrame frame;
        frame.Open("Com2");
        frame.layoutTakesStock = takes;
        ViewDispatcher dispatcher(frame);
        KeyWizardDispatch shell(dispatcher, frame);
        const std::string before = frame.Log();
        OnKeyWizardResult(sources, shell, KWK_STOCK, "1600000");
        EXPECT_EQ(frame.Log(), before + "layout stock 1;" + (takes ? "" : "com 2 stock 1 code 0;")) << takes;
    }
}
