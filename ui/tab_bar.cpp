// The paged tab bar: set-up, tabs, selection and clicks.
#include "ui/tab_bar.h"

#include "ui/draw_helper.h"

// Keeps a bar of overlapping buttons, the current one among them and the notice to the parent when
// a click changes it. A tab is laid out against the one before it, so inserting shifts all later
// ones; pages, window regions and final positions are then worked out by the layout methods, at
// once or at the end of a batch. A click comes in as a button message, which turns the page or
// goes through SelectTab to the parent. Set-up comes first, because a new tab copies the stored
// defaults and is measured from the bitmaps and the bar's client area.
FW_IMPLEMENT_DYNAMIC(CTabBar, CWnd)

FW_BEGIN_MESSAGE_MAP(CTabBar, CWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_SIZE()
    FW_ON_WM_ERASEBKGND()
    FW_ON_MESSAGE(UM_SKINBUTTON_CLICK, OnButtonClicked)
FW_END_MESSAGE_MAP()

CTabBar::CTabBar() = default;

CTabBar::~CTabBar()
{
    // The buttons go before the skins that GiveSkins handed to them.
    for (TabItem* item : m_tabs) DestroyTab(item);
    m_tabs.clear();
    for (CBitmap*& skin : m_skins) {
        delete skin;
        skin = nullptr;
    }
    m_pages.clear();
    if (m_backward.m_hWnd) m_backward.DestroyWindow();
    if (m_forward.m_hWnd) m_forward.DestroyWindow();
}

// Puts the set-up back to its defaults and deletes the loaded skins, so overlap, indent, text
// colours, bitmaps and gradient must be set after this call. Existing tabs are not touched.
void CTabBar::Init(int ownerId, int layoutKind, int marginX, int marginY)
{
    m_ownerId = ownerId;
    m_layout = layoutKind;
    m_marginX = marginX;
    m_marginY = marginY;
    m_overlap = 1;
    m_indent = 0;
    for (int i = 0; i < 3; ++i) {
        m_fontHeights[i] = 12;
        m_textColors[i] = 0;
        m_fontStyles[i] = 0;
    }
    for (int& offset : m_textOffsets) offset = 0;
    m_drawHook = nullptr;
    m_backgroundMode = 0;
    m_curTab = -1;
    m_curPage = -1;
    for (CBitmap*& skin : m_skins) {
        delete skin;
        skin = nullptr;
    }
    m_backwardRect.SetRectEmpty();
    m_forwardRect.SetRectEmpty();
    m_pageArea.SetRectEmpty();
    m_backward.Init(kBackwardId, "", CSkinButton::kPush, 0, TRUE, 0x00FF00);
    m_forward.Init(kForwardId, "", CSkinButton::kPush, 0, TRUE, 0x00FF00);
}

void CTabBar::GiveSkins(CSkinButton* button)
{
    CBitmap* states[CSkinButton::kSlotCount];
    for (int i = 0; i < CSkinButton::kSlotCount; ++i) states[i] = m_skins[i];
    button->CopyBitmaps(states);
}

void CTabBar::SetTabBitmaps(const UINT ids[kSkinCount])
{
    for (int i = 0; i < kSkinCount; ++i) {
        delete m_skins[i];
        m_skins[i] = CSkinButton::LoadOwnedBitmap(ids[i]);
    }
    for (TabItem* item : m_tabs) GiveSkins(item->button);
}

// Each triple fills slots 2, 5 and 8 of a button and leaves the others 0. The rectangles take the
// size of the first bitmap at the origin; OnSize later only shifts them, so this size is the one
// the page buttons keep.
void CTabBar::SetPageButtonBitmaps(const UINT backward[3], const UINT forward[3])
{
    const UINT* triples[2] = {backward, forward};
    CSkinButton* buttons[2] = {&m_backward, &m_forward};
    CRect* rects[2] = {&m_backwardRect, &m_forwardRect};
    for (int b = 0; b < 2; ++b) {
        const UINT ids[CSkinButton::kSlotCount] = {0, 0, triples[b][0], 0, 0, triples[b][1], 0, 0, triples[b][2]};
        buttons[b]->SetBitmaps(ids);
        const CSize size = CDrawHelper::GetBitmapSizeById(triples[b][0]);
        *rects[b] = CRect(0, 0, size.cx, size.cy);
    }
}

void CTabBar::SetGradientBackground(COLORREF color1, COLORREF color2, int direction)
{
    m_backgroundMode = 1;
    m_gradient1 = color1;
    m_gradient2 = color2;
    m_gradientDirection = direction;
}

void CTabBar::SetTabTextColors(COLORREF color1, COLORREF color2, COLORREF color3, int index)
{
    if (index >= GetTabCount()) return;
    // Storing the colours as well lets tabs added later start with them; a change to a single tab
    // leaves the defaults alone.
    if (index < 0) {
        m_textColors[0] = color1;
        m_textColors[1] = color2;
        m_textColors[2] = color3;
        for (TabItem* item : m_tabs) item->button->SetTextColors(color1, color2, color3);
        return;
    }
    m_tabs[static_cast<size_t>(index)]->button->SetTextColors(color1, color2, color3);
}

// ----- tabs -----

int CTabBar::FindTab(UINT id) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i]->id == id) return static_cast<int>(i);
    return -1;
}

