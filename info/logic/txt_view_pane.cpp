/*
 * Decides whether the view gets a web pane, fills a stock's code into its address and computes the
 * height left for the text above it.
 */
#include "info/logic/txt_view_pane.h"

#include <algorithm>
#include <cstring>

namespace info {

TxtWebPanePlan PlanTxtWebPane(const std::string& pageText, const std::string& address)
{
    TxtWebPanePlan plan;
    plan.create = pageText.empty() && !address.empty();
    plan.perStock = plan.create && address.find(kTxtWebPaneCodeMarker) != std::string::npos;
    return plan;
}

std::string TxtWebPaneAddress(const std::string& address, const std::string& code)
{
    const size_t markerLength = std::strlen(kTxtWebPaneCodeMarker);
    std::string out;
    size_t from = 0;
    // The search resumes after each marker in the address, so an inserted code is never searched
    // itself. Address "a=xxxxxx&b" with code "600000" gives "a=600000&b".
    for (size_t at = address.find(kTxtWebPaneCodeMarker); at != std::string::npos;
         at = address.find(kTxtWebPaneCodeMarker, from)) {
        out.append(address, from, at - from);
        out += code;
        from = at + markerLength;
    }
    out.append(address, from, std::string::npos);
    return out;
}

int TxtHeightAbovePane(int clientHeight, bool withPane)
{
    return std::max(0, clientHeight - (withPane ? kTxtWebPaneHeight : 0));
}

}  // namespace info
