/*
 * Shows the company information of one stock in a text control, with category buttons, a drawn
 * strip for source and neighbour stocks, and an optional web pane below. A change of stock or mode
 * is first stored in the host and then announced with kUmTxtShowStock; OnShowStock reads host
 * facts, mode and stock back, clears the text, and builds the local report or starts a host
 * request. FindNeighbours then works out the previous and next stock from m_list, which the step
 * methods use. Painting and clicking are tied together: DrawStrip computes the boxes that
 * OnLButtonDown tests, so a box takes clicks after it has been painted.
 */
#include "info/txt_view.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "info/logic/info_rules.h"
#include "info/logic/txt_view_pane.h"

namespace info {

namespace {

constexpr const char* kTxtChooseStockHint =
    "请用键盘精灵选择你要查看资料的股票.按TAB键或点击右键切换其它类型的个股资料.";
constexpr const char* kTxtNoContentHint = "暂无内容，请按TAB键或点击右键切换";
constexpr const char* kTxtViewCaption = "个股资料";

constexpr UINT kTxtCmdSearch = 33228;
constexpr UINT kTxtCmdResults = 33229;
constexpr UINT kTxtCmdOneSource = 31700;
constexpr UINT kTxtCmdBlocksOfStock = 559;
constexpr UINT kTxtCmdAddToBlock = 32795;
constexpr UINT kTxtCmdRemoveFromBlock = 32796;
constexpr UINT kTxtCmdUnmark = 33670;
constexpr UINT kTxtCmdLastMark = 33680;
constexpr UINT kTxtUmStockBlocks = WM_USER + 5016;
constexpr int kTxtStripLine = 7;  // the strip's line lies this far above the text control

// Digits, ASCII letters, '.' and '?' start the key wizard. Space, backspace and tab are left out,
// because PreTranslateMessage gives them other work as key-down messages.
bool OpensWizardFromTxt(WPARAM c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '?';
}

// The right and bottom edges are outside, so a zeroed RECT contains no point. DrawStrip relies on
// this: a source box it leaves empty cannot be clicked.
bool TxtPointIn(const RECT& box, CPoint point)
{
    return point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom;
}

// The table field has a fixed size and may be filled to its last byte with no terminator, so the
// length is bounded by size.
std::string TxtTableCaption(const uint8_t* field, size_t size)
{
    const auto* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, size));
}

}  // namespace

FW_IMPLEMENT_DYNAMIC(CTxtView, CRichTextView)

FW_BEGIN_MESSAGE_MAP(CTxtView, CRichTextView)
    FW_ON_WM_CREATE()
    FW_ON_WM_SIZE()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_DESTROY()
    FW_ON_MESSAGE(kUmTxtShowStock, OnShowStock)
    FW_ON_COMMAND_RANGE(kTxtFirstButtonId, kTxtFirstButtonId + kInfoButtonCount - 1, OnButton)
    FW_ON_COMMAND_RANGE(kTxtFirstModeCommand, kTxtLastModeCommand, OnModeCommand)
    FW_ON_UPDATE_COMMAND_UI_RANGE(kTxtFirstModeCommand, kTxtLastModeCommand, OnUpdateModeCommand)
    FW_ON_COMMAND(kTxtCmdOneSource, OnOneSource)
    FW_ON_COMMAND(kTxtCmdSearch, OnSearch)
    FW_ON_COMMAND(kTxtCmdResults, OnSearchResults)
    FW_ON_COMMAND(kTxtCmdBlocksOfStock, OnStockBlocks)
    FW_ON_COMMAND(kTxtCmdAddToBlock, OnAddToBlock)
    FW_ON_COMMAND(kTxtCmdRemoveFromBlock, OnRemoveFromBlock)
    FW_ON_COMMAND_RANGE(kTxtCmdUnmark, kTxtCmdLastMark, OnMarkCommand)
    FW_ON_UPDATE_COMMAND_UI_RANGE(kTxtCmdUnmark, kTxtCmdLastMark, OnUpdateMarkCommand)
    FW_ON_NOTIFY(EN_LINK, kTxtTextControlId, OnLinkNotify)
    FW_ON_NOTIFY(FW_BN_DOCUMENTCOMPLETE, kTxtWebPaneId, OnWebPaneComplete)
FW_END_MESSAGE_MAP()

CTxtView::CTxtView(ITxtViewHost& host) : m_host(host)
{
    // The facts come first because the clamp on the shared mode needs their source count.
    m_facts = m_host.HostFacts();
    m_mode = ClampInfoMode(m_host.SharedMode(), m_facts.sourceCount);
}

CTxtView::~CTxtView()
{
    // The cache file may be open or not when the view goes, and fclose must not be given a null
    // pointer.
    if (m_cache) std::fclose(m_cache);
    m_host.ViewClosing(*this);
}

