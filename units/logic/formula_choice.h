// What a K-line chart is asked to apply from a formula: its trading and coloured-K-line systems removed, a
// system by its name, or an indicator or a special line by its formula number (CUnitBase::ApplyFormula).
#pragma once

#include <string>

namespace units {

struct FormulaChoice {
    enum class Kind {
        kRemoveSystems,  // the trading and coloured-K-line systems go
        kTradingSystem,  // the trading system `name`
        kColouredBars,   // the coloured-K-line system `name`
        kIndicator,      // the indicator `formula` into the pane under the pointer
        kSpecialLine,    // the special line `formula` into the pane under the pointer
    };
    Kind kind = Kind::kRemoveSystems;
    int formula = 0;   // kIndicator and kSpecialLine: the formula's number
    std::string name;  // kTradingSystem and kColouredBars: the system's name
};

}  // namespace units
