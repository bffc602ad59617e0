// The formula-parameter panel (see desc_form_dlg.h).
#include "analysis/desc_form_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/outside_libraries.h"
#include "res/analysis_dialogs_res.h"

namespace {

// One scroll position for every panel of the process.
int g_descFormScroll = 0;

// The height of a group box's caption line, in dialog units: a panel in a group box starts below it.
constexpr int kDescPanelCaptionDlu = 8;
constexpr char kNoParamsText[] = "本指标无参数需要设置";

// Returns at most 63 characters of the box's text, and an empty string when the box is empty or
// cannot be read.
std::string DescFormEditText(HWND panel, int p)
{
    char text[64] = {};
    ::GetDlgItemTextA(panel, IDC_ANL_PARAM_EDIT + p, text, sizeof text);
    return text;
}

void ShowDescFormValue(HWND panel, int p, float value)
{
    char text[32];
    // Rounds to a whole number and pads it to five places: 12 becomes three spaces and "12".
    std::snprintf(text, sizeof text, "%5.f", static_cast<double>(value));
    ::SetDlgItemTextA(panel, IDC_ANL_PARAM_EDIT + p, text);
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CDescFormDlg, CDialog)
    FW_ON_WM_PAINT()
    FW_ON_WM_VSCROLL()
    FW_ON_WM_MOUSEACTIVATE()
    FW_ON_MESSAGE(UM_PARAMSRESTORE, OnRestore)
FW_END_MESSAGE_MAP()

CDescFormDlg::CDescFormDlg()
{
    // The negative height asks for characters 13 units high, without the font's internal leading.
    // The panel owns this font and uses it for its own text as well as for the edit boxes.
    m_font = ::CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
}

CDescFormDlg::~CDescFormDlg()
{
    // The window goes first, because its edit boxes still use the font deleted next.
    if (m_hWnd) DestroyWindow();
    if (m_font) ::DeleteObject(m_font);
}

// An engine set on the panel wins over the shared one. The result can be null, which SetIndicator
// checks for.
CalcInterface* CDescFormDlg::Engine() const { return m_calc ? m_calc : GetCalcInterface(); }

void CDescFormDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int p = 0; p < kParamPlaces; ++p) DDX_Control(dx, IDC_ANL_PARAM_SPIN + p, m_spins[p]);
}

bool CDescFormDlg::Create(CWnd* host, const RECT& area)
{
    if (!CDialog::Create(IDD_ANL_PARAM_PANEL, host)) return false;
    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, kDescFormId);
    ::MoveWindow(m_hWnd, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    ::ShowWindow(m_hWnd, SW_SHOW);
    // The boxes get the font that Relayout measures, so the values match the text around them.
    // They do not own it.
    for (int p = 0; p < kParamPlaces; ++p)
        GetDlgItem(IDC_ANL_PARAM_EDIT + p)->SetFont(CFont::FromHandle(m_font), FALSE);
    return true;
}