int CTxtView::OnCreate(LPCREATESTRUCTA create)
{
    // Returning -1 from WM_CREATE makes the window creation fail, so no child control is made
    // after a failed base call.
    if (CView::OnCreate(create) == -1) return -1;
    // Child, visible, vertical scroll bar, tab stop, read-only, multi-line, automatic vertical scroll.
    m_text.Create(0x50210844, CRect(0, 0, 10, 10), this, kTxtTextControlId);
    m_text.SetMenuIndex(kTextPaneSubMenu);
    m_text.ResetFont(m_host.Look());
    m_text.LimitText(kInfoTextBufferBytes);
    // The control sends EN_LINK, which ends in OnLinkNotify, when ENM_LINK is in its event mask.
    // The bit is added to the mask already set so that other notifications stay on. Without a
    // first note line, neither the event nor the URL detection is switched on here.
    if (!m_host.Note(1).empty()) {
        m_text.SetEventMask(m_text.SendMessage(EM_GETEVENTMASK) | ENM_LINK);
        m_text.SendMessage(EM_AUTOURLDETECT, TRUE, 0);
    }
    const DrawToolsSettings& look = m_host.Look();
    const UserFontSetting& font = look.fonts[0];
    // The buttons use this font without owning it. m_buttonFont is declared before m_buttons, so
    // it is destroyed after them; keep that order.
    m_buttonFont.CreateFont(font.height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, font.face);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CHoverButton& button = m_buttons[i];
        // The buttons start hidden and without size; Relayout gives them a place and shows them.
        // Button i has the id kTxtFirstButtonId + i, so button 3 is 714, and OnButton gets the
        // whole range.
        button.Create("", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 0, 0), this, kTxtFirstButtonId + static_cast<UINT>(i));
        button.SetFont(&m_buttonFont);
        button.SetBkColor(look.scheme.colors[33]);
    }
    ClearButtons();
    CreateWebPane();
    // Set last, because drawing, clicks on the strip and the paging keys test it before they use
    // the controls made above.
    m_created = true;
    return 0;
}

// Makes the web pane if the login data calls for one. Without a codec, or when the plan says no,
// m_webPane stays null and the text gets the full height in Relayout.
void CTxtView::CreateWebPane()
{
    CHostCodec* codec = m_host.Codec();
    if (!codec) return;
    const CHostCodec::PassInfo& pass = codec->GetPassInfo();
    // The address and the message are fixed-size fields, so their length is bounded by the field
    // in case no terminator is there.
    const std::string address(pass.infoPageAddress, strnlen(pass.infoPageAddress, sizeof pass.infoPageAddress));
    const TxtWebPanePlan plan =
        PlanTxtWebPane(std::string(pass.message, strnlen(pass.message, sizeof pass.message)), address);
    if (!plan.create) return;
    m_webPane = std::make_unique<CWebBrowser2>();
    if (!m_webPane->Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, kTxtWebPaneId)) {
        // A pane whose window could not be made is dropped, and m_webAddress stays empty.
        m_webPane.reset();
        return;
    }
    m_webAddress = address;
    m_webPerStock = plan.perStock;
    // A page that does not depend on the stock is loaded once, here. A per-stock page waits for
    // OnShowStock, which has the code to put into the address.
    if (!m_webPerStock) {
        m_webPane->SetSilent(TRUE);
        m_webPane->Navigate(m_webAddress.c_str());
    }
}

// Moves the keyboard focus to the text once the page is complete, provided the text control's
// window still exists at that moment.
void CTxtView::OnWebPaneComplete(NMHDR*, LRESULT*)
{
    if (m_text.m_hWnd && ::IsWindow(m_text.m_hWnd)) m_text.SetFocus();
}

void CTxtView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    m_host.ViewOpened(*this, kTxtViewCaption);
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText(kTxtViewCaption);
}

void CTxtView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    m_host.ViewActivated(*this, activate, m_destroying);
    if (activate && m_text.m_hWnd) m_text.SetFocus();
    CView::OnActivateView(activate, activateView, deactiveView);
}

void CTxtView::OnDestroy()
{
    // The flag is raised first so that an activation change during the teardown reaches the host
    // as one of a dying view. The scan goes next, since its callback refers to this view. Storing
    // the mode lets the next view start with it, as the constructor reads it back.
    m_destroying = true;
    m_scanRun.reset();
    m_host.SetSharedMode(m_mode);
    CView::OnDestroy();
}

