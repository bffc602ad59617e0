// Builds the keyboard wizard's search sources from the loaded market data.
#pragma once

#include "core/key_wizard.h"

class CStockDataMgr;

// What the sources take from outside the market data: the formula engine's indicators, the custom
// pages, the news sources and two settings.
struct KeyWizardInputs {
    std::vector<KeyWizardIndicator> indicators;  // name, description, hidden; initials are filled in
    std::vector<LAYOUTPADRECORD> customPages;
    int startupPage = -1;
    std::vector<std::string> newsSources;
    int oftenUsedIndicators = 22;
    bool extMarketsOn = false;
};

// The stocks of markets 0 and 1 (stock indices at or above 10000 are dropped), their former names,
// the extended stocks, the user blocks of Block.cfg, the system blocks, the regions and industries.
void BuildKeyWizardSources(CStockDataMgr& table, const KeyWizardInputs& inputs, KeyWizardSources* out);
