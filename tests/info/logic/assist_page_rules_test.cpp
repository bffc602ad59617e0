// The assist pages' addresses, queries and command addresses, the local message page, the form filling
// and the web view's keys over a fake document, and the trading page's order prices.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "info/logic/assist_page_rules.h"

using namespace info;

namespace {

// A document of named elements that records what is done to them.
class FakeDocument : public IWebDocument {
public:
    // Maps a name to the kind of element a page would have there. A name left out counts as
    // missing, so a case describes a page by listing only what exists.
    std::map<std::string, Element> elements;
    Element active = Element::kMissing;
    // Keeps the calls in order, so a case can check both what was done and where the filling
    // stopped.
    std::vector<std::string> log;

    Element Find(const std::string& name) override
    {
        const auto found = elements.find(name);
        return found == elements.end() ? Element::kMissing : found->second;
    }
    // Logs without looking the name up or checking its kind. Any write the filler makes to a wrong
    // or absent element would therefore appear in the log.
    void SetValue(const std::string& name, const std::string& value) override { log.push_back(name + "=" + value); }
    void Submit(const std::string& formName) override { log.push_back("submit " + formName); }
    void SubmitButtonForm(const std::string& buttonName) override { log.push_back("button " + buttonName); }
    Element ActiveElement() override { return active; }
};

// The shell's filler as the frame gives it: a digest of 32 characters stands for the password.
const std::string kDigest(32, 'D');
// Each loop searches again from the start after a replacement. It ends because neither the digest
// nor "li" contains a token. A password token of 12 characters grows by 20, while the user name
// token, also 12 long, shrinks by 10; the length cases below rest on these differences.
std::string FillForTest(const std::string& address)
{
    std::string out = address;
    for (const char* token : {"zex_md5password", "zex_password"})
        for (size_t at = out.find(token); at != std::string::npos; at = out.find(token))
            out.replace(at, std::string(token).size(), kDigest);
    for (size_t at = out.find("zex_username"); at != std::string::npos; at = out.find("zex_username"))
        out.replace(at, 12, "li");
    return out;
}

}  // namespace

TEST(AssistAddressTest, PlaceholdersAndTheFieldLimit)
{
    struct Case {
        std::string address;
        std::string expected;
    };
    const Case cases[] = {
        {"http://a/?u=zex_username&p=zex_password", "http://a/?u=li&p=" + kDigest},
        {"http://a/?p=zex_md5password&q=zex_password", "http://a/?p=" + kDigest + "&q=" + kDigest},
        {"http://a/plain", "http://a/plain"},
        {"http://a/" + std::string(190, 'x'), "http://a/" + std::string(190, 'x')},
        {"http://a/" + std::string(191, 'x'), ""},  // 200 bytes do not fit
        {"http://a/" + std::string(180, 'x') + "zex_username", "http://a/" + std::string(180, 'x') + "li"},
        {"http://a/" + std::string(160, 'x') + "zex_password", ""},  // grows past the field
        {"http://a/" + std::string(158, 'x') + "zex_password", "http://a/" + std::string(158, 'x') + kDigest},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandAssistAddress(c.address, FillForTest), c.expected) << c.address;
}

TEST(AssistAddressTest, QueryColoursAndCheckValue)
{
    // The six colours go out in array order as decimal numbers: 0x102030 is 16 * 65536 + 32 * 256
    // + 48 = 1056816. A colour of 0 appears as 1, since its "=0&" is rewritten like that of the
    // address.
    const uint32_t colors[6] = {0, 0x102030, 5, 0, 7, 0};
    EXPECT_EQ(AssistQueryAddress("http://p.example/a.asp", colors, "0"),
              "http://p.example/a.asp?fcolor=1&bcolor=1056816&linecolor=5&linkcolor=1&activecolor=7&visitedcolor=1"
              "&crc=0");
    // "=0&" of the configured address is sent as "=1&" too; the check value is never changed.
    const uint32_t black[6] = {};
    // The check value "=0&" holds the very text that is rewritten elsewhere, so its unchanged
    // arrival proves that the rewriting leaves it out.
    EXPECT_EQ(AssistQueryAddress("http://p/?x=0&", black, "=0&"),
              "http://p/?x=1&?fcolor=1&bcolor=1&linecolor=1&linkcolor=1&activecolor=1&visitedcolor=1&crc==0&");
    // The parts are joined with plus signs. The true flag puts GUEST in place of the user name,
    // and an empty first part still keeps its plus sign.
    EXPECT_EQ(AssistCheckText("acc", "li", false, 3, 1), "acc+li+3+1");
    EXPECT_EQ(AssistCheckText("", "li", true, 1, 0), "+GUEST+1+0");
}