// Unchecks the buttons and sets their text colour by mode: entry 18 for modes 1 and up, entry 3
// otherwise. Call it after m_mode has its new value.
void CTxtView::ClearButtons()
{
    const COLORREF text = m_host.Look().scheme.colors[m_mode >= 1 ? 18 : 3];
    for (CHoverButton& button : m_buttons) {
        if (!button.m_hWnd) continue;
        button.SetTextColor(text);
        button.SetChecked(false);
    }
}

// IsWindowVisible also looks at the parent windows, so the count is 0 while the view itself is
// hidden, even if buttons are switched on.
int CTxtView::ButtonCount() const
{
    int shown = 0;
    for (const CHoverButton& button : m_buttons)
        if (button.m_hWnd && ::IsWindowVisible(button.m_hWnd)) ++shown;
    return shown;
}

// Gives the first checked button, or -1 when none is checked.
int CTxtView::CheckedButton() const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].m_hWnd && m_buttons[i].GetChecked()) return static_cast<int>(i);
    return -1;
}

// Places the buttons, the text and the web pane for the present facts, mode and client size. Run
// it after m_facts, m_mode or m_categoriesReceived changes, because it decides from them whether
// the strip takes room and which buttons appear.
void CTxtView::Relayout()
{
    if (!m_text.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const bool withButtons = m_facts.online && m_facts.titlesFlag && m_mode >= 0;
    const bool categories = m_facts.categoryService;
    int count = 0;
    // Until the categories have arrived the count stays 0: the strip keeps its room above the
    // text, but its buttons are hidden. The clamp keeps the table size within the number of
    // buttons.
    if (withButtons && m_categoriesReceived)
        count = std::clamp(categories ? InfoCategoryCount : InfoTitleCount, 0, kInfoButtonCount);
    // The loop reads boxes[i] for each i below count, so the layout must return at least that many
    // boxes.
    const std::vector<ButtonBox> boxes = LayoutInfoButtons(count, client.Width());
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CHoverButton& button = m_buttons[i];
        if (!button.m_hWnd) continue;
        if (static_cast<int>(i) >= count) {
            button.ShowWindow(SW_HIDE);
            continue;
        }
        const ButtonBox& box = boxes[i];
        const std::string caption =
            categories ? TxtTableCaption(InfoCategoryTable[i].bytes, 64) : TxtTableCaption(InfoTitleTable[i].bytes, 16);
        button.SetWindowText(caption.c_str());
        button.MoveWindow(box.left, box.top, box.right - box.left, box.bottom - box.top);
        // An empty box means the layout found no place for this button, so it is hidden rather
        // than shown with no size.
        button.ShowWindow(box.Empty() ? SW_HIDE : SW_SHOW);
    }
    const int top = withButtons ? kButtonTextTop : 0;
    const bool withPane = m_webPane && m_webPane->m_hWnd;
    const int above = TxtHeightAbovePane(client.Height(), withPane);
    // In a small window the sizes could turn negative. If above is 20 less than top, the height
    // becomes 0 and not -20.
    m_text.MoveWindow(kTextLeft, top, std::max(0, client.Width() - kTextLeft), std::max(0, above - top));
    if (withPane) m_webPane->MoveWindow(0, above, client.Width(), client.Height() - above);
}

void CTxtView::OnSize(UINT, int, int) { Relayout(); }

BOOL CTxtView::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // The fill stops where the web pane begins, so the pane's area is not painted over.
    client.bottom = client.top + TxtHeightAbovePane(client.Height(), m_webPane && m_webPane->m_hWnd);
    dc->FillSolidRect(client, m_host.Look().scheme.colors[33]);
    return TRUE;
}

// Shows the host's current stock from scratch. It takes no parameters, so senders must have stored
// stock and mode in the host beforehand. The text is emptied early, which means that a stock the
// host cannot find leaves a blank page.
LRESULT CTxtView::OnShowStock(WPARAM, LPARAM)
{
    m_facts = m_host.HostFacts();
    // The shared mode wins over the view's own, so a change made in another view is taken over
    // here. For the same reason OnModeCommand and the Tab key call SetSharedMode before they send
    // the message; otherwise their choice would be undone.
    const int shared = ClampInfoMode(m_host.SharedMode(), m_facts.sourceCount);
    if (shared != m_mode) m_mode = shared;
    m_mode = ClampInfoMode(m_mode, m_facts.sourceCount);
    // Cleared before Relayout so that the buttons of the former stock disappear until the new
    // answers arrive.
    m_categoriesReceived = false;
    Relayout();
    ClearButtons();
    ShowText("");
    std::string code;
    int market = 0;
    m_host.CurrentStock(&code, &market);
    CFrameWnd* frame = GetParentFrame();
    if (code.empty()) {
        // With an empty code GetCurStock gives -1, which makes the block and mark commands do
        // nothing.
        m_code.clear();
        ShowText(kTxtChooseStockHint);
        if (frame) frame->SetWindowText(kTxtViewCaption);
        m_host.SetViewTitle(*this, "");
        return 0;
    }
    TxtStock stock;
    if (!m_host.FindStock(code, market, &stock)) return 0;
    m_code = stock.code;
    m_market = stock.market;
    m_lastRequestId = MakeRequestId(&m_requestCounter, kTxtRequestWindow);
    if (m_webPerStock && m_webPane && m_webPane->m_hWnd)
        m_webPane->Navigate(TxtWebPaneAddress(m_webAddress, m_code).c_str());
    if (m_mode == -1)
        ShowLocalReport(stock.index);
    else
        RequestHostText();
    if (frame) frame->SetWindowText((std::string(kTxtViewCaption) + "-" + stock.name).c_str());
    m_host.SetViewTitle(*this, stock.name.c_str());
    m_text.SetFocus();
    // Needs m_code and m_market of the new stock, as it finds the stock through GetCurStock. The
    // repaint follows it because DrawStrip shows m_previous and m_next.
    FindNeighbours();
    Invalidate();
    return 0;
}

