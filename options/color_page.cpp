// 外观 (CColorPage): the colour scheme chooser, the colour entries with the palette, saving and deleting
// schemes, the four display fonts, and a preview of the screens in the working colours.
#include "options/color_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/ddx.h"
#include "framework/seams.h"
#include "res/option_pages_res.h"
#include "ui/small_dialogs.h"

namespace {

// Palette cells: 30 x 20 pixels, 40 and 26 apart, inside the palette frame.
constexpr int kCellWidth = 30, kCellHeight = 20, kCellStepX = 40, kCellStepY = 26, kCellLeft = 6, kCellTop = 12;

// Indexed by font slot, in the order FontSlotOfButton returns. Sizes are positive pixel heights;
// MakeFont does the negating. RestoreFonts copies these and then adjusts slot 1 on one platform.
const UserFontSlot kDefaultFonts[kUserFontCount] = {
    {"System", 16, 400}, {"Arial", 15, 400}, {"宋体", 14, 400}, {"System", 16, 400}};

// Button id -> font slot (key number - 1).
int FontSlotOfButton(UINT id)
{
    // An id outside the four gives -1, which ChooseFont's range check turns into no action.
    switch (id) {
    case IDC_FONT_TABLE: return 0;
    case IDC_FONT_CHART: return 1;
    case IDC_FONT_INFO: return 2;
    case IDC_FONT_PANEL: return 3;
    default: return -1;
    }
}

// The window rectangle comes in screen coordinates; mapping it as two points from the desktop
// gives page client coordinates, the system in which the page paints and receives mouse clicks.
RECT ChildRect(HWND page, int id)
{
    RECT r = {};
    HWND child = ::GetDlgItem(page, id);
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// FillRect leaves out the right and bottom edges, so neighbouring fills may share a coordinate
// without overlapping.
void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    RECT r = {left, top, right, bottom};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// LineTo does not draw the end pixel. The old pen goes back before the new one is deleted, since a
// GDI object must not be deleted while selected into a DC.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF color)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// Uses whatever font and background mode the DC holds, so PaintPreview selects the font and sets
// TRANSPARENT first.
void Text(HDC dc, int x, int y, const char* text, COLORREF color)
{
    ::SetTextColor(dc, color);
    ::TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// Caps the user's size so large fonts still fit the small preview: size 16 with a maximum of 14
// gives -14. The minus asks for character height rather than cell height. The caller deletes the
// font.
HFONT MakeFont(const UserFontSlot& slot, int maxHeight)
{
    const int height = slot.size > maxHeight ? maxHeight : slot.size;
    return ::CreateFontA(-height, 0, 0, 0, slot.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, slot.name);
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CColorPage, CPropertyPage)
    FW_ON_CBN_SELCHANGE(IDC_COLOR_SCHEME, OnSchemeChange)
    FW_ON_LBN_SELCHANGE(IDC_COLOR_ENTRIES, OnEntryChange)
    FW_ON_BN_CLICKED(IDC_COLOR_OTHER, OnOtherColor)
    FW_ON_BN_CLICKED(IDC_COLOR_SAVEAS, OnSaveAs)
    FW_ON_BN_CLICKED(IDC_COLOR_DELETE, OnDelete)
    FW_ON_BN_CLICKED(IDC_FONT_DEFAULT, OnRestoreFonts)
    FW_ON_COMMAND_RANGE(IDC_FONT_TABLE, IDC_FONT_INFO, OnFont)
    FW_ON_WM_PAINT()
    FW_ON_WM_LBUTTONDOWN()
FW_END_MESSAGE_MAP()

CColorPage::CColorPage(OptionPagesContext& context) : CPropertyPage(IDD_OPT_COLOR), m_context(context) {}

// Fixes the working state before filling the controls: m_chosen and m_colors first, then the lists
// and button states that depend on them.
BOOL CColorPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const SchemeTable& table = m_context.schemes;
    // A stored index outside the table falls back to scheme 0; for example, current 7 with five
    // schemes gives 0.
    m_chosen = table.current >= 0 && table.current < static_cast<int>(table.schemes.size()) ? table.current : 0;
    if (!table.schemes.empty()) m_colors = table.schemes[static_cast<size_t>(m_chosen)].colors;
    FillSchemes();
    HWND entries = ::GetDlgItem(m_hWnd, IDC_COLOR_ENTRIES);
    // Added in kColorEntries order, because the list position is used directly as the index
    // m_entry.
    for (const ColorEntry& entry : kColorEntries)
        ::SendMessageA(entries, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name));
    SelectEntry(0);
    ApplyButtonRules();
    m_preview = ChildRect(m_hWnd, IDC_COLOR_PREVIEW);
    m_palette = ChildRect(m_hWnd, IDC_COLOR_PALETTE);
    // The preview control only marks a place. Its rectangle is measured first, then it is hidden
    // so that it does not cover what OnPaint draws there.
    GetDlgItem(IDC_COLOR_PREVIEW)->ShowWindow(SW_HIDE);
    return TRUE;
}

// Chooser positions are scheme indices. Set m_chosen before calling, as the last step selects it.
// CB_SETCURSEL raises no selection notice, so this does not run OnSchemeChange.
void CColorPage::FillSchemes()
{
    HWND chooser = ::GetDlgItem(m_hWnd, IDC_COLOR_SCHEME);
    ::SendMessageA(chooser, CB_RESETCONTENT, 0, 0);
    for (const SchemeEntry& scheme : m_context.schemes.schemes)
        ::SendMessageA(chooser, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(scheme.name.c_str()));
    ::SendMessageA(chooser, CB_SETCURSEL, static_cast<WPARAM>(m_chosen), 0);
}

// Must follow each change of m_chosen, since both buttons depend on it alone.
void CColorPage::ApplyButtonRules()
{
    GetDlgItem(IDC_COLOR_DELETE)->EnableWindow(CanDeleteScheme(m_chosen));
    GetDlgItem(IDC_COLOR_SAVEAS)->EnableWindow(CanSaveSchemeAs(m_chosen));
}

// Switches the working colours to scheme n. A CB_ERR from the chooser is negative and is refused
// by the range check.
void CColorPage::ChooseScheme(int n)
{
    SchemeTable& table = m_context.schemes;
    if (n < 0 || n >= static_cast<int>(table.schemes.size())) return;
    // Scheme 0 holds the custom colours. They are edited only in m_colors, so they must be stored
    // before m_chosen and m_colors are overwritten, or leaving scheme 0 would lose the edits.
    if (m_chosen == 0 && !table.schemes.empty()) table.schemes[0].colors = m_colors;
    m_chosen = n;
    ::SendMessageA(::GetDlgItem(m_hWnd, IDC_COLOR_SCHEME), CB_SETCURSEL, static_cast<WPARAM>(n), 0);
    ApplyButtonRules();
    m_colors = table.schemes[static_cast<size_t>(n)].colors;
    Invalidate(FALSE);
}

void CColorPage::OnSchemeChange()
{
    ChooseScheme(static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, IDC_COLOR_SCHEME), CB_GETCURSEL, 0, 0)));
}

