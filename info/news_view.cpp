/*
 * Builds the news window from a source list, a title list and a text pane, and turns selections,
 * menu commands and keys into calls to ShowSource, ShowTitle and the host. OnCreate makes the
 * child windows, and OnInitialUpdate fills the source list in the order of m_sources, so a row
 * number doubles as an index; title rows match m_titles in the same way. List changes made while
 * m_selecting is raised are ignored by the change handlers. A search over the local messages
 * becomes a scan run by the host and held in m_scanRun.
 */
#include "info/news_view.h"

#include <algorithm>
#include <commctrl.h>
#include <richedit.h>
#include <cstdio>
#include <string>

#include "info/logic/info_rules.h"

namespace info {

namespace {

constexpr const char* kNewsViewCaption = "公告消息";
constexpr const char* kNewsResultsRow = "检索结果";
constexpr UINT kNewsCmdFullWindow = 32963;
constexpr UINT kNewsCmdSearch = 33228;
constexpr UINT kNewsCmdResults = 33229;
constexpr int kNewsListsHeight = 138;
constexpr int kNewsSourceWidth = 150;
constexpr int kNewsTextTop = 145;
constexpr int kNewsNewsMenu = 6;  // sub-menu 6 of the text panes' menu

// The ranges are spelled out in ASCII, so a lead byte of a double-byte character (0x81 and up)
// does not count as a wizard key.
bool OpensWizardFromNews(WPARAM c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '?';
}

// The first 18 characters of a source name, trailing blanks removed.
std::string NewsRowName(const std::string& name)
{
    std::string cut = name.substr(0, 18);
    if (cut.size() == 18) {
        // Do not end on the lead byte of a double-byte character.
        size_t i = 0;
        while (i < cut.size()) i += static_cast<unsigned char>(cut[i]) >= 0x81 && i + 1 < cut.size() ? 2 : 1;
        if (i > cut.size()) cut.pop_back();
    }
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    return cut;
}

HICON NewsIcon(COLORREF colour)
{
    // A 16x16 square of one colour: image 0 local titles, image 1 host, file-service and search titles.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC on purpose: a fresh memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would lose the colour.
    HBITMAP colourBitmap = ::CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP maskBitmap = ::CreateBitmap(16, 16, 1, 1, nullptr);
    HGDIOBJ old = ::SelectObject(dc, colourBitmap);
    RECT all{0, 0, 16, 16};
    HBRUSH back = ::CreateSolidBrush(RGB(0, 0, 0));
    ::FillRect(dc, &all, back);
    // Only the 8x8 centre is coloured. In the mask, white outside it means transparent and black
    // inside means opaque; the black surround of the colour bitmap leaves the pixels behind the
    // icon unchanged.
    RECT mark{4, 4, 12, 12};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &mark, brush);
    ::SelectObject(dc, maskBitmap);
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::FillRect(dc, &mark, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SelectObject(dc, old);
    ICONINFO info{TRUE, 0, 0, maskBitmap, colourBitmap};
    // The icon gets its own copies of both bitmaps, so they can be deleted below. The caller owns
    // the icon and has to destroy it.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(brush);
    ::DeleteObject(back);
    ::DeleteObject(colourBitmap);
    ::DeleteObject(maskBitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return icon;
}

}  // namespace

FW_IMPLEMENT_DYNAMIC(CNewsView, CRichTextView)

FW_BEGIN_MESSAGE_MAP(CNewsView, CRichTextView)
    FW_ON_WM_CREATE()
    FW_ON_WM_SIZE()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_DESTROY()
    FW_ON_MESSAGE(kUmNewsViewCommand, OnViewCommand)
    FW_ON_NOTIFY(LVN_ITEMCHANGED, kNewsSourceListId, OnSourceChanged)
    FW_ON_NOTIFY(LVN_ITEMCHANGED, kNewsTitleListId, OnTitleChanged)
    FW_ON_COMMAND(kNewsCmdFullWindow, OnFullWindow)
    FW_ON_UPDATE_COMMAND_UI(kNewsCmdFullWindow, OnUpdateFullWindow)
    FW_ON_COMMAND(kNewsCmdSearch, OnSearch)
    FW_ON_COMMAND(kNewsCmdResults, OnSearchResults)
FW_END_MESSAGE_MAP()

CNewsView::CNewsView(INewsViewHost& host) : m_host(host) {}

CNewsView::~CNewsView()
{
    // A download cut off here stays in its ".part" file, since only the last piece renames it; a
    // text cached earlier is left as it was.
    if (m_cache) std::fclose(m_cache);
    m_host.ViewClosing(*this);
}

int CNewsView::OnCreate(LPCREATESTRUCTA create)
{
    // Returning -1 from the creation handler makes Windows give up the window.
    if (CView::OnCreate(create) == -1) return -1;
    const DrawToolsSettings& look = m_host.Look();
    // The 10x10 rectangles here and below are placeholders; Relayout sets the real positions on
    // WM_SIZE.
    m_text.Create(0x50210844, CRect(0, 0, 10, 10), this, kNewsTextId);
    m_text.SetMenuIndex(kNewsNewsMenu);
    m_text.ResetFont(look);
    const UserFontSetting& font = look.fonts[0];
    m_listFont.CreateFont(font.height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, font.face);
    m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    for (COLORREF colour : {RGB(0, 160, 220), RGB(230, 160, 0)}) {
        HICON icon = NewsIcon(colour);
        // The image list copies the icon, so it is destroyed at once. The loop order fixes the
        // indices: the blue icon is 0, the orange one 1.
        m_images.Add(icon);
        ::DestroyIcon(icon);
    }
    const DWORD listStyle =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    m_sourceList.Create(listStyle, CRect(0, 0, 10, 10), this, kNewsSourceListId);
    m_titleList.Create(listStyle, CRect(0, 0, 10, 10), this, kNewsTitleListId);
    m_titleList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    int column = 0;
    // Here column counts the lists, not columns: 0 is the source list and 1 the title list, which
    // selects text colour, heading and width. The 620 is a starting width that Relayout replaces.
    for (CListCtrl* list : {&m_sourceList, &m_titleList}) {
        list->SetFont(&m_listFont);
        list->SetBkColor(look.scheme.colors[33]);
        list->SetTextBkColor(look.scheme.colors[33]);
        list->SetTextColor(look.scheme.colors[column == 0 ? 34 : 32]);
        list->SetImageList(&m_images, LVSIL_SMALL);
        list->InsertColumn(0, column == 0 ? "来源" : "标题", LVCFMT_LEFT, column == 0 ? 150 : 620);
        ++column;
    }
    return 0;
}

void CNewsView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    m_host.ViewOpened(*this, kNewsViewCaption);
    if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowText(kNewsViewCaption);
    m_sources = m_host.Sources();
    // Clamping keeps indices below m_configured valid in m_sources; OnSearch and OnSearchResults
    // index by it without a further check.
    m_configured = std::clamp(m_host.ConfiguredCount(), 0, static_cast<int>(m_sources.size()));
    ++m_selecting;
    m_sourceList.DeleteAllItems();
    int row = 0;
    for (const NewsSource& source : m_sources) m_sourceList.InsertItem(row++, NewsRowName(source.name).c_str(), 0);
    // The two fixed rows follow the sources: with 5 sources these are rows 0 to 4, the file
    // service is row 5 and the results row is 6.
    m_sourceList.InsertItem(row++, m_host.FileServiceName().c_str(), 1);
    m_sourceList.InsertItem(row, kNewsResultsRow, 1);
    --m_selecting;
    // With -1 as the current source, the first row asked for by OnViewCommand counts as a change
    // and is shown.
    m_source = -1;
    m_title = -1;
}

void CNewsView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    m_host.ViewActivated(*this, activate, m_destroying);
    CView::OnActivateView(activate, activateView, deactiveView);
}

