/*
 * Hosts an outside module's screen in one view and lays out a two-strip tab screen in the other.
 * Both views report opening, activation and closing to their IQuoteModuleHost, and turn a typed
 * letter, digit, dot or question mark into a run of the keyboard wizard. CDudErView hands window
 * messages on to the module, and a stock picked in its wizard comes back through CDudErWizardShell
 * to ShowStock. CJbfxView makes its strips during WM_CREATE and fills them in OnInitialUpdate;
 * after that, a switch message from the topic strip rebuilds the sub-topic strip.
 */
#include "info/quote_module_views.h"

#include <algorithm>
#include <cstdio>

#include "res/quote_module_views_res.h"

namespace info {

namespace {

constexpr int kJbfxStripHeight = 20;
constexpr int kJbfxColumnWidth = 80;
constexpr COLORREF kJbfxFrameColor = 0x8C8C8C;
constexpr COLORREF kJbfxColumnTop = 0xFCFDFD;
constexpr COLORREF kJbfxColumnBottom = 0xD6DCDF;

// Left, right and middle pieces for the normal, pressed and hot tab, then for the bar. The bitmaps
// are told apart by position alone, so the order is fixed.
const UINT kJbfxSkins[CTabBar::kSkinCount] = {IDB_JBFX_TAB_NORMAL_L,  IDB_JBFX_TAB_NORMAL_R,  IDB_JBFX_TAB_NORMAL_M,
                                              IDB_JBFX_TAB_PRESSED_L, IDB_JBFX_TAB_PRESSED_R, IDB_JBFX_TAB_PRESSED_M,
                                              IDB_JBFX_TAB_HOT_L,     IDB_JBFX_TAB_HOT_R,     IDB_JBFX_TAB_HOT_M,
                                              IDB_JBFX_BAR_L,         IDB_JBFX_BAR_R,         IDB_JBFX_BAR_M};

struct JbfxTopic {
    UINT id;
    const char* text;
    COLORREF color;  // CLR_INVALID: the strip's own
};
// A topic is known by its place here, which is its tab index and the number SubTopicsOf works
// from, so moving a row changes its sub-topics.
const JbfxTopic kJbfxTopics[] = {{9700, "上市公司", CLR_INVALID}, {9701, "基金", CLR_INVALID},
                                 {9702, "债券", CLR_INVALID},     {9703, "行业分析", CLR_INVALID},
                                 {9704, "宏观分析", CLR_INVALID}, {9705, "机构评级", 255},
                                 {9706, "盈利预测", CLR_INVALID}, {9707, "研究报告", 0x64FF}};

bool OpensWizardFromModuleView(WPARAM c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '?';
}

}  // namespace

// ---- 高级行情功能 ----

FW_IMPLEMENT_DYNAMIC(CDudErView, CView)

CDudErView::CDudErView(IQuoteModuleHost& host) : m_host(host) {}

// The host is called from here, so it must outlive the view.
CDudErView::~CDudErView() { m_host.ViewClosing(*this); }

void CDudErView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    m_host.ViewOpened(*this, "高级行情功能");
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText("高级行情功能");
}

void CDudErView::OnDraw(CDC*) {}

void CDudErView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    // m_destroying lets the host tell a deactivation during teardown from an ordinary one.
    m_host.ViewActivated(*this, activate, m_destroying);
    CView::OnActivateView(activate, activateView, deactiveView);
}

int CDudErView::ShowStock(const char* code, int market)
{
    // The answer is 1 whatever ShowFunc returns, so a stock offered by the wizard counts as taken
    // once the view has a window.
    m_host.ShowFunc(m_hWnd, code, market, 0, 1);
    return 1;
}

// The wizard opened from this view, so the view is the active one: its stock goes to the module.
void CDudErView::RunWizard(char first)
{
    // The shell is a local object, so RunKeyWizard may not keep it after returning.
    CDudErWizardShell shell(*this, m_host.WizardShell());
    m_host.RunKeyWizard(*this, first, shell);
}

bool CDudErWizardShell::OfferStockToActiveView(int market, const char* code, int)
{
    return code && m_view.m_hWnd && m_view.ShowStock(code, market) == 1;
}