void CColorPage::SelectEntry(int entry)
{
    // Anything out of range becomes -1, meaning no entry. Passed to LB_SETCURSEL, -1 also clears
    // the list's selection.
    m_entry = entry >= 0 && entry < kColorEntryCount ? entry : -1;
    ::SendMessageA(::GetDlgItem(m_hWnd, IDC_COLOR_ENTRIES), LB_SETCURSEL, static_cast<WPARAM>(m_entry), 0);
}

void CColorPage::OnEntryChange()
{
    const LRESULT sel = ::SendMessageA(::GetDlgItem(m_hWnd, IDC_COLOR_ENTRIES), LB_GETCURSEL, 0, 0);
    m_entry = sel == LB_ERR ? -1 : static_cast<int>(sel);
}

// Edits go to m_colors, not to the table, so a named scheme keeps its stored colours. A pick made
// on scheme 3 moves the choice to 0; ChooseScheme writes the result into schemes[0] when another
// scheme is chosen next.
void CColorPage::SetColor(uint32_t color)
{
    // With no entry selected there is nothing to colour, and -1 must not be used as an index.
    if (m_entry < 0) return;
    if (m_chosen != 0) {
        // The custom scheme starts from the colours on show.
        m_chosen = 0;
        ::SendMessageA(::GetDlgItem(m_hWnd, IDC_COLOR_SCHEME), CB_SETCURSEL, 0, 0);
        ApplyButtonRules();
    }
    m_changed = true;
    SetEntryColor(m_colors, m_entry, color);
    Invalidate(FALSE);
}

