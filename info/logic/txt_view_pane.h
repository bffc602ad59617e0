// The company-information view's web pane (child 363): a page the quote host names after the login
// (its pass information's address, with the message as the page's text), along the bottom of the view
// under the text. Windows-free, also in the native build.
#pragma once

#include <string>

namespace info {

constexpr int kTxtWebPaneId = 363;
constexpr int kTxtWebPaneHeight = 66;  // the pane takes the client area's bottom 66 pixels
constexpr char kTxtWebPaneCodeMarker[] = "xxxxxx";

struct TxtWebPanePlan {
    bool create = false;    // the view has a web pane
    bool perStock = false;  // its address holds the code marker: the pane goes to each stock shown
};
// The pane is made when the host's page text is empty and its address is not; an address without the
// marker is shown once, as it is.
TxtWebPanePlan PlanTxtWebPane(const std::string& pageText, const std::string& address);

// The page of a stock: every "xxxxxx" of the address becomes the code.
std::string TxtWebPaneAddress(const std::string& address, const std::string& code);

// The height left above the pane in a client area clientHeight high (all of it without a pane, never
// below 0).
int TxtHeightAbovePane(int clientHeight, bool withPane);

}  // namespace info