// Places the panel inside a frame control of the host. The frame's rectangle is turned from screen
// to host coordinates and shrunk by two pixels on each side to leave the border visible.
bool CDescFormDlg::CreateInFrame(CWnd* host, int frameId, CWnd* owner)
{
    RECT frame;
    HWND frameWnd = ::GetDlgItem(host->m_hWnd, frameId);
    ::GetWindowRect(frameWnd, &frame);
    ::MapWindowPoints(nullptr, host->m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
    ::InflateRect(&frame, -2, -2);
    // A group box keeps its caption in sight: the panel starts below the caption's line.
    char frameClass[16] = {};
    ::GetClassNameA(frameWnd, frameClass, sizeof frameClass);
    // Button types are numbers in the low style bits and not separate flags, so the type is masked
    // out and compared as a whole.
    if (lstrcmpiA(frameClass, "Button") == 0 && (::GetWindowLongA(frameWnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) {
        RECT caption = {0, 0, 0, kDescPanelCaptionDlu};
        ::MapDialogRect(host->m_hWnd, &caption);
        // Dialog units depend on the host's font: 8 vertical units are one base height, for
        // example 16 pixels when the base height is 16.
        frame.top += caption.bottom;
    }
    if (!Create(host, frame)) return false;
    // The rectangle is relative to the panel itself, hence the zero origin. It must be set before
    // SetIndicator, which takes the text width from it.
    SetPosition(0, 0, frame.right - frame.left, frame.bottom - frame.top, owner);
    HideParams();
    return true;
}

void CDescFormDlg::SetPosition(int left, int top, int right, int bottom, CWnd* owner)
{
    m_rect = {left, top, right, bottom};
    // Scrolling and SetIndicator alter m_rect; this copy is what they return to.
    m_initialRect = m_rect;
    m_owner = owner;
}

void CDescFormDlg::HideParams()
{
    for (int p = 0; p < kParamPlaces; ++p) {
        ShowItem(m_hWnd, IDC_ANL_PARAM_EDIT + p, false);
        ShowItem(m_hWnd, IDC_ANL_PARAM_SPIN + p, false);
    }
}

int CDescFormDlg::ShownParams() const
{
    if (!m_record || !m_record->paramText) return 0;
    // The smallest of three limits: the record's parameters, the boxes of the template and the
    // places found in the text. With 5 parameters but room for 3 in the text, 3 are shown.
    return std::min({static_cast<int>(m_record->paramCount), kParamPlaces, m_layout.placeCount});
}

void CDescFormDlg::Relayout()
{
    // Cleared first, so the early return below leaves no places from the previous indicator.
    m_layout = ParamLayout();
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, m_font);
    // Starting values in case the measurement fails; the lower limit of 1 further down keeps the
    // divisions from dividing by zero.
    SIZE x{6, 13};
    ::GetTextExtentPoint32A(dc, "X", 1, &x);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    m_charWidth = std::max<int>(x.cx, 1);
    m_charHeight = std::max<int>(x.cy, 1);
    if (!m_record || !m_record->paramText || m_record->paramCount == 0) return;
    // The scroll bar's width is taken off whether or not it shows. A width of 300 with a 17 pixel
    // bar and 7 pixel characters gives 283 / 7 = 40 columns.
    const int columns = (m_rect.right - m_rect.left - ::GetSystemMetrics(SM_CXVSCROLL)) / m_charWidth;
    // One more than the whole cells, so a box always fits its gap: 58 pixels at 7 per cell is 8
    // whole cells, and 9 are reserved.
    const int cells = m_cellWidth / m_charWidth + 1;
    m_layout = LayoutParamText(m_record->paramText, columns, cells);
}

// Switches the panel to another formula: resets values and scrolling, fetches the record from the
// engine, lays out its text and puts a box with its spin button at each place. OnPaint later draws
// the text on the same grid.
void CDescFormDlg::SetIndicator(int kind, int number, int periodSlot, bool special)
{
    std::fill(std::begin(m_current), std::end(m_current), 0.0f);
    std::fill(std::begin(m_saved), std::end(m_saved), 0.0f);
    // A period outside the table falls back to slot 5.
    m_slot = periodSlot >= 0 && periodSlot < CALC_PERIOD_COUNT ? periodSlot : 5;
    g_descFormScroll = 0;
    // Undoes the offset left by scrolling and the bottom edge set for the previous content.
    m_rect = m_initialRect;
    if (m_hWnd) ::SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
    // Measured once, from the template's sizes. The boxes are resized below, so measuring again
    // would start from altered widths.
    if (m_cellWidth < 0 && m_hWnd) {
        RECT edit{}, spin{};
        ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_ANL_PARAM_EDIT), &edit);
        ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_ANL_PARAM_SPIN), &spin);
        m_cellWidth = (edit.right - edit.left) + (spin.right - spin.left);
    }
    CalcInterface* calc = Engine();
    // The record belongs to the engine and is not copied; OnSpin and ApplyParams write into it
    // directly. It is null for a special item, a negative number or a missing engine.
    m_record = !special && calc && number >= 0 ? calc->GetIndexInfo(static_cast<uint8_t>(kind), number) : nullptr;
    if (!m_hWnd) return;
    Relayout();
    if (m_record && m_record->paramText && m_record->paramCount > 0) {
        // Loads values even for parameters that get no box, so the array ApplyParams hands out
        // holds their stored values too.
        for (int p = 0; p < m_record->paramCount && p < kParamPlaces; ++p)
            m_current[p] = m_saved[p] = m_record->params[p].value[m_slot];
        for (int p = 0; p < ShownParams(); ++p) {
            // With 7 by 13 characters, column 10 of row 1 puts the box at x = 68 and 23 pixels
            // below m_rect.top. The row step of character height plus 8 must stay the same as in
            // OnPaint and in the content height.
            const ParamPlace place = m_layout.places[p];
            HWND edit = ::GetDlgItem(m_hWnd, IDC_ANL_PARAM_EDIT + p);
            ::MoveWindow(edit, std::max(0, place.column * m_charWidth - 2),
                         m_rect.top + place.row * (m_charHeight + 8) + 2, m_cellWidth, m_charHeight + 2, TRUE);
            ShowDescFormValue(m_hWnd, p, m_current[p]);
            ::ShowWindow(edit, SW_SHOW);
            // Paired after the move, because an up-down that aligns to its buddy takes its place
            // from the buddy's position at that moment.
            m_spins[p].SetBuddy(CWnd::FromHandle(edit));
        }
        for (int p = 0; p < ShownParams(); ++p) ShowItem(m_hWnd, IDC_ANL_PARAM_SPIN + p, true);
    }
    // One row more than the text has, as spare room at the end: 3 rows of 13 pixel characters give
    // 21 * 4 = 84.
    const int content = (m_charHeight + 8) * (static_cast<int>(m_layout.rows.size()) + 1);
    m_rect.bottom = m_rect.top + content;
    ::SetScrollRange(m_hWnd, SB_VERT, 0, content, TRUE);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CDescFormDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ old = ::SelectObject(dc, m_font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    // Without a record the panel is just cleared; a record with no parameters shows the fixed note
    // instead of its text.
    if (m_record && m_record->paramText) {
        if (m_record->paramCount == 0) {
            ::TextOutA(dc, 1, 1, kNoParamsText, static_cast<int>(sizeof kNoParamsText - 1));
        } else {
            // Character by character on the layout's grid, so the boxes stand where the layout left room
            // whatever the widths of the font's characters.
            for (size_t i = 0; i < m_layout.rows.size(); ++i) {
                const std::string& row = m_layout.rows[i];
                // Counted from m_rect.top, which OnVScroll moves together with the child boxes, so
                // text and boxes stay on one line.
                const int y = m_rect.top + 2 + static_cast<int>(i) * (m_charHeight + 8);
                size_t k = 0;
                while (k < row.size()) {
                    // A byte from 0x81 up starts a two-byte character, which takes two cells and
                    // must be drawn as a pair. At the very end of a row it is drawn alone, so
                    // nothing past the string is read.
                    const int width = static_cast<unsigned char>(row[k]) >= 0x81 && k + 1 < row.size() ? 2 : 1;
                    // The byte index k is also the grid column: k = 10 at 7 pixels per cell draws
                    // at x = 71.
                    if (row[k] != ' ') ::TextOutA(dc, 1 + static_cast<int>(k) * m_charWidth, y, row.c_str() + k, width);
                    k += static_cast<size_t>(width);
                }
            }
        }
    }
    ::SelectObject(dc, old);
    ::EndPaint(m_hWnd, &ps);
}