// Returns a button with its window made, sized but still at the origin; InsertTab places it.
// Returns null for an id already in use, since clicks and lookups find tabs by id.
CSkinButton* CTabBar::CreateTabButton(UINT id, const char* text, const char* tip)
{
    if (FindTab(id) >= 0) return nullptr;
    auto* button = new CSkinButton(id, text, CSkinButton::kStaysChecked, 5, TRUE, 0x00FF00);
    GiveSkins(button);
    button->SetTipText(tip);
    button->SetTextColors(m_textColors[0], m_textColors[1], m_textColors[2]);
    button->SetFontHeights(m_fontHeights[0], m_fontHeights[1], m_fontHeights[2]);
    button->SetTextOffsets(m_textOffsets[0], m_textOffsets[1], m_textOffsets[2], m_textOffsets[3], m_textOffsets[4],
                           m_textOffsets[5]);
    button->SetFontStyles(m_fontStyles[0], m_fontStyles[1], m_fontStyles[2]);
    button->SetDrawHook(m_drawHook);

    CRect client;
    GetClientRect(&client);
    int width = 0;
    int height = 0;
    if (IsVertical()) {
        // A vertical tab fills the bar's width beyond the margin and is as high as skin 2.
        width = client.Width() - m_marginX;
        height = CDrawHelper::GetBitmapSize(m_skins[2]).cy;
    } else {
        CDC display;
        display.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        CFont font;
        button->CreateStateFont(font, CSkinButton::kNormal);
        CFont* old = display.SelectObject(&font);
        const int textWidth = display.GetTextExtent(CString(text ? text : "")).cx;
        display.SelectObject(old);
        // Skins 0 and 1 stand left and right of the text, with 4 pixels to spare: ends of 6 and 8
        // and a text of 40 give 6 + 40 + 8 + 4 = 58. The skins must therefore be loaded before
        // tabs are added.
        width = CDrawHelper::GetBitmapSize(m_skins[0]).cx + textWidth + CDrawHelper::GetBitmapSize(m_skins[1]).cx + 4;
        height = client.Height() - m_marginY;
    }
    if (!button->Create(nullptr, "", 0x50010000, CRect(0, 0, width, height), this, id)) {
        delete button;
        return nullptr;
    }
    return button;
}

BOOL CTabBar::AddTab(int position, UINT id, const char* text, const char* tip, BOOL indent)
{
    CSkinButton* button = CreateTabButton(id, text, tip);
    if (!button) return FALSE;
    auto* item = new TabItem;
    item->button = button;
    item->id = id;
    item->indent = indent;
    button->BuildRegion(&item->shape);
    if (position < 0 || position > GetTabCount()) position = GetTabCount();
    InsertTab(position, item);
    // In a batch this pass is left to EnableUpdate(TRUE), which runs it once for all the tabs.
    // BuildPages comes first because the other three read the pages and the current page.
    if (!m_batch) {
        BuildPages();
        UpdateTabRegions();
        UpdatePageButtons();
        PositionTabs();
    }
    return TRUE;
}

void CTabBar::MoveTab(TabItem* item, int by, bool repaint)
{
    if (IsVertical())
        item->rect.OffsetRect(0, by);
    else
        item->rect.OffsetRect(by, 0);
    PlaceTabWindow(item, repaint);
}

