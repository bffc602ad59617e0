// The assist-area pages and the web view without their windows: a page's address with the account
// filled in, the query of the coloured pages, the command addresses a page obeys, the local message
// page, the form a page fills once its document has loaded, the keys of the web view and the trading
// page's orders. The browser's document is reached through IWebDocument, so the form filling and the
// text-input test run against a fake document too. Windows-free.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace info {

// ----- addresses -----

constexpr size_t kAssistAddressBytes = 200;
// The configured address with its account placeholders filled (fill: the shell's filler). An address
// that no longer fits the page's 200-byte field gives "" (the page stays empty): it is never cut.
std::string ExpandAssistAddress(const std::string& address, const std::function<std::string(const std::string&)>& fill);

// "account+user+level+rights"; a browsing login shows "GUEST" as its user.
std::string AssistCheckText(const std::string& account, const std::string& userName, bool guest, int level, int rights);
// The address of a coloured page: the colours (text, background, line, link, active, visited) and the
// check value in its query; a colour of value 0 goes as 1 ("=0&" becomes "=1&"), the check value last.
std::string AssistQueryAddress(const std::string& address, const uint32_t colors[6], const std::string& checkValue);

// Pages of these kinds watch the addresses they navigate to for commands.
bool AssistKindWatchesAddresses(int kind);
struct AssistCommand {
    enum Kind { kNavigate, kIgnore, kOpenStock, kRegister } kind = kNavigate;
    int market = 0;
    std::string code;  // kOpenStock
    std::string name;  // kRegister: upper-cased
};
// "HTTP://CMD/NEWNAME/<name>", "HTTP://CMD/<market digit><6-character code>", any other "HTTP://CMD/"
// address (ignored) or an address to navigate to; compared without regard to case.
AssistCommand ClassifyAssistAddress(const std::string& address);

// True for an address of the web (http:// or https://, any case): the only addresses from a host or a
// file that are handed to the shell.
bool IsWebAddress(const std::string& address);

// ----- the local message page -----

// "<folder>tmp<page, two digits>.htm".
std::string LocalMessagePath(const std::string& userFolder, int page);
// The page shown in place of a web page (offline, browsing login): GB2312, the style sheet "tmpzex.css"
// of the user's folder, no context menu, the message after a line break in 14-pixel "宋体".
std::string LocalMessagePage(const std::string& userFolder, const std::string& message);
extern const char* const kOfflineAssistText;
extern const char* const kGuestAssistText;

// ----- the document of a browser -----

class IWebDocument {
public:
    enum class Element { kMissing, kTextInput, kListBox, kForm, kButton, kOther };
    virtual ~IWebDocument() = default;
    // The element of that name ("all" collection), by its type.
    virtual Element Find(const std::string& name) = 0;
    virtual void SetValue(const std::string& name, const std::string& value) = 0;
    virtual void Submit(const std::string& formName) = 0;
    // Submits the form that holds the button.
    virtual void SubmitButtonForm(const std::string& buttonName) = 0;
    // The type of the active element; kMissing when none.
    virtual Element ActiveElement() = 0;
};

struct AssistFormField {
    std::string name;  // at most 59 bytes
    std::string value;
    int kind = 0;  // 0 text input, 1 list box, 2 form, 3 button
};
// Fills the page's form in order; stops at the first element missing or of the wrong type, and after a
// form is submitted. Returns the fields handled. A null document fills nothing.
int FillAssistForm(IWebDocument* document, const std::vector<AssistFormField>& fields);
// The values a kind-1 page puts into its first two fields (text inputs only) before it loads.
void SeedAssistForm(std::vector<AssistFormField>& fields, const std::string& userName, const std::string& password);

// True when the document's focused element is a text input (no document: false).
bool FocusIsTextInput(IWebDocument* document);

// ----- the web view's keys -----

enum class WebInput { kRightOrMiddleButton, kChar, kKeyDown, kOther };
enum class WebKeyAction { kDefault, kSwallow, kWizard, kBack, kForward, kSelectAll, kCopy, kPaste, kCut };
constexpr unsigned kBackspaceKey = 8;
// webKeyGuy: [Other] WebKeyGuy; textInput is asked only when it matters.
WebKeyAction WebViewKeyAction(WebInput input, unsigned key, bool ctrl, bool shift, int webKeyGuy, bool wizardOpen,
                              const std::function<bool()>& textInput);
// The characters that open the keyboard wizard: digits, letters, "." and "?".
bool IsWizardChar(unsigned key);

// ----- the trading page -----

const char* FlashIndexRefusal(bool buy);
// The price of an order at a level (0 last, 1-5 bids, 6-10 asks); a price below 0.0001 falls back to
// the last price, a last price below it to the close.
double OrderPrice(int level, double last, double close, const float bids[5], const float asks[5]);
std::string OrderPriceText(double price, int decimals);

}  // namespace info
