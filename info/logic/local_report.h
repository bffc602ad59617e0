// The company-information view's local report (权息资料, mode -1): base data with derived ratios, the
// capital-change history and the former names of one stock, from the stock table alone. Windows-free.
#pragma once

#include <string>
#include <vector>

#include "core/capital_table.h"
#include "core/records.h"

namespace info {

struct FormerName {
    int date = 0;  // yyyymmdd of the change
    std::string oldName;
    std::string reason;
};

// What the report is built from; the view fills it from the stock table.
struct LocalReportInput {
    const STOCKRECORD* stock = nullptr;
    int stockType = 0;  // GetStockType: 7 and 17 are B shares, 1 and 11 warrants
    bool isIndex = false;
    float siblingTradable = 0;            // a B share's sibling A share's tradable shares (0 none)
    std::string region;                   // region 1..31 of the region table, else empty
    std::string industry;                 // industry 1..51, else "其它行业"
    std::vector<CAPITALEVENT> events;     // as stored, at most 200 are listed
    std::vector<FormerName> formerNames;  // as stored, at most 100 are listed
    std::string note1, note2;             // neednote.dat [F10] ADSTR1 and ADSTR2
};

// The whole report text with CR LF line ends; empty without a stock.
std::string BuildLocalReport(const LocalReportInput& input);

// The name of a capital-change category 1..14, "未知股本变动" otherwise.
const char* CapitalCategoryName(int type);

}  // namespace info
