/*
 * Runs one page of the assist area: creation claims the next page index and expands that page's
 * address, and selecting or showing the page later makes a browser or hands the window to the
 * information library, depending on the configured kind. The configuration stays with the host and
 * is looked up by index, so an unconfigured page shows no content. m_shown guards the first load,
 * and m_browser stays null when creation fails, which is why handlers test it. Navigation events
 * of kinds 3 and 8 double as a command channel back to the host.
 */
#include "info/assist_wnd.h"

#include <cstdio>

#include "base/text_helpers.h"
#include "libs/Infodesk/infodesk.h"
#include "ui/tree_panes.h"

namespace info {

namespace {

// Shared by the windows of this class, so creation order has to match the order of the configured
// areas.
int g_nextAssistPage = 0;

// Kinds 4, 5 and 6 are the information library's pages 1, 2 and 3.
bool IsLibraryKind(int kind) { return kind >= 4 && kind <= 6; }
bool IsQueryKind(int kind) { return kind == 3 || kind == 8; }

}  // namespace

FW_BEGIN_MESSAGE_MAP(CAssisWnd, CWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_SIZE()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_PAINT()
    FW_ON_WM_DESTROY()
    FW_ON_MESSAGE(UM_ASSIST_ACTIVATED, OnActivated)
    FW_ON_MESSAGE(UM_ASSIST_SHOW, OnShow)
    FW_ON_MESSAGE(UM_ASSIST_RELOAD, OnReload)
    FW_ON_MESSAGE(UM_ASSIST_BACK, OnBack)
    FW_ON_MESSAGE(UM_ASSIST_FORWARD, OnForward)
    FW_ON_MESSAGE(UM_ASSIST_HOME, OnHome)
    FW_ON_MESSAGE(UM_ASSIST_BUY, OnOrder)
    FW_ON_MESSAGE(UM_ASSIST_SELL, OnOrder)
    FW_ON_MESSAGE(UM_ASSIST_QUERY, OnOrderQuery)
    FW_ON_NOTIFY(FW_BN_BEFORENAVIGATE2, kAssistBrowserId, OnBeforeNavigate)
    FW_ON_NOTIFY(FW_BN_DOCUMENTCOMPLETE, kAssistBrowserId, OnDocumentComplete)
FW_END_MESSAGE_MAP()

CAssisWnd::CAssisWnd(IAssistPageHost& host) : m_host(host) {}

CAssisWnd::~CAssisWnd() = default;

void CAssisWnd::RestartPageNumbers() { g_nextAssistPage = 0; }

int CAssisWnd::Kind() const
{
    // m_page is -1 until OnCreate runs and is kept from the host. The answer -1 counts as neither
    // a query nor a library kind.
    const AssistPageConfig* page = m_page >= 0 ? m_host.AssistPage(m_page) : nullptr;
    return page ? page->kind : -1;
}

int CAssisWnd::OnCreate(LPCREATESTRUCTA)
{
    // On failure the function returns before a page number is taken, so the following pages keep
    // their indexes.
    if (Default() == -1) return -1;
    m_created = true;
    m_page = g_nextAssistPage++;
    // The expansion is written back into the host's configuration, so later loads, OnHome
    // included, start from the filled address.
    if (AssistPageConfig* page = m_host.AssistPage(m_page))
        page->address = ExpandAssistAddress(
            page->address, [this](const std::string& address) { return m_host.FillPlaceholders(address); });
    // Posted, not sent, so that loading starts after creation has returned.
    if (m_host.ShownAtStart()) PostMessage(UM_ASSIST_SHOW, 0, 0);
    return 0;
}

void CAssisWnd::MakeBrowser()
{
    // The old control goes first, as both would be children with the id kAssistBrowserId.
    m_browser.reset();
    CRect client;
    GetClientRect(&client);
    // Pushes the control's outer two pixels out of view on each side; OnSize keeps this overhang
    // with -2 and +4.
    client.InflateRect(2, 2);
    auto browser = std::make_unique<CWebBrowser2>();
    if (!browser->Create("", WS_CHILD | WS_VISIBLE, client, this, kAssistBrowserId)) return;
    m_browser = std::move(browser);
    m_browserCreated = true;
}

std::string CAssisWnd::QueryAddress()
{
    const AssistPageConfig* page = m_host.AssistPage(m_page);
    if (!page) return std::string();
    // The address takes the colours by position; scheme entry 18 serves as both the fourth and the
    // sixth.
    const uint32_t colors[6] = {m_host.SchemeColor(9),  m_host.SchemeColor(0), m_host.SchemeColor(1),
                                m_host.SchemeColor(18), m_host.SchemeColor(3), m_host.SchemeColor(18)};
    return AssistQueryAddress(page->address, colors, EncodeAsDigits(m_host.CheckText().c_str()));
}

void CAssisWnd::ShowLocalMessage(const char* message)
{
    if (!m_browser) return;
    const std::string folder = m_host.UserFolder();
    const std::string path = LocalMessagePath(folder, m_page);
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        const std::string page = LocalMessagePage(folder, message);
        std::fwrite(page.data(), 1, page.size(), file);
        // Closed before navigating, so the browser reads the complete page.
        std::fclose(file);
    }
    m_browser->SetSilent(TRUE);
    m_browser->Navigate(path.c_str());
}

LRESULT CAssisWnd::OnShow(WPARAM, LPARAM)
{
    const AssistPageConfig* page = m_host.AssistPage(m_page);
    if (!page || page->kind == 9 || m_shown) return 0;
    const int kind = page->kind;
    if (IsQueryKind(kind)) {
        // Set before the browser is made, so a failed creation is not tried again by the next show
        // message.
        m_shown = true;
        MakeBrowser();
        if (!m_browser) return 0;
        const std::string address = QueryAddress();
        // Tested before the offline state: a browsing login that is also offline gets the guest
        // text on a kind-8 page.
        if (kind == 8 && m_host.DialogRegister() && m_host.GuestLogin())
            ShowLocalMessage(kGuestAssistText);
        else if (m_host.Offline())
            ShowLocalMessage(kOfflineAssistText);
        else if (!address.empty()) {
            m_browser->SetSilent(TRUE);
            m_browser->Navigate(address.c_str());
        }
    } else if (IsLibraryKind(kind)) {
        m_shown = true;
        INFO_ShowFunc(m_hWnd, kind - 3, kind == 4 ? 1 : 0, 0, 0, nullptr, 0, nullptr, nullptr, -1);
        CRect client;
        GetClientRect(&client);
        // Passes the present size on by hand, as the window may have had its own WM_SIZE before
        // the library page was shown.
        INFO_ProcessMsg(kind - 3, m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    }
    return 0;
}

LRESULT CAssisWnd::OnReload(WPARAM, LPARAM)
{
    if (!IsQueryKind(Kind()) || !m_browser) return 0;
    const std::string address = QueryAddress();
    // In these states the page on screen is left as it is; OnShow is the place that puts up the
    // local messages.
    if (address.empty() || m_host.Offline() || (Kind() == 8 && m_host.DialogRegister() && m_host.GuestLogin()))
        return 0;
    m_browser->SetSilent(TRUE);
    m_browser->Navigate(address.c_str());
    return 0;
}

LRESULT CAssisWnd::OnActivated(WPARAM, LPARAM)
{
    AssistPageConfig* page = m_host.AssistPage(m_page);
    // With refreshOnSelect a repeated selection gets past this test and ends in Refresh; without
    // it the first load is the last.
    if (!page || (m_shown && !page->refreshOnSelect)) return 0;
    if (!m_created || (page->kind != 0 && page->kind != 1)) return 0;
    m_shown = true;
    if (m_browser) {
        m_browser->Refresh();
        return 0;
    }
    MakeBrowser();
    if (!m_browser) return 0;
    if (page->kind == 1 && !m_host.GuestLogin()) {
        // Values and flag are ready before navigation starts, because OnDocumentComplete uses
        // both.
        SeedAssistForm(page->fields, m_host.UserName(), m_host.TypedPassword());
        m_fillPending = true;
    }
    if (page->address.empty()) return 0;
    m_browser->SetSilent(TRUE);
    m_browser->Navigate(page->address.c_str());
    return 0;
}

void CAssisWnd::OnDocumentComplete(NMHDR*, LRESULT* result)
{
    *result = 0;
    AssistPageConfig* page = m_host.AssistPage(m_page);
    if (!m_fillPending || !m_browser || m_host.GuestLogin() || !page || page->kind != 1) return;
    // A page with frames can report completion several times; clearing the flag here makes the
    // form be filled once per load.
    m_fillPending = false;
    FillAssistForm(PageDocument(), page->fields);
}

void CAssisWnd::OnBeforeNavigate(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* event = reinterpret_cast<FwBrowserNotify*>(header);
    if (!IsQueryKind(Kind()) || !event->url) return;
    const AssistCommand command = ClassifyAssistAddress(event->url);
    switch (command.kind) {
    case AssistCommand::kNavigate: return;
    case AssistCommand::kIgnore: event->cancel = TRUE; return;
    case AssistCommand::kOpenStock:
        // Cancelled because the address is a command and not a page to load.
        event->cancel = TRUE;
        m_host.OpenStock(command.market, command.code);
        return;
    case AssistCommand::kRegister:
        event->cancel = TRUE;
        m_host.RegisterOk(command.name);
        return;
    }
}

LRESULT CAssisWnd::OnBack(WPARAM, LPARAM)
{
    if (m_browser) m_browser->GoBack();
    return 0;
}

LRESULT CAssisWnd::OnForward(WPARAM, LPARAM)
{
    if (m_browser) m_browser->GoForward();
    return 0;
}

LRESULT CAssisWnd::OnHome(WPARAM, LPARAM)
{
    // Acts on kinds 3 and 8 while the code below acts on 0 and 1, so no page loads twice.
    SendMessage(UM_ASSIST_RELOAD, 0, 0);
    const AssistPageConfig* page = m_host.AssistPage(m_page);
    if (page && (page->kind == 0 || page->kind == 1) && m_browser && !page->address.empty()) {
        m_browser->SetSilent(TRUE);
        m_browser->Navigate(page->address.c_str());
    }
    return 0;
}

LRESULT CAssisWnd::OnOrder(WPARAM, LPARAM lParam)
{
    if (Kind() != 9) return 0;
    // Buy and sell share this handler, so the side is read from the message being dispatched.
    const bool buy = GetCurrentMessage()->message == UM_ASSIST_BUY;
    // A flash order carries the stock index negated: -7 asks the host about stock 7.
    const int index = static_cast<int>(lParam);
    // A flash order for an index is refused; no trading component takes any other order.
    if (index < 0 && m_host.IsIndexStock(-index)) m_host.ShowError(FlashIndexRefusal(buy));
    return 0;
}

LRESULT CAssisWnd::OnOrderQuery(WPARAM, LPARAM) { return 0; }

BOOL CAssisWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_CHAR && IsLibraryKind(Kind()) && !m_wizardOpen && OpensKeyWizard(msg->wParam)) {
        // Keeps characters that arrive while RunKeyWizard is still running from opening a second
        // wizard.
        m_wizardOpen = true;
        m_host.RunKeyWizard(*this, static_cast<char>(msg->wParam));
        m_wizardOpen = false;
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CAssisWnd::OnSize(UINT type, int cx, int cy)
{
    if (m_browser && m_browser->m_hWnd) m_browser->MoveWindow(-2, -2, cx + 4, cy + 4);
    if (IsLibraryKind(Kind())) INFO_ProcessMsg(Kind() - 3, m_hWnd, WM_SIZE, type, MAKELPARAM(cx, cy));
}

uint32_t CAssisWnd::Background() { return m_host.SchemeColor(0); }

BOOL CAssisWnd::OnEraseBkgnd(CDC* dc)
{
    if (m_created && !m_browser) {
        CRect client;
        GetClientRect(&client);
        HBRUSH brush = Kind() == 9 ? ::GetSysColorBrush(COLOR_BTNFACE) : ::CreateSolidBrush(Background());
        ::FillRect(dc->m_hDC, &client, brush);
        // The solid brush belongs to this call, whereas the system colour brush is shared and must
        // not be deleted.
        if (Kind() != 9) ::DeleteObject(brush);
    }
    return TRUE;
}

void CAssisWnd::OnPaint()
{
    // Constructed for every kind, because it validates the update region; otherwise WM_PAINT would
    // keep coming.
    CPaintDC dc(this);
    const int kind = Kind();
    if (kind >= 4 && kind <= 8) {
        CRect client;
        GetClientRect(&client);
        HBRUSH brush = ::CreateSolidBrush(Background());
        ::FillRect(dc.m_hDC, &client, brush);
        ::DeleteObject(brush);
    }
}

void CAssisWnd::OnDestroy()
{
    m_browser.reset();
    Default();
}

void CAssisWnd::PostNcDestroy()
{
    // Requires an object made with new, and nothing may touch a member afterwards.
    if (m_autoDelete) delete this;
}

}  // namespace info