BOOL CDudErView::PreTranslateMessage(MSG* msg)
{
    // m_wizardOpen stops a character that arrives while the wizard runs from opening a second one;
    // TRUE keeps the first character from being handled again.
    if (msg->message == WM_CHAR && !m_wizardOpen && OpensWizardFromModuleView(msg->wParam)) {
        m_wizardOpen = true;
        RunWizard(static_cast<char>(msg->wParam));
        m_wizardOpen = false;
        return TRUE;
    }
    // Messages for the view's own window reach the module in WindowProc; passing them here too
    // would deliver them twice.
    if (msg->hwnd != m_hWnd) m_host.ProcessMsg(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    return CView::PreTranslateMessage(msg);
}

LRESULT CDudErView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The module sees each message first and its result is ignored; what the view answers is
    // decided below.
    m_host.ProcessMsg(m_hWnd, message, wParam, lParam);
    switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM: return 1;
    case kUmModuleViewCommand: m_host.ShowFunc(m_hWnd, "", 0, static_cast<int>(wParam), 0); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY: m_destroying = true; break;
    default: break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

// ---- 基本分析 ----

void CJbfxStrip::OnDrawBackground(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    CPen pen(PS_SOLID, 1, kJbfxFrameColor);
    CPen* old = dc->SelectObject(&pen);
    if (m_column) {
        dc->MoveTo(client.right - 1, 0);
        dc->LineTo(client.right - 1, client.bottom);
    } else {
        // For a 400 by 20 strip the line runs at y = 19 from x = 80 to 399, since LineTo leaves
        // out its end point.
        dc->MoveTo(kJbfxColumnWidth, client.bottom - 1);
        dc->LineTo(client.right, client.bottom - 1);
    }
    // The pen must be out of the DC before its destructor deletes it.
    dc->SelectObject(old);
}

FW_IMPLEMENT_DYNAMIC(CJbfxView, CView)

CJbfxView::CJbfxView(IQuoteModuleHost& host) : m_host(host) {}

CJbfxView::~CJbfxView() { m_host.ViewClosing(*this); }

std::vector<JbfxSubTopic> CJbfxView::SubTopicsOf(int topic)
{
    std::vector<JbfxSubTopic> entries;
    for (int k = 0; k <= topic; ++k) {
        JbfxSubTopic entry;
        // Topic 4 gives ids 250 to 254 and marks 253. As 50 * (topic + 1) divides by 5, the mark
        // depends on k alone and first falls on k = 3, so topics 0 to 2 have none.
        entry.id = static_cast<UINT>(50 * (topic + 1) + k);
        char text[32];
        std::snprintf(text, sizeof text, "SubLabel%d_%d", topic, k);
        entry.text = text;
        entry.marked = entry.id % 5 == 3;
        entries.push_back(entry);
    }
    return entries;
}

void CJbfxView::FillSubTopics(const std::vector<JbfxSubTopic>& entries)
{
    m_subTopics.EnableUpdate(FALSE);
    m_subTopics.RemoveAllTabs();
    for (const JbfxSubTopic& e : entries)
        m_subTopics.AddTab(-1, e.id, e.text.c_str(), e.text.c_str(), e.marked ? TRUE : FALSE);
    m_subTopics.EnableUpdate(TRUE);
}

void CJbfxView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    m_host.ViewOpened(*this, "基本分析");
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText("基本分析");
    m_topics.EnableUpdate(FALSE);
    m_topics.RemoveAllTabs();
    for (int i = 0; i < static_cast<int>(sizeof kJbfxTopics / sizeof kJbfxTopics[0]); ++i) {
        m_topics.AddTab(-1, kJbfxTopics[i].id, kJbfxTopics[i].text, kJbfxTopics[i].text, FALSE);
        if (kJbfxTopics[i].color != CLR_INVALID)
            m_topics.SetTabTextColors(kJbfxTopics[i].color, kJbfxTopics[i].color, kJbfxTopics[i].color, i);
    }
    m_topics.EnableUpdate(TRUE);
    m_topics.SelectTab(0, 0);
    // The view opens with one entry of id 0, not with SubTopicsOf(0), whose only entry has id 50.
    JbfxSubTopic first;
    first.id = 0;
    first.text = "SubLabel0_0";
    FillSubTopics({first});
}

