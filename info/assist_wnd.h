// CAssisWnd: a page of the assist area ("辅助区"). What a page shows comes from its area in connect.cfg
// [Integrity]: kinds 0 and 1 a web page loaded when the tab is first selected (kind 1 fills the login into
// its form once the document has loaded), kinds 3 and 8 a web page whose query carries the client's
// colours and a check value (loaded when the area is shown; kind 8 tells a browsing login it has no
// information), kinds 4-6 the information library's pages 1-3, kind 9 the trading page (no trading
// component is bound: the page stays empty and an order only has its index check), other kinds an empty
// page. Addresses "HTTP://CMD/..." of kinds 3 and 8 are commands: a stock to open or a registered name.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/browser.h"
#include "framework/framework.h"
#include "info/logic/assist_page_rules.h"

namespace info {

// The messages of a page (the tab bar sends or relays them).
constexpr UINT UM_ASSIST_ACTIVATED = WM_USER + 1554;  // the tab became the active one: kinds 0 and 1 load
constexpr UINT UM_ASSIST_SHOW = WM_USER + 5408;       // show the content (kinds 3-6, 8, 9)
constexpr UINT UM_ASSIST_RELOAD = WM_USER + 5409;     // kinds 3 and 8 reload with a fresh query
constexpr UINT UM_ASSIST_BACK = WM_USER + 5440;
constexpr UINT UM_ASSIST_FORWARD = WM_USER + 5441;
constexpr UINT UM_ASSIST_HOME = WM_USER + 5442;
constexpr UINT UM_ASSIST_BUY = WM_USER + 5447;  // wParam price level, lParam stock index (negative: flash)
constexpr UINT UM_ASSIST_SELL = WM_USER + 5448;
constexpr UINT UM_ASSIST_QUERY = WM_USER + 5449;
constexpr UINT kAssistBrowserId = 633;

// One configured area as the pages use it; the address is replaced by its expansion when the page is made,
// the values of a kind-1 page's first two fields when it loads.
struct AssistPageConfig {
    std::string title;
    int kind = 0;
    bool refreshOnSelect = false;
    std::string address;
    std::vector<AssistFormField> fields;
};

class IAssistPageHost {
public:
    // The configuration of page index; null when there is none.
    virtual AssistPageConfig* AssistPage(int index) = 0;
    // The address with "zex_username", "zex_md5password" and "zex_password" filled.
    virtual std::string FillPlaceholders(const std::string& address) = 0;
    // The assist area was visible at start-up.
    virtual bool ShownAtStart() = 0;
    virtual bool GuestLogin() = 0;
    // [UserHost] DialogRegister.
    virtual bool DialogRegister() = 0;
    virtual bool Offline() = 0;
    virtual std::string UserName() = 0;
    virtual std::string TypedPassword() = 0;
    // "account+user+level+rights" of the login.
    virtual std::string CheckText() = 0;
    virtual uint32_t SchemeColor(int index) = 0;
    virtual std::string UserFolder() = 0;
    virtual void OpenStock(int market, const std::string& code) = 0;
    virtual void RegisterOk(const std::string& name) = 0;
    virtual void RunKeyWizard(CWnd& page, char first) = 0;
    // Whether the stock of that index is an index.
    virtual bool IsIndexStock(int index) = 0;
    virtual void ShowError(const char* text) = 0;

protected:
    ~IAssistPageHost() = default;
};

class CAssisWnd : public CWnd {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CAssisWnd(IAssistPageHost& host);
    ~CAssisWnd() override;

    // Pages take their index from a counter in creation order; a new assist area starts it again.
    static void RestartPageNumbers();

    int PageIndex() const { return m_page; }
    int Kind() const;
    CWebBrowser2* Browser() { return m_browser.get(); }
    bool Shown() const { return m_shown; }
    // The loaded page's document; null in the fallback pane.
    virtual IWebDocument* PageDocument() { return nullptr; }
    BOOL PreTranslateMessage(MSG* msg) override;
    void SetAutoDelete() { m_autoDelete = true; }

protected:
    int OnCreate(LPCREATESTRUCTA cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    void OnDestroy();
    void PostNcDestroy() override;
    LRESULT OnActivated(WPARAM, LPARAM);
    LRESULT OnShow(WPARAM, LPARAM);
    LRESULT OnReload(WPARAM, LPARAM);
    LRESULT OnBack(WPARAM, LPARAM);
    LRESULT OnForward(WPARAM, LPARAM);
    LRESULT OnHome(WPARAM, LPARAM);
    LRESULT OnOrder(WPARAM, LPARAM);
    LRESULT OnOrderQuery(WPARAM, LPARAM);
    void OnBeforeNavigate(NMHDR* header, LRESULT* result);
    void OnDocumentComplete(NMHDR* header, LRESULT* result);

private:
    void MakeBrowser();
    std::string QueryAddress();
    // Shows a message as a local page "tmp<page>.htm" of the user's folder.
    void ShowLocalMessage(const char* message);
    uint32_t Background();

    IAssistPageHost& m_host;
    std::unique_ptr<CWebBrowser2> m_browser;
    bool m_wizardOpen = false;
    bool m_created = false;
    bool m_browserCreated = false;
    bool m_shown = false;
    bool m_fillPending = false;
    int m_page = -1;
    bool m_autoDelete = false;
};

}  // namespace info