void CNewsView::OnDestroy()
{
    // Set first, so that an activation change during the teardown already reaches the host with
    // the destroying flag.
    m_destroying = true;
    // Dropping the run ends a scan still under way; its callback captures this view, so it must
    // not outlive it.
    m_scanRun.reset();
    CView::OnDestroy();
}

// Gives 0 while the list window does not exist, so it may be asked before creation.
int CNewsView::SourceRows() const { return m_sourceList.m_hWnd ? m_sourceList.GetItemCount() : 0; }

std::vector<std::string> CNewsView::Titles() const
{
    std::vector<std::string> titles;
    for (const ListedTitle& title : m_titles) titles.push_back(title.title);
    return titles;
}

void CNewsView::Relayout()
{
    // The lists are created after the text pane in OnCreate, so without a text window there is
    // nothing to place yet.
    if (!m_text.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    if (m_fullWindow) {
        m_sourceList.ShowWindow(SW_HIDE);
        m_titleList.ShowWindow(SW_HIDE);
        m_text.MoveWindow(16, 0, std::max(0, client.Width() - 16), client.Height());
        return;
    }
    m_sourceList.ShowWindow(SW_SHOW);
    m_titleList.ShowWindow(SW_SHOW);
    m_sourceList.MoveWindow(0, 0, kNewsSourceWidth, kNewsListsHeight);
    m_titleList.MoveWindow(kNewsSourceWidth + 2, 0, std::max(0, client.Width() - kNewsSourceWidth - 2),
                           kNewsListsHeight);
    // In a client area 800 wide the list gets 648 pixels and the column 620, which leaves 28
    // beside the column. The column never goes below 40.
    m_titleList.SetColumnWidth(0, std::max(40, client.Width() - 180));
    m_text.MoveWindow(16, kNewsTextTop, std::max(0, client.Width() - 16), std::max(0, client.Height() - kNewsTextTop));
}

void CNewsView::OnSize(UINT, int, int) { Relayout(); }

BOOL CNewsView::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(client, m_host.Look().scheme.colors[33]);
    // TRUE tells Windows that the background is done; this fill is what shows in the text's left
    // margin and between the panes.
    return TRUE;
}