void CJbfxView::ChooseTopic(int topic)
{
    if (topic < 0 || topic >= m_topics.GetTabCount()) return;
    FillSubTopics(SubTopicsOf(topic));
    m_topics.SelectTab(topic, 0);
}

std::vector<JbfxSubTopic> CJbfxView::SubTopics() const
{
    std::vector<JbfxSubTopic> entries;
    for (int i = 0; i < m_subTopics.GetTabCount(); ++i) {
        const TabItem* tab = m_subTopics.GetTab(i);
        JbfxSubTopic e;
        e.id = tab->id;
        e.text = tab->button ? static_cast<const char*>(tab->button->GetCaption()) : "";
        e.marked = tab->indent != FALSE;
        entries.push_back(e);
    }
    return entries;
}

void CJbfxView::OnDraw(CDC*) {}

void CJbfxView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    m_host.ViewActivated(*this, activate, m_destroying);
    CView::OnActivateView(activate, activateView, deactiveView);
}

// The frame's own shell is passed unwrapped, so a chosen stock goes where the frame sends it, not
// to this view.
void CJbfxView::RunWizard(char first) { m_host.RunKeyWizard(*this, first, m_host.WizardShell()); }

BOOL CJbfxView::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_CHAR && !m_wizardOpen && OpensWizardFromModuleView(msg->wParam)) {
        m_wizardOpen = true;
        RunWizard(static_cast<char>(msg->wParam));
        m_wizardOpen = false;
        return TRUE;
    }
    return CView::PreTranslateMessage(msg);
}

LRESULT CJbfxView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The view's own creation comes first, as the strips are its children. Each strip gets its
        // settings and bitmaps before its window is made, and the sizes given here last until
        // WM_SIZE.
        const LRESULT result = CView::WindowProc(message, wParam, lParam);
        m_topics.Init(kTopicStripId, 0, 2, 0);
        m_topics.SetTabBitmaps(kJbfxSkins);
        m_topics.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, kJbfxStripHeight), this, kTopicStripId);
        m_subTopics.Init(kSubTopicStripId, 2, 2, 2);
        m_subTopics.SetTabBitmaps(kJbfxSkins);
        m_subTopics.SetGradientBackground(kJbfxColumnTop, kJbfxColumnBottom, 0);
        m_subTopics.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, kJbfxStripHeight, kJbfxColumnWidth, 300), this,
                           kSubTopicStripId);
        m_created = true;
        return result;
    }
    case WM_SIZE:
        if (m_created) {
            const int width = LOWORD(lParam), height = HIWORD(lParam);
            m_topics.MoveWindow(0, 0, width, kJbfxStripHeight);
            // A 640 by 400 client gives a 640 by 20 row and an 80 by 380 column; max keeps a
            // client lower than 20 from giving a negative height.
            m_subTopics.MoveWindow(0, kJbfxStripHeight, kJbfxColumnWidth, std::max(0, height - kJbfxStripHeight));
        }
        break;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        CRect client;
        GetClientRect(&client);
        for (CWnd* strip : {static_cast<CWnd*>(&m_topics), static_cast<CWnd*>(&m_subTopics)})
            if (strip->m_hWnd && strip->IsWindowVisible()) {
                CRect r;
                strip->GetWindowRect(&r);
                // GetWindowRect gives screen coordinates, but the clipping needs client ones.
                // Cutting the visible strips out keeps the black fill from flashing over them.
                ScreenToClient(&r);
                ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
            }
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        return 1;
    }
    case UM_TABBAR_SWITCH: {
        const TabSwitchInfo* info = reinterpret_cast<const TabSwitchInfo*>(lParam);
        // Only the topic strip has an effect, and its newIndex is the topic number. A switch in
        // the sub-topic strip ends here.
        if (info && info->ownerId == static_cast<int32_t>(kTopicStripId)) ChooseTopic(info->newIndex);
        return 0;
    }
    case WM_DESTROY: m_destroying = true; break;
    default: break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

}  // namespace info
