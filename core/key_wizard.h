// The keyboard wizard's matcher: typed text in, an ordered list of result ids out, over the stocks,
// former names, extended-market stocks, command shortcuts, custom pages, indicators, chart types,
// K-line styles, blocks, regions and industries. Everything it searches is handed in as a
// KeyWizardSources value (built once from the market data by BuildKeyWizardSources), so the matcher
// itself needs no window and no process-wide state.
//
// Result ids by range:
//   0-9999        stock index (markets 0 and 1)
//   10000 + k     former name k
//   20000 + r     command-shortcut row r
//   20001 + R + j custom page j (R = kKeyWizardCommandCount)
//   30000 + j     formula indicator j
//   39000 + j     K-line style j
//   40000, 40001  the self-selected block "ZXG", the condition block "TJG"
//   40002 + k     user block k
//   40102 + k     region k,  40202 + k industry k
//   40302 + k     system block k,  40402 + k block k of the second block table
//   50000 + j     special chart type j
//   55000 + k     extended-market stock k (stock index 10000 + k)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kKeyWizardCapacity = 6000;
constexpr int kKeyWizardExtStockBase = 10000;  // stock index of extended stock 0

enum KeyWizardIdBase : int32_t {
    KWID_FORMER_NAME = 10000,
    KWID_COMMAND = 20000,
    KWID_INDICATOR = 30000,
    KWID_KLINE_STYLE = 39000,
    KWID_SELF_BLOCK = 40000,
    KWID_CONDITION_BLOCK = 40001,
    KWID_USER_BLOCK = 40002,
    KWID_REGION = 40102,
    KWID_INDUSTRY = 40202,
    KWID_SYSTEM_BLOCK = 40302,
    KWID_EXTRA_BLOCK = 40402,
    KWID_CHART_TYPE = 50000,
    KWID_EXT_STOCK = 55000,
};

// Kinds of a wizard row, as the caller receives the choice.
enum KeyWizardKind : int32_t {
    KWK_NONE = -1,
    KWK_STOCK = 0,
    KWK_INDICATOR = 1,
    KWK_COMMAND = 2,
    KWK_CATEGORY = 3,
    KWK_CHART_TYPE = 4,
    KWK_KLINE_STYLE = 5,
    KWK_EXT_STOCK = 20,  // 20 + extended market number
};

#pragma pack(push, 1)
// One row of the command-shortcut table.
struct KEYWIZARDCOMMAND {
    char display[40];  // the key padded to 8 characters, then the description
    char key[8];
    int32_t viewKind;  // arguments of the main frame's ShowViewByType
    int32_t value;
};

// A layout pad (custom page): the custom-page table of the wizard and the pad list of the layouts.
struct LAYOUTPADRECORD {
    uint8_t head[16];
    char name[80];     // +16
    char key[8];       // +96 shortcut key
    int32_t viewKind;  // +104
    int32_t value;     // +108
    int32_t number;    // +112 pad number 1..99
    uint8_t rest[4];
};
#pragma pack(pop)
static_assert(sizeof(KEYWIZARDCOMMAND) == 56, "command rows are 56 bytes");
static_assert(sizeof(LAYOUTPADRECORD) == 120, "layout pads are 120 bytes");

constexpr int kKeyWizardCommandCount = 229;
// The 229 rows, then one row with an empty key that ends the table.
const KEYWIZARDCOMMAND* GetKeyWizardCommands();
// Row of the key, or -1.
int FindKeyWizardCommand(const char* key);

struct KeyWizardNamed {
    const char* name;
    const char* text;
};
constexpr int kKLineStyleCount = 6;
extern const KeyWizardNamed kKLineStyles[kKLineStyleCount];
constexpr int kSpecialChartCount = 8;
extern const KeyWizardNamed kSpecialCharts[kSpecialChartCount];

// Everything the matcher searches. Text fields are GBK; initials are upper case.
struct KeyWizardStock {
    char code[9];
    char initials[9];
    char name[17];
    uint8_t market;
};
struct KeyWizardFormerName {
    int stockIndex;  // the stock that carries this former name today
    std::string name;
    std::string initials;
};
struct KeyWizardExtStock {
    int market;
    std::string code;
    std::string initials;      // the record's stored initials
    std::string nameInitials;  // pinyin initials of its name
    std::string name;
};
struct KeyWizardIndicator {
    std::string name;
    std::string description;
    std::string initials;  // pinyin initials of the name, at most 5
    bool hidden = false;
};
struct KeyWizardBlock {
    std::string name;
    std::string initials;  // what typed letters are matched against
};

