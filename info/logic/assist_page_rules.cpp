/*
 * Decides how assist pages are addressed, filled in and operated, and which price an order starts
 * from. The functions keep no state between calls: page access goes through IWebDocument, while
 * placeholder filling and the focus test come in as callbacks. Addresses are built on the way out
 * by the expand and query functions and sorted on the way in by ClassifyAssistAddress.
 * SeedAssistForm prepares the field list that FillAssistForm then plays into the page in order.
 */
#include "info/logic/assist_page_rules.h"

#include <cctype>
#include <cstdio>

namespace info {

const char* const kOfflineAssistText = "脱机状态无此功能,请退出系统,然后连接主站进入.";
const char* const kGuestAssistText = "浏览用户没有信息";

namespace {

constexpr char kCommandPrefix[] = "HTTP://CMD/";
constexpr char kRegisterPrefix[] = "HTTP://CMD/NEWNAME/";

// Changes only a to z, so the bytes of Chinese text pass through whatever the locale is.
std::string UpperAddress(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

// Without a fill callback the address is used unchanged. A result of kAssistAddressBytes or more
// becomes empty instead of being cut, so no partial address is returned.
std::string ExpandAssistAddress(const std::string& address, const std::function<std::string(const std::string&)>& fill)
{
    std::string expanded = fill ? fill(address) : address;
    if (expanded.size() >= kAssistAddressBytes) return std::string();
    return expanded;
}

// A guest's own name is left out: account A1 with level 2 and rights 7 gives "A1+GUEST+2+7".
std::string AssistCheckText(const std::string& account, const std::string& userName, bool guest, int level, int rights)
{
    return account + "+" + (guest ? std::string("GUEST") : userName) + "+" + std::to_string(level) + "+" +
           std::to_string(rights);
}

std::string AssistQueryAddress(const std::string& address, const uint32_t colors[6], const std::string& checkValue)
{
    static const char* const kNames[6] = {"fcolor", "bcolor", "linecolor", "linkcolor", "activecolor", "visitedcolor"};
    std::string query = address;
    for (int i = 0; i < 6; ++i)
        query += std::string(i == 0 ? "?" : "&") + kNames[i] + "=" + std::to_string(static_cast<long>(colors[i]));
    // Must come before the replacement loop: its "&" lets the last colour match "=0&" as well.
    query += "&crc=";
    // A colour of 0 is sent as 1, so "?fcolor=0&bcolor=255" becomes "?fcolor=1&bcolor=255". Values
    // such as 10 do not match, and the check value is appended afterwards so that it stays
    // unchanged.
    for (size_t at = query.find("=0&"); at != std::string::npos; at = query.find("=0&", at + 1)) query[at + 1] = '1';
    return query + checkValue;
}

bool AssistKindWatchesAddresses(int kind) { return kind == 3 || kind == 8; }

// An address outside the command prefix returns the default command. Inside it, whatever is
// neither a registration nor a stock is marked kIgnore. Matching works on the upper-cased text, so
// the returned name and code are in upper case too.
AssistCommand ClassifyAssistAddress(const std::string& address)
{
    AssistCommand command;
    const std::string upper = UpperAddress(address);
    if (!StartsWith(upper, kCommandPrefix)) return command;
    // Tested before the general case because this prefix begins with the command prefix and would
    // otherwise end up as kIgnore.
    if (StartsWith(upper, kRegisterPrefix)) {
        command.kind = AssistCommand::kRegister;
        command.name = upper.substr(sizeof kRegisterPrefix - 1);
        return command;
    }
    const std::string rest = upper.substr(sizeof kCommandPrefix - 1);
    command.kind = AssistCommand::kIgnore;
    if (rest.size() == 7 && std::isdigit(static_cast<unsigned char>(rest[0]))) {
        command.kind = AssistCommand::kOpenStock;
        command.market = rest[0] - '0';
        command.code = rest.substr(1);
    }
    return command;
}

bool IsWebAddress(const std::string& address)
{
    const std::string upper = UpperAddress(address.substr(0, 8));
    return StartsWith(upper, "HTTP://") || StartsWith(upper, "HTTPS://");
}

// The folder must end with its separator, since the name is simply appended; page 3 gives
// "tmp03.htm".
std::string LocalMessagePath(const std::string& userFolder, int page)
{
    char name[16];
    std::snprintf(name, sizeof name, "tmp%02d.htm", page);
    return userFolder + name;
}

// The page declares gb2312, so the message has to be in that encoding for its Chinese text to
// display correctly.
std::string LocalMessagePage(const std::string& userFolder, const std::string& message)
{
    return "<html><head>\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
           "<link rel=\"stylesheet\" href=\"" +
           userFolder +
           "tmpzex.css\" type=\"text/css\">\r\n"
           "<script language=\"javascript\">document.oncontextmenu=function(){return false;}</script>\r\n"
           "</head><body>\r\n"
           "<br><font face=\"宋体\" style=\"font-size:14px;line-height:20px\">" +
           message + "</font>\r\n</body></html>\r\n";
}

// Works through the fields in order and returns how many were handled. A missing element or one of
// the wrong type stops the run, so later fields, including a submit, are not reached with a
// half-filled form.
int FillAssistForm(IWebDocument* document, const std::vector<AssistFormField>& fields)
{
    if (!document) return 0;
    int handled = 0;
    for (const AssistFormField& field : fields) {
        const IWebDocument::Element element = document->Find(field.name);
        if (element == IWebDocument::Element::kMissing) break;
        if (field.kind == 0 || field.kind == 1) {
            const IWebDocument::Element wanted =
                field.kind == 0 ? IWebDocument::Element::kTextInput : IWebDocument::Element::kListBox;
            if (element != wanted) break;
            document->SetValue(field.name, field.value);
            ++handled;
        } else if (field.kind == 2) {
            document->Submit(field.name);
            ++handled;
            // Submitting ends the run and later fields are ignored, whereas kind 3 carries on with
            // the next field.
            break;
        } else if (field.kind == 3) {
            document->SubmitButtonForm(field.name);
            ++handled;
        } else {
            ++handled;
        }
    }
    return handled;
}

// Position decides the meaning: the first field takes the user name and the second the password,
// each only if it is a text field (kind 0).
void SeedAssistForm(std::vector<AssistFormField>& fields, const std::string& userName, const std::string& password)
{
    if (fields.size() > 0 && fields[0].kind == 0) fields[0].value = userName;
    if (fields.size() > 1 && fields[1].kind == 0) fields[1].value = password;
}

bool FocusIsTextInput(IWebDocument* document)
{
    return document && document->ActiveElement() == IWebDocument::Element::kTextInput;
}

bool IsWizardChar(unsigned key)
{
    return (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || key == '.' ||
           key == '?';
}

// Maps one input event to an action without carrying it out. The focus callback is asked only when
// the key could start the wizard or is Backspace; without a callback the focus counts as outside a
// text field.
WebKeyAction WebViewKeyAction(WebInput input, unsigned key, bool ctrl, bool shift, int webKeyGuy, bool wizardOpen,
                              const std::function<bool()>& textInput)
{
    auto inText = [&] { return textInput && textInput(); };
    switch (input) {
    case WebInput::kRightOrMiddleButton: return WebKeyAction::kSwallow;
    case WebInput::kChar:
        if (webKeyGuy != 2 && IsWizardChar(key) && !wizardOpen && !inText()) return WebKeyAction::kWizard;
        return WebKeyAction::kDefault;
    case WebInput::kKeyDown:
        // Inside a text field Backspace falls through to the default action, so it still deletes
        // characters instead of leaving the page.
        if (key == kBackspaceKey && !inText()) return shift ? WebKeyAction::kForward : WebKeyAction::kBack;
        if (ctrl) {
            switch (key) {
            case 'A': return WebKeyAction::kSelectAll;
            case 'C': return WebKeyAction::kCopy;
            case 'V': return WebKeyAction::kPaste;
            case 'X': return WebKeyAction::kCut;
            default: break;
            }
        }
        return WebKeyAction::kDefault;
    case WebInput::kOther: break;
    }
    return WebKeyAction::kDefault;
}

const char* FlashIndexRefusal(bool buy) { return buy ? "指数不能闪电买入" : "指数不能闪电卖出"; }

// Levels 1 to 5 read bids[0] to bids[4], 6 to 10 read asks[0] to asks[4], and other levels use the
// last price. Prices below 0.0001 count as absent: level 7 with asks[1] = 0, last = 0 and close =
// 10.5 gives 10.5.
double OrderPrice(int level, double last, double close, const float bids[5], const float asks[5])
{
    constexpr double kTiny = 0.0001;
    const double lastOrClose = last < kTiny ? close : last;
    double price = lastOrClose;
    if (level >= 1 && level <= 5)
        price = bids[level - 1];
    else if (level >= 6 && level <= 10)
        price = asks[level - 6];
    return price < kTiny ? lastOrClose : price;
}

std::string OrderPriceText(double price, int decimals)
{
    char text[48];
    // Any decimals value other than 3 gives two places, so 10.5 becomes "10.50".
    std::snprintf(text, sizeof text, decimals == 3 ? "%.3f" : "%.2f", price);
    return text;
}

}  // namespace info
