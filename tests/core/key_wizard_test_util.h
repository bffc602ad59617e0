// Shared by the keyboard wizard's tests: a stock entry of the wizard's sources, and a shell that records
// what the wizard's choices asked of the application.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/key_wizard.h"

// Builds the input and the observer for the wizard's tests: stock entries to match against, and a
// shell whose overrides do nothing but append one line of text to a shared list. A test sets the
// shell's two flags, passes it to the wizard, then compares the whole list, so both the calls and
// their order count. Texts longer than a stock's fields are cut to fit by snprintf.
inline KeyWizardStock Stock(int market, const char* code, const char* initials, const char* name)
{
    KeyWizardStock s{};
    snprintf(s.code, sizeof s.code, "%s", code);
    snprintf(s.initials, sizeof s.initials, "%s", initials);
    snprintf(s.name, sizeof s.name, "%s", name);
    s.market = static_cast<uint8_t>(market);
    return s;
}

// Records what the wizard's choice asked of the application.
class RecordingShell : public IKeyWizardShell {
public:
    // Grows in call order and is never cleared here, so each case needs a fresh shell.
    std::vector<std::string> calls;
    // The answer given to every stock offer; true plays a view that takes the stock itself.
    bool viewTakesStock = false;
    bool hasStockUnit = false;

    void CloseFloatingWindow() override { calls.push_back("close-floating"); }
    bool OfferStockToActiveView(int market, const char* code, int index) override
    {
        // Market and code are joined without a gap: market 1, code 600600 and index 5 give "offer
        // 1600600 5".
        calls.push_back("offer " + std::to_string(market) + code + " " + std::to_string(index));
        return viewTakesStock;
    }
    void ShowStock(int index) override { calls.push_back("show-stock " + std::to_string(index)); }
    void ShowViewByType(int kind, int value) override
    {
        calls.push_back("view " + std::to_string(kind) + " " + std::to_string(value));
    }
    void ShowCategory(int number) override { calls.push_back("category " + std::to_string(number)); }
    void SetKLineStyle(int style, bool solid) override
    {
        calls.push_back("kline " + std::to_string(style) + (solid ? " solid" : " hollow"));
    }
    bool RepaintStockUnitView() override
    {
        calls.push_back("repaint");
        return hasStockUnit;
    }
    bool SendToStockUnitView(int id) override
    {
        calls.push_back("unit " + std::to_string(id));
        return hasStockUnit;
    }
    void OpenComView(int kind, int command) override
    {
        calls.push_back("com " + std::to_string(kind) + " " + std::to_string(command));
    }
};