// Cells run left to right in rows of five. Cell 7 is column 2, row 1: left is 6 + 2 * 40 = 86 and
// top is 12 + 26 = 38 from the palette frame. Painting and hit testing both use this, so they stay
// in step.
RECT CColorPage::PaletteCell(int cell) const
{
    const int left = m_palette.left + kCellLeft + (cell % 5) * kCellStepX;
    const int top = m_palette.top + kCellTop + (cell / 5) * kCellStepY;
    return RECT{left, top, left + kCellWidth, top + kCellHeight};
}

void CColorPage::ClickPalette(int cell)
{
    if (cell < 0 || cell >= kPaletteCount) return;
    m_clickedCell = cell;
    SetColor(kPaletteColors[cell]);
}

void CColorPage::OnLButtonDown(UINT, CPoint point)
{
    for (int cell = 0; cell < kPaletteCount; ++cell) {
        const RECT r = PaletteCell(cell);
        // Right and bottom are excluded, and a click in the 10 pixel gap between columns or the 6
        // pixel gap between rows matches no cell.
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
            ClickPalette(cell);
            return;
        }
    }
}

void CColorPage::OnOtherColor()
{
    if (m_entry < 0) return;
    const ColorEntry& entry = kColorEntries[m_entry];
    // An entry holds a list of colour indices; the first supplies the dialog's starting colour.
    COLORREF color = m_colors.colors[entry.colors[0]];
    if (FwChooseColor(m_hWnd, color)) SetColor(color);
}