void CDescFormDlg::OnVScroll(UINT code, UINT, CWnd*)
{
    int low = 0, high = 0;
    ::GetScrollRange(m_hWnd, SB_VERT, &low, &high);
    // Steps are a hundredth and a tenth of the range, but at least 1: a content of 84 gives a line
    // of 1 and a page of 8.
    const int line = std::max(1, high / 100), page = std::max(1, high / 10);
    int step = 0;
    switch (code) {
    case SB_LINEUP: step = -line; break;
    case SB_LINEDOWN: step = line; break;
    case SB_PAGEUP: step = -page; break;
    case SB_PAGEDOWN: step = page; break;
    case SB_TOP: step = -g_descFormScroll; break;
    // Other codes, thumb dragging among them, do not scroll.
    default: return;
    }
    const int target = std::clamp(g_descFormScroll + step, 0, high);
    // The clamped distance is what really moves: at 80 of 84, a page of 8 becomes a step of 4.
    step = target - g_descFormScroll;
    if (step == 0) return;
    g_descFormScroll = target;
    // The top position restores the original rectangle; elsewhere it shifts by the same step as
    // the window's contents and child boxes.
    if (target == 0)
        m_rect = m_initialRect;
    else
        ::OffsetRect(&m_rect, 0, -step);
    ::ScrollWindowEx(m_hWnd, 0, -step, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE);
    ::SetScrollPos(m_hWnd, SB_VERT, g_descFormScroll, TRUE);
}