TEST(AssistAddressTest, CommandAddresses)
{
    struct Case {
        const char* address;
        AssistCommand::Kind kind;
        int market;
        const char* text;  // the code or the name
    };
    // After the host come exactly seven digits: one for the market, then six for the code, so
    // 1600000 is market 1 and 600000. Five or eight digits or a leading letter are ignored rather
    // than navigated to, because the cmd host is not a real page. The host is matched without
    // regard to case, and the same digits under another host are an ordinary navigation. A new
    // name comes back in capitals.
    const Case cases[] = {
        {"http://cmd/1600000", AssistCommand::kOpenStock, 1, "600000"},
        {"HTTP://CMD/0000001", AssistCommand::kOpenStock, 0, "000001"},
        {"http://cmd/16000", AssistCommand::kIgnore, 0, ""},
        {"http://cmd/16000000", AssistCommand::kIgnore, 0, ""},
        {"http://cmd/x600000", AssistCommand::kIgnore, 0, ""},
        {"http://cmd/newname/zhang3", AssistCommand::kRegister, 0, "ZHANG3"},
        {"http://www.example.com/1600000", AssistCommand::kNavigate, 0, ""},
        {"about:blank", AssistCommand::kNavigate, 0, ""},
    };
    for (const Case& c : cases) {
        const AssistCommand command = ClassifyAssistAddress(c.address);
        EXPECT_EQ(command.kind, c.kind) << c.address;
        EXPECT_EQ(command.market, c.market) << c.address;
        // Only a registration carries its text in the name. For the ignored and navigating cases
        // this checks that the code stays empty.
        EXPECT_EQ(command.kind == AssistCommand::kRegister ? command.name : command.code, c.text) << c.address;
    }
    EXPECT_TRUE(AssistKindWatchesAddresses(3));
    EXPECT_TRUE(AssistKindWatchesAddresses(8));
    EXPECT_FALSE(AssistKindWatchesAddresses(0));
    EXPECT_FALSE(AssistKindWatchesAddresses(1));
}

TEST(AssistAddressTest, OnlyWebAddressesReachTheShell)
{
    EXPECT_TRUE(IsWebAddress("http://a.example/"));
    EXPECT_TRUE(IsWebAddress("HTTPS://a.example/"));
    EXPECT_FALSE(IsWebAddress("file:///C:/x.htm"));
    EXPECT_FALSE(IsWebAddress("C:\\windows\\system32\\calc.exe"));
    EXPECT_FALSE(IsWebAddress("javascript:alert(1)"));
    // The scheme needs both slashes; a prefix cut short is refused like a path or a script
    // address.
    EXPECT_FALSE(IsWebAddress("http:/"));
    EXPECT_FALSE(IsWebAddress(""));
}