void CTxtView::ShowLocalReport(int stockIndex)
{
    const LocalReportInput input = m_host.ReportInput(stockIndex);
    ShowText(BuildLocalReport(input));
}

// Both the flag and the range must fit: category 13 or 50 passes with the flag set, category 20
// does not. When this fails, StepAcrossPage sends no load message and works on the list it already
// has.
bool IsListCategory(const TxtPageRecord& record)
{
    return record.listFlag != 0 &&
           ((record.category >= 0 && record.category <= 13) || (record.category >= 50 && record.category <= 99));
}

// Copies the paging records, so the caller may release its own, and makes this view their owner.
// They must be in place before the other overload runs, since the message it sends leads to
// FindNeighbours, which reads m_pages. A null record, or a negative count, leaves that slot empty.
void CTxtView::SetStockList(const short* stocks, int count, int current, const TxtPageRecord* backward,
                            const TxtPageRecord* forward)
{
    const TxtPageRecord* given[2] = {backward, forward};
    for (int i = 0; i < 2; ++i) {
        m_pages[i].reset();
        if (given[i] && count >= 0) {
            m_pages[i] = std::make_unique<TxtPageRecord>(*given[i]);
            m_pages[i]->owner = this;
        }
    }
    SetStockList(stocks, count, current);
}

void CTxtView::SetStockList(const short* stocks, int count, int current)
{
    // A negative count drops the list together with its paging records and sends no message, so
    // the stock on screen stays.
    if (count < 0) {
        m_list.clear();
        m_listCount = -1;
        m_pages[0].reset();
        m_pages[1].reset();
        return;
    }
    // Matches kTxtPageListSize, the room for stocks in a paging record, into which StepAcrossPage
    // copies this list. The caller's array must hold at least count entries.
    count = std::min(count, 6000);
    m_list.assign(stocks, stocks + count);
    m_listCount = count;
    const auto found = std::find(m_list.begin(), m_list.end(), static_cast<short>(current));
    // A stock that is not in the list gives a position one past the end for the moment.
    // FindNeighbours sets the position anew, or drops the list, once the message below gets that
    // far.
    m_position = static_cast<int>(found - m_list.begin());
    TxtStock stock;
    if (m_host.StockByIndex(current, &stock)) m_host.SetCurrentStock(stock.code, stock.market);
    SendMessage(kUmTxtShowStock, 0, 0);
}

// Looks the shown stock up by code and market at each call instead of keeping its index. Gives -1
// when no stock is shown or the host does not find it; callers test for that.
int CTxtView::GetCurStock()
{
    TxtStock stock;
    if (m_code.empty() || !m_host.FindStock(m_code, m_market, &stock)) return -1;
    return stock.index;
}