// Without a window only the rectangle counts. The old size is read before the move, as it could
// not be compared afterwards.
void CTabBar::PlaceTabWindow(TabItem* item, bool repaint)
{
    CSkinButton* button = item->button;
    if (!button->m_hWnd) return;
    CRect before;
    button->GetClientRect(&before);
    button->MoveWindow(&item->rect, repaint ? TRUE : FALSE);
    // A tab whose size changed (the indents and the width of the vertical layouts) takes the shape of its
    // new size, so its caps are cut out where they are drawn.
    if (before.Width() != item->rect.Width() || before.Height() != item->rect.Height()) {
        item->shape.DeleteObject();
        button->BuildRegion(&item->shape);
    }
}

// Links the new tab into the chain of rectangles before it enters m_tabs, so position still counts
// the old tabs and must lie between 0 and their number.
void CTabBar::InsertTab(int position, TabItem* item)
{
    CRect rect;
    item->button->GetClientRect(&rect);
    const size_t at = static_cast<size_t>(position);
    EnableRedraw(false);
    if (!IsVertical()) {
        // The new tab starts m_overlap pixels before its left neighbour ends: with that
        // neighbour's right edge at 62 and an overlap of 1 it starts at 61. Later tabs move on by
        // its width less one overlap, which keeps the chain even.
        const int x = position > 0 ? m_tabs[at - 1]->rect.right - m_overlap : m_marginX;
        rect.OffsetRect(x, m_marginY);
        for (size_t i = at; i < m_tabs.size(); ++i) MoveTab(m_tabs[i], rect.Width() - m_overlap, true);
    } else {
        const int y = position > 0 ? m_tabs[at - 1]->rect.bottom - m_overlap : m_marginY;
        rect.OffsetRect(m_marginX, y);
        // Both layouts make the tab narrower by the indent, on opposite sides: from 4 to 104 with
        // an indent of 10, layout 2 gives 14 to 104 and layout 3 gives 4 to 94.
        if (item->indent) {
            if (m_layout == 2)
                rect.left += m_indent;
            else
                rect.right -= m_indent;
        }
        for (size_t i = at; i < m_tabs.size(); ++i) MoveTab(m_tabs[i], rect.Height() - m_overlap, true);
    }
    item->rect = rect;
    PlaceTabWindow(item, true);
    EnableRedraw(true);

    // The insertion may shift the current tab's index, so its id is kept and looked up again
    // afterwards.
    const UINT currentId = m_curTab >= 0 ? m_tabs[static_cast<size_t>(m_curTab)]->id : 0;
    const bool wasEmpty = m_tabs.empty();
    m_tabs.insert(m_tabs.begin() + position, item);
    // The first tab of an empty bar becomes the current one without a notice to the parent.
    if (wasEmpty) {
        m_curTab = 0;
        item->button->SetCheck(TRUE);
    } else if (m_curTab >= 0) {
        m_curTab = FindTab(currentId);
    }
}

// The window must be gone before the button object behind it is deleted.
void CTabBar::DestroyTab(TabItem* item)
{
    if (item->button->m_hWnd) item->button->DestroyWindow();
    delete item->button;
    item->shape.DeleteObject();
    delete item;
}

void CTabBar::RemoveAllTabs()
{
    EnableRedraw(false);
    for (TabItem* item : m_tabs) DestroyTab(item);
    m_tabs.clear();
    m_pages.clear();
    m_curTab = -1;
    m_curPage = -1;
    if (m_backward.m_hWnd) m_backward.ShowWindow(SW_HIDE);
    if (m_forward.m_hWnd) m_forward.ShowWindow(SW_HIDE);
    EnableRedraw(true);
}