void CNewsView::OnDraw(CDC* dc)
{
    // The dividers belong to the lists, which are hidden in full-window mode.
    if (m_fullWindow) return;
    CRect client;
    GetClientRect(&client);
    // Right and bottom edges are exclusive: this bar covers x 151 and 152, the next one y 139 and
    // 140, above the text that starts at 145.
    dc->FillSolidRect(CRect(kNewsSourceWidth + 1, 0, kNewsSourceWidth + 3, kNewsListsHeight), RGB(192, 192, 192));
    dc->FillSolidRect(CRect(0, kNewsListsHeight + 1, client.right, kNewsListsHeight + 3), RGB(192, 192, 192));
}

void CNewsView::ClearTitles()
{
    // The counter, unlike a flag, lets guarded sections nest. List and m_titles are emptied
    // together so that rows and entries keep matching.
    ++m_selecting;
    m_titleList.DeleteAllItems();
    --m_selecting;
    m_titles.clear();
    m_title = -1;
}

void CNewsView::AddTitle(const std::string& title, const std::string& item, int image)
{
    // Titles past the limit are dropped silently, host titles included. Otherwise the new row
    // number is the size of m_titles before the push, which keeps row n equal to entry n.
    if (static_cast<int>(m_titles.size()) >= kMaxLocalTitles) return;
    ++m_selecting;
    m_titleList.InsertItem(static_cast<int>(m_titles.size()), title.c_str(), image);
    --m_selecting;
    m_titles.push_back({title, item});
}

LRESULT CNewsView::OnViewCommand(WPARAM wParam, LPARAM)
{
    const int code = static_cast<int>(wParam);
    if (code < 701) return 0;
    // Code 703, for instance, selects row 2.
    const int row = code - 701;
    m_sourceList.SetFocus();
    ++m_selecting;
    m_sourceList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    --m_selecting;
    // The selection above was guarded, so the source has to be shown explicitly. The limit
    // includes the file service row, which follows the sources, but not the results row; the
    // current source is not loaded again.
    if (row <= static_cast<int>(m_sources.size()) && row != m_source) ShowSource(row);
    return 0;
}

void CNewsView::OnSourceChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Only the step from unselected to selected passes. Focus changes and the deselection of the
    // old row also arrive here and would otherwise load a source twice.
    if (Selecting() || !(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
        (change->uOldState & LVIS_SELECTED))
        return;
    ShowSource(change->iItem);
}

void CNewsView::OnTitleChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Selections made in code without the m_selecting guard pass this filter too; the answer
    // handlers use that to open the first title.
    if (Selecting() || !(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
        (change->uOldState & LVIS_SELECTED))
        return;
    ShowTitle(change->iItem);
}