// Sets m_position, m_previous and m_next for the shown stock. The list the view was opened with is
// used as long as it contains the stock; failing that, the list of all stocks takes its place.
void CTxtView::FindNeighbours()
{
    const int current = GetCurStock();
    if (m_listCount > 0) {
        // From the backward page's first row on, wrapping around the list.
        const int size = static_cast<int>(m_list.size());
        // With 5 rows and a start of 3 the rows are tried in the order 3, 4, 0, 1, 2. The start
        // matters when a stock occurs twice: at rows 1 and 4, row 4 is taken.
        const int start = m_pages[0] ? std::clamp(m_pages[0]->firstRow, 0, std::max(0, size - 1)) : 0;
        int found = -1;
        for (int n = 0; n < size && found < 0; ++n)
            if (m_list[static_cast<size_t>((start + n) % size)] == static_cast<short>(current))
                found = (start + n) % size;
        // The stock is outside the given list, for instance after a change of the current stock
        // elsewhere. The paging records describe that list, so they go with it.
        if (found < 0) {
            m_list.clear();
            m_listCount = -1;
            m_pages[0].reset();
            m_pages[1].reset();
        } else {
            m_position = found;
        }
    }
    if (m_listCount <= 0) {
        m_list = m_host.AllStocks();
        m_listCount = static_cast<int>(m_list.size());
        const auto found = std::find(m_list.begin(), m_list.end(), static_cast<short>(current));
        // A stock missing even here is treated as standing at row 0, which keeps the position
        // usable for the neighbours below.
        m_position = found == m_list.end() ? 0 : static_cast<int>(found - m_list.begin());
        // The list of all stocks is the view's own: the next stock shown takes it again.
        m_listCount = m_list.empty() ? -1 : m_listCount;
    }
    // Turns positions in the list into stock indexes; -1 stands for no neighbour on that side, and
    // StepStock stops on it.
    const Neighbours around = NeighbourPositions(m_position, static_cast<int>(m_list.size()));
    m_previous = around.previous >= 0 ? m_list[static_cast<size_t>(around.previous)] : -1;
    m_next = around.next >= 0 ? m_list[static_cast<size_t>(around.next)] : -1;
}

// Tries to step by way of the paging record. On false StepStock goes on with m_next or m_previous,
// so false means that no new stock has been set, though the list may already have been replaced.
bool CTxtView::StepAcrossPage(bool forward)
{
    TxtPageRecord* record = m_pages[forward ? 1 : 0].get();
    const int count = static_cast<int>(m_list.size());
    if (!record || !record->inUse || m_listCount <= 0 || count <= 0) return false;
    const Neighbours around = NeighbourPositions(m_position, count);
    // A negative result means that this step does not move the page, and the ordinary step does
    // the work.
    const int first = forward
                          ? ForwardPageFirst(around.next, record->firstRow, record->pageRows, record->totalRows, count)
                          : BackwardPageFirst(around.previous, record->firstRow, record->pageSize, count);
    if (first < 0) return false;
    // The record must be complete before it is sent, because the receiver loads from firstRow. It
    // also carries the present list, so if nobody changes it the same rows come back below.
    record->firstRow = first;
    record->count = std::min(count, kTxtPageListSize);
    std::copy(m_list.begin(), m_list.begin() + record->count, record->stocks);
    if (IsListCategory(*record))
        m_host.SendToFrame(kUmLoadGridPage, reinterpret_cast<WPARAM>(record), reinterpret_cast<LPARAM>(m_hWnd));
    // The receiver may have changed count, so it is brought into the bounds of the stocks array
    // before it is used: 6500 would become 6000, and a negative value 0.
    const int loaded = std::clamp(static_cast<int>(record->count), 0, kTxtPageListSize);
    m_list.assign(record->stocks, record->stocks + loaded);
    m_listCount = loaded;
    if (loaded <= 0) return false;
    // Backward from position 0 goes to the last loaded row, so 80 loaded rows give row 79; from
    // any other position it goes to the previous row. Forward aims at firstRow, and the clamp
    // below limits it: 200 stays 200 with 300 rows loaded, but becomes 79 with 80.
    int target = forward ? record->firstRow : (m_position == 0 ? loaded - 1 : around.previous);
    target = std::clamp(target, 0, loaded - 1);
    TxtStock stock;
    if (!m_host.StockByIndex(m_list[static_cast<size_t>(target)], &stock)) return false;
    m_position = target;
    m_host.SetCurrentStock(stock.code, stock.market);
    SendMessage(kUmTxtShowStock, 0, 0);
    Invalidate();
    return true;
}

// Steps to the neighbour stock, trying a page change first. The host gets the stock before the
// message goes out, since OnShowStock asks the host for it.
void CTxtView::StepStock(bool forward)
{
    if (StepAcrossPage(forward)) return;
    const int target = forward ? m_next : m_previous;
    TxtStock stock;
    if (target < 0 || !m_host.StockByIndex(target, &stock)) return;
    m_host.SetCurrentStock(stock.code, stock.market);
    SendMessage(kUmTxtShowStock, 0, 0);
}

// Moves to another category by sending the command a button click would send, so OnButton does the
// work. m_category is not changed here.
void CTxtView::StepCategory(int step)
{
    const int count = std::clamp(m_facts.categoryService ? InfoCategoryCount : InfoTitleCount, 0, kInfoButtonCount);
    // Leaves before the remainder below, which must not divide by 0.
    if (count <= 0) return;
    // In C++ the remainder of a negative number is negative, hence the added count. With 16
    // categories, a step of -1 from 0 gives -1, then 15; a step of 1 from 15 gives 0.
    const int k = ((m_category + step) % count + count) % count;
    SendMessage(WM_COMMAND, kTxtFirstButtonId + static_cast<UINT>(k), 0);
}