TEST(AssistPageTest, LocalMessagePage)
{
    // The number is padded to two digits, and the folder is expected to end in a backslash
    // already.
    EXPECT_EQ(LocalMessagePath("C:\\zexw\\T0002\\", 3), "C:\\zexw\\T0002\\tmp03.htm");
    const std::string page = LocalMessagePage("C:\\u\\", kOfflineAssistText);
    EXPECT_NE(page.find("charset=gb2312"), std::string::npos);
    EXPECT_NE(page.find("C:\\u\\tmpzex.css"), std::string::npos);
    EXPECT_NE(page.find("oncontextmenu"), std::string::npos);
    EXPECT_NE(page.find("font-size:14px;line-height:20px"), std::string::npos);
    EXPECT_NE(page.find(std::string("<br>") + "<font face=\"宋体\""), std::string::npos);
    const size_t message = page.find(kOfflineAssistText);
    ASSERT_NE(message, std::string::npos);
    // "</font>" is 7 characters long, so a distance of 9 leaves exactly two bytes between it and
    // "</body>".
    EXPECT_EQ(page.find("</body>"), page.find("</font>") + 9);
}

TEST(AssistFormTest, FillingStopsAtTheFirstMissingElement)
{
    // The last number is the kind of field: 0 a text input, 1 a list box, 2 a form to submit and 3
    // a button.
    std::vector<AssistFormField> fields = {
        {"user", "", 0}, {"pass", "", 0}, {"kind", "2", 1}, {"gone", "x", 0}, {"login", "", 3}};
    SeedAssistForm(fields, "li", "secret");
    EXPECT_EQ(fields[0].value, "li");
    EXPECT_EQ(fields[1].value, "secret");

    struct Case {
        std::map<std::string, IWebDocument::Element> elements;
        int handled;
        std::vector<std::string> log;
    };
    using E = IWebDocument::Element;
    // In the first case "gone" is absent, so "login" is never pressed although the page has it,
    // and the count is 3. In the second "pass" exists but as a list box, and a wrong kind stops
    // the filling just as a missing element does.
    const Case cases[] = {
        {{{"user", E::kTextInput}, {"pass", E::kTextInput}, {"kind", E::kListBox}, {"login", E::kButton}},
         3,
         {"user=li", "pass=secret", "kind=2"}},
        {{{"user", E::kTextInput}, {"pass", E::kListBox}}, 1, {"user=li"}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        FakeDocument document;
        document.elements = c.elements;
        EXPECT_EQ(FillAssistForm(&document, fields), c.handled);
        EXPECT_EQ(document.log, c.log);
    }
    // A form is submitted and ends the filling; a button submits its form and the filling goes on.
    FakeDocument document;
    document.elements = {{"user", E::kTextInput}, {"login", E::kButton}, {"f", E::kForm}, {"after", E::kTextInput}};
    const std::vector<AssistFormField> submit = {{"user", "li", 0}, {"login", "", 3}, {"f", "", 2}, {"after", "no", 0}};
    // The count includes the button and the submitted form, but not "after", which is never
    // reached.
    EXPECT_EQ(FillAssistForm(&document, submit), 3);
    EXPECT_EQ(document.log, (std::vector<std::string>{"user=li", "button login", "submit f"}));
    EXPECT_EQ(FillAssistForm(nullptr, submit), 0);

    // Only text inputs are seeded.
    std::vector<AssistFormField> lists = {{"a", "", 1}, {"b", "", 0}};
    // Seeding goes by position: the first field may take the user name and the second the
    // password. "b" is the first text input here but stands second, so it gets "secret" and not
    // "li".
    SeedAssistForm(lists, "li", "secret");
    EXPECT_EQ(lists[0].value, "");
    EXPECT_EQ(lists[1].value, "secret");
}

TEST(WebViewKeysTest, TextInputsAndWebKeyGuy)
{
    FakeDocument document;
    // Captures the document by reference and reads its active element when called, so each case
    // must set that element before asking for the action.
    auto focus = [&] { return FocusIsTextInput(&document); };
    using A = WebKeyAction;
    struct Case {
        WebInput input;
        unsigned key;
        bool ctrl, shift;
        int guy;
        bool wizardOpen;
        IWebDocument::Element active;
        A expected;
    };
    using E = IWebDocument::Element;
    // The focus and WebKeyGuy matter to typed characters, but Ctrl+A still selects all inside a
    // text input with WebKeyGuy at 2. Backspace is left to the page while a text input has the
    // focus, where it must delete a character instead of going back. Only letters and digits are
    // shown opening the wizard; "!" does not.
    const Case cases[] = {
        {WebInput::kChar, 'a', false, false, 0, false, E::kOther, A::kWizard},
        {WebInput::kChar, '6', false, false, 0, false, E::kMissing, A::kWizard},
        {WebInput::kChar, 'a', false, false, 0, false, E::kTextInput, A::kDefault},  // typed into the page
        {WebInput::kChar, 'a', false, false, 2, false, E::kOther, A::kDefault},      // WebKeyGuy 2: always
        {WebInput::kChar, 'a', false, false, 0, true, E::kOther, A::kDefault},
        {WebInput::kChar, '!', false, false, 0, false, E::kOther, A::kDefault},
        {WebInput::kKeyDown, kBackspaceKey, false, false, 0, false, E::kOther, A::kBack},
        {WebInput::kKeyDown, kBackspaceKey, false, true, 0, false, E::kOther, A::kForward},
        {WebInput::kKeyDown, kBackspaceKey, false, false, 0, false, E::kTextInput, A::kDefault},
        {WebInput::kKeyDown, 'A', true, false, 2, false, E::kTextInput, A::kSelectAll},
        {WebInput::kKeyDown, 'C', true, false, 0, false, E::kOther, A::kCopy},
        {WebInput::kKeyDown, 'V', true, false, 0, false, E::kOther, A::kPaste},
        {WebInput::kKeyDown, 'X', true, false, 0, false, E::kOther, A::kCut},
        {WebInput::kKeyDown, 'B', true, false, 0, false, E::kOther, A::kDefault},
        {WebInput::kRightOrMiddleButton, 0, false, false, 0, false, E::kOther, A::kSwallow},
        {WebInput::kOther, 0, false, false, 0, false, E::kOther, A::kDefault},
    };
    for (const Case& c : cases) {
        document.active = c.active;
        EXPECT_EQ(WebViewKeyAction(c.input, c.key, c.ctrl, c.shift, c.guy, c.wizardOpen, focus), c.expected)
            << static_cast<int>(c.input) << " " << c.key;
    }
    // No document (the fallback pane): no text input has the focus.
    EXPECT_FALSE(FocusIsTextInput(nullptr));
    EXPECT_EQ(WebViewKeyAction(WebInput::kChar, 'z', false, false, 0, false, [] { return FocusIsTextInput(nullptr); }),
              A::kWizard);
}

TEST(TradingPageTest, RefusalsAndPrices)
{
    EXPECT_STREQ(FlashIndexRefusal(true), "指数不能闪电买入");
    EXPECT_STREQ(FlashIndexRefusal(false), "指数不能闪电卖出");
    const float bids[5] = {10.1f, 10.0f, 0, 9.9f, 9.8f};
    const float asks[5] = {10.2f, 10.3f, 10.4f, 10.5f, 0};
    struct Case {
        int level;
        double last;
        double expected;
    };
    // Level 0 is the last price, 1 to 5 pick a bid and 6 to 10 an ask, so 6 gives asks[0]. Levels
    // 3 and 10 meet a zero in the book and fall back to the last price, as does 11, which is
    // outside it. When the last price is 0 too, 9.5 is used. The expected 10.1f and 10.2f keep
    // their float suffix because the widened float differs from the double 10.1 by more than the
    // comparison allows.
    const Case cases[] = {{0, 10.15, 10.15},  {1, 10.15, 10.1f},  {3, 10.15, 10.15}, {6, 10.15, 10.2f},
                          {10, 10.15, 10.15}, {11, 10.15, 10.15}, {0, 0, 9.5},       {3, 0, 9.5}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(OrderPrice(c.level, c.last, 9.5, bids, asks), c.expected) << c.level;
    EXPECT_EQ(OrderPriceText(10.125, 3), "10.125");
    EXPECT_EQ(OrderPriceText(10.1, 2), "10.10");
}