BOOL CNewsView::PreTranslateMessage(MSG* msg)
{
    // The high bit of the key state means the key is down now.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (msg->message == WM_CHAR && !m_wizardOpen && !ctrl && OpensWizardFromNews(msg->wParam)) {
        // RunKeyWizard may handle messages before it returns; the flag keeps characters typed
        // meanwhile from opening a second wizard.
        m_wizardOpen = true;
        m_host.RunKeyWizard(*this, static_cast<char>(msg->wParam));
        m_wizardOpen = false;
        return TRUE;
    }
    if (msg->message != WM_KEYDOWN) return CView::PreTranslateMessage(msg);
    if (ctrl && msg->wParam == 'A') {
        OnSelectAll();
        return TRUE;
    }
    if (ctrl && msg->wParam == 'C') {
        OnCopy();
        return TRUE;
    }
    if ((msg->wParam == VK_TAB || msg->wParam == VK_RETURN) && !m_fullWindow) {
        // Sources, titles, text in turn; a list takes its current row.
        HWND focus = ::GetFocus();
        CListCtrl* next = nullptr;
        if (focus == m_sourceList.m_hWnd)
            next = &m_titleList;
        else if (focus == m_titleList.m_hWnd)
            next = nullptr;
        else
            next = &m_sourceList;
        if (!next) {
            m_text.SetFocus();
            return TRUE;
        }
        next->SetFocus();
        const int row = next == &m_sourceList ? m_source : m_title;
        // Selecting a row that is already selected is no change of state, so moving the focus does
        // not reload it.
        if (row >= 0) next->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return TRUE;
    }
    return CView::PreTranslateMessage(msg);
}

void CNewsView::OnFullWindow()
{
    m_fullWindow = !m_fullWindow;
    Relayout();
    // The lists have just been hidden, and the focus must not stay on a hidden window.
    if (m_fullWindow) m_text.SetFocus();
    Invalidate();
}

void CNewsView::OnUpdateFullWindow(CCmdUI* ui) { ui->SetCheck(m_fullWindow ? 1 : 0); }

void CNewsView::OnSearch()
{
    // Static, so the last scope is shared by all news views until the program ends; a cancelled
    // dialog leaves it unchanged.
    static int lastScope = 0;
    int scope = lastScope;
    std::string text;
    std::vector<std::string> keywords;
    if (!m_host.AskSearch(*this, "当前文本消息", "所有类型的本地消息", &scope, &text, &keywords)) return;
    lastScope = scope;
    // A scan still running gives way (its result file is the one written again).
    m_scanRun.reset();
    const std::string result = m_host.UserFolder() + "NewsFind.dat";
    if (scope == 1) {
        std::vector<ScanFolder> folders;
        // The index runs one past the configured sources: with 3 of them, 0 to 2 are their own
        // folders and 3 adds the host cache once and stops. That last step also works when there
        // is no host source.
        for (int i = 0; i <= m_configured && i < static_cast<int>(m_sources.size()) + 1; ++i) {
            if (i == m_configured) {
                // The first host source: the day's cached texts of every host source.
                char stem[16];
                const int today = m_host.Today();
                // For 20240315 the month is 202403 % 100 = 3 and the day 15, giving "0315*.*".
                std::snprintf(stem, sizeof stem, "%02d%02d*.*", today / 100 % 100, today % 100);
                folders.push_back({i, "本地缓存", m_host.UserFolder() + "YcInfo\\", stem});
                break;
            }
            const NewsSource& source = m_sources[static_cast<size_t>(i)];
            // The urgent notice is counted among the configured sources but has no folder to scan,
            // so it is left out while the index still advances.
            if (source.kind == kNewsUrgent) continue;
            // Here the path is the file itself, so the pattern stays empty; the pattern kinds
            // below have their path reduced to a folder first.
            if (source.kind == kNewsOneFile)
                folders.push_back({i, source.name, source.path, ""});
            else if (source.kind == kNewsTitleRow || source.kind == kNewsWeekdays || source.kind == 129)
                folders.push_back({i, source.name, PatternFolder(source.path), "*.*"});
            else
                folders.push_back({i, source.name, source.path, "*.*"});
        }
        auto scan = std::make_unique<CKeywordScan>(folders, keywords, text, result, kNewsFindRecordBytes);
        // The host takes over the scan, and the view keeps only the run. When the scan ends before
        // RunScan returns, the result is null and there is nothing to cancel.
        m_scanRun = m_host.RunScan(*this, 500, std::move(scan), [this](int found) { SearchEnded(found); });
        return;
    }
    ::DeleteFileA(result.c_str());
    SearchEnded(0);
}

void CNewsView::OnSearchResults()
{
    std::vector<std::string> names;
    // Names are in source order, so a name's position equals its source index. Cancelling the
    // dialog leaves the view as it is.
    for (int i = 0; i < m_configured; ++i) names.push_back(m_sources[static_cast<size_t>(i)].name);
    if (m_host.ChooseResult(*this, &m_resultRow, names)) ShowResult(m_resultRow);
}

}  // namespace info