// Sees the keys before the focused text control does. TRUE swallows a key; the others go on to the
// base class, so paging keys without Ctrl still reach the text.
BOOL CTxtView::PreTranslateMessage(MSG* msg)
{
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool strip = m_created && m_facts.online && m_facts.titlesFlag && m_mode >= 0;
    // The flag is up while RunKeyWizard runs, so characters that arrive here in that time do not
    // open a second wizard.
    if (msg->message == WM_CHAR && !m_wizardOpen && !ctrl && OpensWizardFromTxt(msg->wParam)) {
        m_wizardOpen = true;
        m_host.RunKeyWizard(*this, static_cast<char>(msg->wParam));
        m_wizardOpen = false;
        return TRUE;
    }
    if (msg->message != WM_KEYDOWN) return CView::PreTranslateMessage(msg);
    switch (msg->wParam) {
    case VK_BACK:
    case VK_SPACE:
        // Without received categories there is nothing to walk, and the key passes on as usual.
        if (m_mode >= 0 && m_facts.titlesFlag && m_categoriesReceived) {
            StepCategory(msg->wParam == VK_SPACE ? 1 : -1);
            return TRUE;
        }
        break;
    case VK_TAB:
        m_mode = StepInfoMode(m_mode, shift ? -1 : 1, m_facts.sourceCount);
        m_host.SetSharedMode(m_mode);
        Relayout();
        SendMessage(kUmTxtShowStock, 0, 0);
        return TRUE;
    case 'A':
        if (ctrl) {
            OnSelectAll();
            return TRUE;
        }
        break;
    case 'Z':
        if (ctrl) {
            // Posted, not sent, so the command runs after this key message has been dealt with.
            // Ctrl+Z adds to a block, Ctrl+Shift+Z takes the other command.
            PostMessage(WM_COMMAND, shift ? kTxtCmdRemoveFromBlock : kTxtCmdAddToBlock, 0);
            return TRUE;
        }
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (ctrl && strip) {
            StepStock(msg->wParam == VK_NEXT);
            return TRUE;
        }
        break;
    default: break;
    }
    return CView::PreTranslateMessage(msg);
}

void CTxtView::OnDraw(CDC* dc)
{
    if (m_mode < -1) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(m_host.Look().scheme.colors[34]);
        dc->TextOut(100, 100, kTxtNoContentHint);
        return;
    }
    if (m_created && m_facts.online && m_facts.titlesFlag && m_mode >= 0) DrawStrip(*dc);
}