// Calls nest: the count is 0 at rest and below 0 while drawing is off. InsertTab inside a batch
// goes from -1 to -2 and back to -1, so drawing stays off until the batch ends and the count is 0
// again. Each false needs its true, and the count runs on even without a window.
void CTabBar::EnableRedraw(bool on)
{
    m_redrawNesting += on ? 1 : -1;
    if (!m_hWnd) return;
    if (m_redrawNesting < 0) {
        SetRedraw(FALSE);
    } else {
        SetRedraw(TRUE);
        // The tabs moved while drawing was off: they repaint with the bar.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void CTabBar::EnableUpdate(BOOL enable)
{
    if (!enable) {
        EnableRedraw(false);
        m_batch = true;
        return;
    }
    BuildPages();
    UpdateTabRegions();
    UpdatePageButtons();
    PositionTabs();
    EnableRedraw(true);
    m_batch = false;
}

// A non-negative index wins and the id is then ignored. The result is also -1 while there are no
// pages, so in a batch begun on an empty bar no tab can be selected or given data until
// EnableUpdate(TRUE) has built them.
int CTabBar::ResolveTab(int index, UINT id) const
{
    if (m_tabs.empty() || m_pages.empty() || m_curPage < 0) return -1;
    if (index < 0) return FindTab(id);
    return index < GetTabCount() ? index : -1;
}

BOOL CTabBar::SelectTab(int index, UINT id)
{
    const int target = ResolveTab(index, id);
    if (target < 0) return FALSE;
    for (int i = 0; i < GetTabCount(); ++i) m_tabs[static_cast<size_t>(i)]->button->SetCheck(i == target);
    const int old = m_curTab;
    m_curTab = target;
    const TabPage& page = m_pages[static_cast<size_t>(m_curPage)];
    const auto onPage = [&page](int i) { return i >= page.first && i <= page.last; };
    // The selected tab and its neighbours are cut differently, so the shapes change with the
    // selection. Only the current page's shapes are kept up to date; SetCurPage redoes them for
    // another page.
    if (onPage(old) || onPage(target)) UpdateTabRegions();
    return TRUE;
}

void CTabBar::GetCurTab(int& index, UINT& id) const
{
    index = m_curTab;
    id = m_curTab >= 0 ? m_tabs[static_cast<size_t>(m_curTab)]->id : 0;
}

BOOL CTabBar::SetTabData(int index, UINT id, LONG value)
{
    const int target = ResolveTab(index, id);
    if (target < 0) return FALSE;
    m_tabs[static_cast<size_t>(target)]->data = value;
    return TRUE;
}

// The result 0 stands both for a missing tab and for a stored 0.
LONG CTabBar::GetTabData(int index, UINT id) const
{
    const int target = ResolveTab(index, id);
    return target < 0 ? 0 : m_tabs[static_cast<size_t>(target)]->data;
}

// ----- messages -----

int CTabBar::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1) return -1;
    // The page buttons start hidden, without WS_VISIBLE; UpdatePageButtons shows them once there
    // are two pages.
    m_backward.Create(nullptr, "Backward", WS_CHILD, m_backwardRect, this, kBackwardId);
    m_forward.Create(nullptr, "Forward", WS_CHILD, m_forwardRect, this, kForwardId);
    return 0;
}

LRESULT CTabBar::OnButtonClicked(WPARAM, LPARAM lParam)
{
    const UINT id = static_cast<UINT>(lParam);
    // The page buttons report through the same message, so a tab must not use either of their ids:
    // its click would turn the page. SetCurPage ignores a page outside the range, so no check is
    // needed here.
    if (id == kBackwardId) {
        SetCurPage(m_curPage - 1);
        return 0;
    }
    if (id == kForwardId) {
        SetCurPage(m_curPage + 1);
        return 0;
    }
    const int index = FindTab(id);
    // A click on the current tab sends no notice.
    if (index < 0 || index == m_curTab) return 0;
    auto* info = new TabSwitchInfo;
    info->ownerId = m_ownerId;
    // The old tab is recorded before SelectTab overwrites m_curTab. The notice goes out after it,
    // so a parent that calls GetCurTab while handling it gets the new tab.
    info->oldIndex = m_curTab;
    info->oldId = m_curTab >= 0 ? static_cast<int32_t>(m_tabs[static_cast<size_t>(m_curTab)]->id) : -1;
    info->newIndex = index;
    info->newId = static_cast<int32_t>(id);
    SelectTab(index, id);
    ::SendMessageA(::GetParent(m_hWnd), UM_TABBAR_SWITCH, 0, reinterpret_cast<LPARAM>(info));
    delete info;
    return 0;
}

void CTabBar::OnDrawBackground(CDC*) {}