struct KeyWizardSources {
    std::vector<KeyWizardStock> stocks;            // by stock index
    std::vector<KeyWizardFormerName> formerNames;  // by former-name entry
    std::vector<KeyWizardExtStock> extStocks;      // by extended stock number k
    bool extMarketsOn = false;
    std::vector<LAYOUTPADRECORD> customPages;
    int startupPage = -1;                        // the custom page that opens at start-up
    std::vector<KeyWizardIndicator> indicators;  // formula indicators of kind 0, by number
    std::vector<KeyWizardIndicator> chartTypes;  // the special chart types (default: kSpecialCharts)
    int oftenUsedIndicators = 22;                // user.ini [Other] nOftenUseZb
    std::vector<KeyWizardBlock> userBlocks;      // initials: the short name
    std::vector<KeyWizardBlock> extraBlocks;     // initials: the stored short name
    std::vector<KeyWizardBlock> systemBlocks;    // initials: pinyin initials of the name
    std::vector<KeyWizardBlock> regions;         // initials: the stored ones ("HLJ")
    std::vector<KeyWizardBlock> industries;
    std::vector<std::string> newsSources;  // names of news sources 1.. (index 0 is source 1)

    KeyWizardSources();
};

// The fuzzy comparison of typed letters with stored initials over the typed length (at most maxLength
// characters): '?' on either side matches anything; Z and C match each other, N and L too; a stored
// X matches a typed H, a stored A a typed E, a stored D a typed T; otherwise the characters are equal.
bool MatchInitials(const char* typed, const char* stored, int maxLength = 1 << 30);

// Appends the ids matching the text (blanks trimmed by the caller) in the wizard's order, at most
// capacity of them; returns the count. Of the commands, pages, indicators, chart types and styles, those whose
// name or key is the text itself come first (MA before MACD), the others in their order.
int MatchKeyWizard(const KeyWizardSources& sources, const char* text, bool includeCommands, int capacity, int32_t* out);

// One row of the popup for a result id.
struct KeyWizardRow {
    std::string listText;
    int32_t kind = KWK_NONE;
    std::string text;  // what the caller receives with the kind
    int itemData = 0;  // colour of the owner-drawn row: 0 category, 1 indicator, 2 command,
                       // 3 stock, 4 special chart, 5 style or extended stock
};
// false for an id that gives no row (a hidden indicator, an id out of range).
bool FormatKeyWizardRow(const KeyWizardSources& sources, const char* typed, int32_t id, KeyWizardRow* row);

// What the wizard's choice does in the application: the shell implements it.
class IKeyWizardShell {
public:
    // WM_COMMAND 2 to the main frame's floating window, when one is open.
    virtual void CloseFloatingWindow() = 0;
    // Offers the stock to the active view (F10 text, web information in its code mode, history report,
    // advanced quote, fundamental analysis, custom layout with a single-stock unit); true when taken.
    virtual bool OfferStockToActiveView(int market, const char* code, int stockIndex) = 0;
    // Opens the composite chart on the stock.
    virtual void ShowStock(int stockIndex) = 0;
    virtual void ShowViewByType(int viewKind, int value) = 0;
    // Message 9001 (wParam the number) to the active history report view, else the open "Grid" view.
    virtual void ShowCategory(int number) = 0;
    // The K-line drawing style: 0 candles (hollow or solid rising ones), 1-4 the other styles.
    virtual void SetKLineStyle(int style, bool solidRising) = 0;
    // Repaints the active custom layout view when it has a stock unit; false when there is none.
    virtual bool RepaintStockUnitView() = 0;
    // Message 2229 (the indicator's id) to the active custom layout view with a stock unit; false: none.
    virtual bool SendToStockUnitView(int id) = 0;
    virtual void OpenComView(int kind, int command) = 0;

protected:
    ~IKeyWizardShell() = default;
};

// Acts on the wizard's choice (kind and text of the chosen row). Always 0.
int OnKeyWizardResult(const KeyWizardSources& sources, IKeyWizardShell& shell, int kind, const char* text);