// Saves the working colours, including unsaved edits, under a name the user gives. The chosen
// scheme does not change. Returns true both for a new scheme and for an overwritten one.
bool CColorPage::SaveAs()
{
    SchemeTable& table = m_context.schemes;
    if (static_cast<int>(table.schemes.size()) >= kMaxSchemes) {
        MessageBox("配色方案太多，不能再添加!", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::string name;
    if (!m_context.host.AskText(m_hWnd, "保存方案", "将此配色方案另存为:", name)) return false;
    const SaveSchemeResult result = SaveSchemeAs(table, name, m_colors, nullptr);
    // Only an added scheme lengthens the chooser, so a replaced one needs no refill.
    if (result == SaveSchemeResult::Added) FillSchemes();
    return result == SaveSchemeResult::Added || result == SaveSchemeResult::Replaced;
}

bool CColorPage::DeleteChosen()
{
    SchemeTable& table = m_context.schemes;
    // The scheme in use is refused with its own message before the general rule and the
    // confirmation are reached.
    if (m_chosen == table.current) {
        MessageBox("不能删除当前正在使用的方案!", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!CanDeleteScheme(m_chosen) || MessageBox("你确定删除此方案吗?", nullptr, MB_OKCANCEL) != IDOK) return false;
    int chosen = m_chosen;
    // The index to show next comes back through the last argument. m_chosen must take it before
    // the colours are read and the chooser is refilled, because both use it.
    if (DeleteScheme(table, m_chosen, &chosen) != DeleteSchemeResult::Deleted) return false;
    m_chosen = chosen;
    m_colors = table.schemes[static_cast<size_t>(m_chosen)].colors;
    FillSchemes();
    ApplyButtonRules();
    Invalidate(FALSE);
    return true;
}

// Writes straight into the context's user settings, whereas colour edits stay in m_colors.
// Cancelling the dialog leaves the slot untouched.
void CColorPage::ChooseFont(int slot)
{
    if (slot < 0 || slot >= kUserFontCount) return;
    UserFontSlot& font = m_context.user.fonts[slot];
    FwFontChoice choice;
    choice.owner = m_hWnd;
    // CF_INITTOLOGFONTSTRUCT makes the dialog open on the face, height and weight filled in below;
    // without it they would be ignored.
    choice.flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    std::strncpy(choice.font.lfFaceName, font.name, LF_FACESIZE - 1);
    choice.font.lfHeight = font.size;
    choice.font.lfWeight = font.weight;
    if (!FwChooseFont(choice)) return;
    // Clearing the whole field and copying one byte less than its size keeps the name terminated
    // even when it is cut.
    std::memset(font.name, 0, sizeof font.name);
    std::strncpy(font.name, choice.font.lfFaceName, sizeof font.name - 1);
    // The dialog reports character height as a negative number, so -16 is stored as 16, the sign
    // MakeFont expects. A zero height or weight keeps the old value.
    if (choice.font.lfHeight != 0) font.size = std::abs(static_cast<int>(choice.font.lfHeight));
    if (choice.font.lfWeight != 0) font.weight = static_cast<int>(choice.font.lfWeight);
    m_changed = true;
    Invalidate(FALSE);
}

void CColorPage::OnFont(UINT id) { ChooseFont(FontSlotOfButton(id)); }

void CColorPage::RestoreFonts()
{
    if (MessageBox("你确定将报表字、信息字、图表字、资讯字等都恢复到系统缺省设置吗?", nullptr,
                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        return;
    for (int i = 0; i < kUserFontCount; ++i) m_context.user.fonts[i] = kDefaultFonts[i];
    // Has to come after the loop, which would otherwise put weight 400 back.
    if (!m_context.user.platformIsNT) m_context.user.fonts[1].weight = 700;
    m_changed = true;
    Invalidate(FALSE);
}

// BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
void CColorPage::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    PaintPalette(dc);
    PaintPreview(dc);
    ::EndPaint(m_hWnd, &ps);
}

void CColorPage::PaintPalette(HDC dc)
{
    for (int cell = 0; cell < kPaletteCount; ++cell) {
        const RECT r = PaletteCell(cell);
        const COLORREF border = cell == m_clickedCell ? RGB(255, 255, 255) : RGB(192, 192, 192);
        // The border is a rectangle 2 pixels larger on each side, painted first so that the cell's
        // colour covers its middle. The last clicked cell gets white, the others grey.
        Fill(dc, r.left - 2, r.top - 2, r.right + 2, r.bottom + 2, border);
        Fill(dc, r.left, r.top, r.right, r.bottom, kPaletteColors[cell]);
    }
}

// Draws a sample of the screens from m_colors and the user fonts at the hidden control's place.
// The numbers into c are fixed colour indices, so they must stay in step with the scheme's colour
// order.
void CColorPage::PaintPreview(HDC target)
{
    const int width = m_preview.right - m_preview.left, height = m_preview.bottom - m_preview.top;
    if (width <= 0 || height <= 0) return;
    // Drawn off-screen, then copied.
    HDC dc = ::CreateCompatibleDC(target);
    // Made from the target, not the memory DC: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    const uint32_t* c = m_colors.colors;
    Fill(dc, 0, 0, width, height, c[0]);
    ::SetBkMode(dc, TRANSPARENT);

    // Chart: labels, the time, a drawn line, candles and the flat line.
    HFONT chartFont = MakeFont(m_context.user.fonts[1], 14);
    HGDIOBJ oldFont = ::SelectObject(dc, chartFont);
    // The chart takes the top 45 percent: a height of 200 gives 90. The table and information
    // parts are placed downwards from here.
    const int chartBottom = height * 45 / 100;
    Line(dc, 1, 1, width - 2, 1, c[1]);
    Line(dc, 1, chartBottom, width - 2, chartBottom, c[1]);
    Text(dc, 4, 4, "图形文字", c[9]);
    Fill(dc, 60, 3, 132, 18, c[10]);
    Text(dc, 62, 4, "高亮背景色", c[9]);
    Text(dc, 4, chartBottom - 16, "99/01/01 12:12", c[2]);
    Text(dc, width / 2, 4, "画线工具:", c[11]);
    Line(dc, width / 2, 22, width - 8, chartBottom - 24, c[11]);
    const int flat = chartBottom / 2 + 8;
    Line(dc, 4, flat, width - 8, flat, c[5]);
    for (int i = 0; i < 6; ++i) {
        const int x = 12 + i * 14;
        const bool up = i % 2 == 0;
        // The remainder scatters the six candles by 0, 5, 10, 4, 9 and 3 pixels, a fixed pattern
        // that looks the same at each repaint.
        const int top = flat - 14 + (i * 5) % 11, bottom = top + 16;
        Line(dc, x + 3, top - 4, x + 3, bottom + 4, up ? c[3] : c[4]);
        if (up) {
            HBRUSH hollow = static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
            HPEN pen = ::CreatePen(PS_SOLID, 1, c[3]);
            HGDIOBJ oldPen = ::SelectObject(dc, pen);
            HGDIOBJ oldBrush = ::SelectObject(dc, hollow);
            // Painting the body in the background colour hides the wick drawn through it; the
            // hollow rectangle then adds only the outline. The order matters.
            Fill(dc, x, top, x + 7, bottom, c[0]);
            ::Rectangle(dc, x, top, x + 7, bottom);
            ::SelectObject(dc, oldBrush);
            ::SelectObject(dc, oldPen);
            ::DeleteObject(pen);
        } else {
            Fill(dc, x, top, x + 7, bottom, c[4]);
        }
    }
    ::SelectObject(dc, oldFont);
    ::DeleteObject(chartFont);

    // Quote table: frame lines, headings and three numbered rows.
    HFONT tableFont = MakeFont(m_context.user.fonts[0], 13);
    oldFont = ::SelectObject(dc, tableFont);
    const int rowHeight = 15, tableTop = chartBottom + 4;
    const int columns[] = {4, 22, 70, 110, width - 4};
    const char* const headings[] = {"", "名称", "现价", "总量"};
    // Starts at 1 because the row number column has no heading.
    for (int i = 1; i < 4; ++i) Text(dc, columns[i], tableTop, headings[i], c[24]);
    Text(dc, columns[3] + 26, tableTop, "\xA1\xFD", c[25]);  // the sort arrow
    const char* const names[] = {"证券一", "证券二", "证券三"};
    const char* const prices[] = {"12.35", "8.02", "5.50"};
    const char* const volumes[] = {"3562", "1208", "640"};
    const uint32_t priceColors[] = {c[26], c[27], c[28]};
    for (int r = 0; r < 3; ++r) {
        // Row 0 of the grid is the headings, so with tableTop 94 the rows start at 109, 124 and
        // 139.
        const int y = tableTop + (r + 1) * rowHeight;
        Line(dc, 2, y - 1, width - 3, y - 1, c[22]);
        // Lies one pixel above the next row's frame line, so both colours show: with y at 109 they
        // are at 122 and 123.
        if (r == 0) Line(dc, 2, y + rowHeight - 2, width - 3, y + rowHeight - 2, c[23]);
        char number[4];
        std::snprintf(number, sizeof number, "%d", r + 1);
        Text(dc, columns[0], y, number, c[24]);
        Text(dc, columns[1], y, names[r], c[29]);
        Text(dc, columns[2], y, prices[r], priceColors[r]);
        Text(dc, columns[3], y, volumes[r], c[31]);
    }
    ::SelectObject(dc, oldFont);
    ::DeleteObject(tableFont);

    // Information and function-tree texts on their background.
    HFONT infoFont = MakeFont(m_context.user.fonts[2], 13);
    oldFont = ::SelectObject(dc, infoFont);
    // Clears the heading, the three rows and a 4 pixel gap: tableTop 94 gives 158.
    const int infoTop = tableTop + 4 * rowHeight + 4;
    Fill(dc, 2, infoTop, width - 2, height - 2, c[35]);
    Text(dc, 6, infoTop + 2, "资料和资讯文本", c[32]);
    Text(dc, width / 2 + 4, infoTop + 2, "功能树文本", c[34]);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(infoFont);

    ::BitBlt(target, m_preview.left, m_preview.top, width, height, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}