// Draws the separating line, the neighbour boxes and the source boxes, and stores their rectangles
// for OnLButtonDown. A change to the geometry here therefore moves the clickable areas as well.
void CTxtView::DrawStrip(CDC& dc)
{
    const ColorScheme& scheme = m_host.Look().scheme;
    CRect client;
    GetClientRect(&client);
    const int lineY = kButtonTextTop - kTxtStripLine;
    CPen pen(PS_SOLID, 1, scheme.colors[13]);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(0, lineY);
    dc.LineTo(client.right, lineY);
    // The pen is a local object and must not be selected in the device context when it is
    // destroyed, so the old one goes back now.
    dc.SelectObject(old);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(scheme.colors[3]);
    CFont* oldFont = dc.SelectObject(&m_buttonFont);
    const int count = m_facts.categoryService ? InfoCategoryCount : InfoTitleCount;
    if (!m_categoriesReceived || count <= 0) {
        CRect band(0, 0, client.right, 28);
        dc.DrawText("无相关资料", -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The previous and next stock at the right, each framed.
    TxtStock previous, next;
    const bool havePrevious = m_host.StockByIndex(m_previous, &previous);
    const bool haveNext = m_host.StockByIndex(m_next, &next);
    const CSize sample = dc.GetTextExtent("四字名称", 8);
    // Names appear if there is room for two of about four characters plus the rest of the strip.
    // With a sample width of 48 the limit is 2 * 78 + 140 = 296, so they show from 297 pixels on;
    // below that only the arrows remain.
    const bool names = client.Width() > 2 * (sample.cx + 30) + 140;
    const std::string upText = std::string("▲") + (names && havePrevious ? previous.name : "");
    const std::string downText = std::string("▼") + (names && haveNext ? next.name : "");
    const CSize up = dc.GetTextExtent(upText.c_str(), static_cast<int>(upText.size()));
    const CSize down = dc.GetTextExtent(downText.c_str(), static_cast<int>(downText.size()));
    // Built from the right edge leftwards, so the next box must come first. With a right edge of
    // 400 and both texts 60 wide, next spans 332 to 398 and previous 262 to 328.
    m_nextBox = RECT{client.right - down.cx - 8, 4, client.right - 2, 4 + down.cy + 4};
    m_previousBox = RECT{m_nextBox.left - up.cx - 10, 4, m_nextBox.left - 4, 4 + up.cy + 4};
    for (const auto& [box, text] : {std::pair<RECT*, const std::string*>{&m_previousBox, &upText},
                                    std::pair<RECT*, const std::string*>{&m_nextBox, &downText}}) {
        dc.Draw3dRect(CRect(box), scheme.colors[13], scheme.colors[13]);
        CRect inner(*box);
        dc.DrawText(text->c_str(), -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The sources at the left.
    m_sourceBox1 = RECT{};
    m_sourceBox2 = RECT{};
    // With one source both boxes stay empty and take no click. Two sources get a box each, and
    // three or more share the first box, which then opens a menu.
    const int sources = m_facts.sourceCount;
    auto sourceName = [&](int i) {
        return i < static_cast<int>(m_facts.sourceNames.size()) ? m_facts.sourceNames[static_cast<size_t>(i)]
                                                                : std::string("个股资料") + std::to_string(i + 1);
    };
    if (sources == 2) {
        for (int i = 0; i < 2; ++i) {
            RECT& box = i == 0 ? m_sourceBox1 : m_sourceBox2;
            // The second box lies 25 pixels lower: the first runs from 2 to 24, the second from 27
            // to 49.
            box = RECT{4, 2 + i * 25, 100, 2 + i * 25 + 22};
            dc.Draw3dRect(CRect(box), scheme.colors[13], scheme.colors[13]);
            dc.SetTextColor(i == m_mode ? scheme.colors[18] : scheme.colors[3]);
            CRect inner(box);
            dc.DrawText(sourceName(i).c_str(), -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    } else if (sources >= 3) {
        m_sourceBox1 = RECT{4, 12, 110, 36};
        dc.Draw3dRect(CRect(m_sourceBox1), scheme.colors[13], scheme.colors[13]);
        CRect inner(m_sourceBox1);
        dc.DrawText((sourceName(m_mode) + "▼").c_str(), -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc.SelectObject(oldFont);
}

void CTxtView::OnLButtonDown(UINT flags, CPoint point)
{
    Default();
    (void)flags;
    // The rectangles keep their last values when the strip is no longer drawn, so the strip's own
    // condition is tested before any of them is used.
    if (!(m_created && m_facts.online && m_facts.titlesFlag && m_mode >= 0)) return;
    if (TxtPointIn(m_previousBox, point)) {
        StepStock(false);
    } else if (TxtPointIn(m_nextBox, point)) {
        StepStock(true);
    } else if (TxtPointIn(m_sourceBox1, point)) {
        if (m_facts.sourceCount > 2) {
            CMenu menu;
            menu.CreatePopupMenu();
            for (int i = 0; i < m_facts.sourceCount; ++i) {
                const std::string name = i < static_cast<int>(m_facts.sourceNames.size())
                                             ? m_facts.sourceNames[static_cast<size_t>(i)]
                                             : std::string("个股资料") + std::to_string(i + 1);
                // Source i gets the id kTxtFirstModeCommand + 1 + i, so source 0 is 33688; the id
                // before it belongs to mode -1.
                menu.AppendMenu(MF_STRING, kTxtFirstModeCommand + 1 + static_cast<UINT>(i), name.c_str());
            }
            CPoint at(m_sourceBox1.left, m_sourceBox1.bottom);
            // The box is in client coordinates, while TrackPopupMenu expects screen coordinates.
            ClientToScreen(&at);
            const UINT chosen = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, at.x, at.y, this);
            // With TPM_RETURNCMD the menu gives back the chosen id, or 0 when it is closed without
            // a choice.
            if (chosen) m_host.SendToFrame(WM_COMMAND, chosen, 0);
        } else {
            m_host.SendToFrame(WM_COMMAND, kTxtFirstModeCommand + 1, 0);
        }
    } else if (TxtPointIn(m_sourceBox2, point)) {
        m_host.SendToFrame(WM_COMMAND, kTxtFirstModeCommand + 2, 0);
    }
}

// Turns the command id into a mode: 33687 gives -1, 33688 gives 0 and 33690 gives 2. The clamp
// covers ids beyond the present sources.
void CTxtView::OnModeCommand(UINT id)
{
    const int mode = static_cast<int>(id) - static_cast<int>(kTxtFirstModeCommand) - 1;
    m_mode = ClampInfoMode(mode, m_facts.sourceCount);
    m_host.SetSharedMode(m_mode);
    Relayout();
    SendMessage(kUmTxtShowStock, 0, 0);
}

void CTxtView::OnUpdateModeCommand(CCmdUI* ui)
{
    const int mode = static_cast<int>(ui->m_nID) - static_cast<int>(kTxtFirstModeCommand) - 1;
    // The item for mode -1 stays enabled with any source count of 1 or more. With two sources, id
    // 33690 means mode 2 and is disabled.
    ui->Enable(mode < m_facts.sourceCount);
    ui->SetCheck(mode == m_mode ? 1 : 0);
}

void CTxtView::OnSearch()
{
    // Static, so the last scope is shared by the text views of this process. It is updated after
    // the dialog is confirmed; a cancelled dialog changes neither it nor a running scan.
    static int lastScope = 0;
    int scope = lastScope;
    std::string text;
    std::vector<std::string> keywords;
    if (!m_host.AskSearch(*this, "当前文本资料", "所有下载的个股资料", &scope, &text, &keywords)) return;
    lastScope = scope;
    // A scan still running gives way (its result file is the one written again).
    m_scanRun.reset();
    const std::string result = m_host.UserFolder() + "TxtFind.dat";
    if (scope == 1) {
        // Every source's Shenzhen folder, then its Shanghai folder.
        std::vector<ScanFolder> folders;
        const std::string home = m_host.HomeFolder();
        for (int i = 0; i < m_facts.sourceCount; ++i) {
            const std::string name = i < static_cast<int>(m_facts.sourceNames.size())
                                         ? m_facts.sourceNames[static_cast<size_t>(i)]
                                         : std::string("个股资料") + std::to_string(i + 1);
            folders.push_back({i, name, home + "RemoteSZ\\", StockTextCachePattern(i)});
            folders.push_back({i, name, home + "RemoteSH\\", StockTextCachePattern(i)});
        }
        auto scan = std::make_unique<CKeywordScan>(folders, keywords, text, result, kTxtFindRecordBytes);
        // The callback uses this view, so the run must not outlive it: m_scanRun owns the run, and
        // OnDestroy drops it.
        m_scanRun = m_host.RunScan(*this, 4000, std::move(scan), [this](int found) { SearchEnded(found); });
        return;
    }
    ::DeleteFileA(result.c_str());
    SearchEnded(0);
}

void CTxtView::OnSearchResults()
{
    FindRecord record;
    if (!m_host.ChooseResult(*this, &m_resultRow, &record)) return;
    // A result may name a source the host no longer offers; source 2 with two sources falls back
    // to 0.
    const int mode = record.source >= 0 && record.source < m_facts.sourceCount ? record.source : 0;
    m_host.SetSharedMode(mode);
    m_host.SetCurrentStock(CodeFromResultPath(record.path), -1);
    SendMessage(kUmTxtShowStock, 0, 0);
}

void CTxtView::OnOneSource()
{
    // Acts when there is exactly one source, and then selects mode 0; otherwise the command has no
    // effect.
    if (m_facts.sourceCount == 1) OnModeCommand(kTxtFirstModeCommand + 1);
}

void CTxtView::OnStockBlocks()
{
    const int stock = GetCurStock();
    if (stock >= 0) m_host.SendToFrame(kTxtUmStockBlocks, static_cast<WPARAM>(stock), 0);
}

void CTxtView::OnAddToBlock()
{
    const int stock = GetCurStock();
    if (stock >= 0) m_host.AddStockToBlock(stock);
}

void CTxtView::OnRemoveFromBlock()
{
    const int stock = GetCurStock();
    if (stock >= 0) m_host.ShowStockBlocks(stock);
}

// The distance from kTxtCmdUnmark is the mark: 33670 gives 0, which clears it, and 33680 gives 10.
void CTxtView::OnMarkCommand(UINT id)
{
    const int stock = GetCurStock();
    if (stock < 0) return;
    m_host.SetStockMark(stock, static_cast<int>(id - kTxtCmdUnmark));
    Invalidate();
}

void CTxtView::OnUpdateMarkCommand(CCmdUI* ui)
{
    const int stock = GetCurStock();
    ui->Enable(stock >= 0);
    // The unmark item itself is never ticked, as its id fails the comparison; a stock with mark 3
    // ticks 33673.
    ui->SetCheck(stock >= 0 && ui->m_nID > kTxtCmdUnmark &&
                 m_host.StockMark(stock) == static_cast<int>(ui->m_nID - kTxtCmdUnmark));
}

// The map routes EN_LINK here, and for that notification the header is the first member of an
// ENLINK, which makes the cast valid. A result of 1 tells the control that the message has been
// handled.
void CTxtView::OnLinkNotify(NMHDR* header, LRESULT* result)
{
    *result = m_host.OpenLink(m_text.m_hWnd, *reinterpret_cast<const ENLINK*>(header)) ? 1 : 0;
}

}  // namespace info