// A click on the panel does not activate it, but the mouse message is still delivered.
int CDescFormDlg::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

LRESULT CDescFormDlg::OnRestore(WPARAM, LPARAM)
{
    std::copy(std::begin(m_saved), std::end(m_saved), std::begin(m_current));
    return 0;
}

BOOL CDescFormDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == UDN_DELTAPOS && header->idFrom >= IDC_ANL_PARAM_SPIN &&
        header->idFrom < static_cast<UINT_PTR>(IDC_ANL_PARAM_SPIN + kParamPlaces)) {
        // The nonzero result set next refuses the up-down's own position change; the number in the
        // edit box is the value that counts.
        OnSpin(static_cast<int>(header->idFrom) - IDC_ANL_PARAM_SPIN, reinterpret_cast<const NMUPDOWN*>(header));
        *result = 1;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Steps one parameter from the text now in its box, so a typed but unapplied number is the
// starting point: "12" with a delta of -1 asks for 13. The result goes to the engine's record at
// once, without waiting for ApplyParams.
void CDescFormDlg::OnSpin(int p, const NMUPDOWN* change)
{
    if (!m_record || p >= ShownParams()) return;
    INDEXPARAM& param = m_record->params[p];
    // The up-down keeps its default range (100 down to 0): the upper arrow gives a negative delta.
    const double typed = std::trunc(ParamTextValue(DescFormEditText(m_hWnd, p)));
    const float value = WrapParamValue(static_cast<float>(typed - change->iDelta), param.minValue, param.maxValue);
    param.value[m_slot] = value;
    m_current[p] = value;
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(value)));
    ::SetDlgItemTextA(m_hWnd, IDC_ANL_PARAM_EDIT + p, text);
    // Sent last, so the owner finds the new value already in the record and the box.
    Notify();
}

void CDescFormDlg::Notify()
{
    // SendMessage returns only after the owner has handled the notice. Without an owner window
    // nothing is sent.
    if (m_owner && m_owner->m_hWnd) ::SendMessageA(m_owner->m_hWnd, UM_PARAMSCHANGED, 0, 0);
}

// Takes over the typed numbers, held to each parameter's limits, and writes the accepted values
// back to the boxes. Without a record or its text it returns early: no notice goes out and the
// caller's array stays untouched.
void CDescFormDlg::ApplyParams(float* out)
{
    if (!m_record || !m_record->paramText) return;
    for (int p = 0; p < ShownParams(); ++p) {
        INDEXPARAM& param = m_record->params[p];
        const float value = ClampParamValue(static_cast<float>(ParamTextValue(DescFormEditText(m_hWnd, p))),
                                            param.minValue, param.maxValue);
        param.value[m_slot] = value;
        m_current[p] = value;
        ShowDescFormValue(m_hWnd, p, value);
    }
    Notify();
    // Copies all of m_current, so the caller's array must be at least that long. This happens
    // after the notice, so it gives the values as they stand once the owner has reacted.
    if (out) std::copy(std::begin(m_current), std::end(m_current), out);
}

BOOL CDescFormDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_ESCAPE) {
            // Escape closes the host window instead of reaching the panel's own dialog handling.
            // The close may destroy this panel, so no member is used after it.
            if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, WM_CLOSE, 0, 0);
            return TRUE;
        }
        // Function keys are swallowed while the focus is in the panel.
        if (msg->wParam >= VK_F1 && msg->wParam <= VK_F12) return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}
