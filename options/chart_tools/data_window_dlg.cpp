/*
 * Runs a small modeless window that shows the values of one bar. BarTextsChanged sends the show
 * message to the window itself, its handler reads the chart's shared texts, ComposeDataWindow
 * turns them into display strings and trends, and ShowTexts writes these to the controls. Six
 * fields are subclassed labels with their own text colour; the others are plain dialog items drawn
 * in the common text colour. Open must succeed before any text can be shown, and closing is left
 * to the owner view, which is told by a posted message.
 */
#include "options/chart_tools/data_window_dlg.h"

#include "res/analysis_tools_res.h"
#include "ui/draw_tools.h"
#include "units/kline/logic/fxt_texts.h"

namespace chart_tools {

namespace {

// The coloured fields in the order of m_labels.
constexpr int kDataWindowColouredIds[6] = {IDC_DW_OPEN,  IDC_DW_HIGH,   IDC_DW_LOW,
                                           IDC_DW_CLOSE, IDC_DW_VOLUME, IDC_DW_CHANGE};
// Only Clear walks this table. The captions beside the values (time, value and amount labels) are
// not in it and so keep their text when the window is emptied.
constexpr int kDataWindowPlainIds[] = {IDC_DW_TIME,      IDC_DW_VALUE,    IDC_DW_AMOUNT,
                                       IDC_DW_AMPLITUDE, IDC_DW_TURNOVER, IDC_DW_CAPITAL};
// The scheme's slots (the intraday and K-line charts name them alike).
constexpr int kDwSchemeBack = 0, kDwSchemeRise = 3, kDwSchemeFall = 4, kDwSchemeLevel = 5, kDwSchemeText = 9,
              kDwSchemeVolume = 18;

// Any trend other than rise or fall takes the level colour.
COLORREF TrendColour(const DataWindowColours& c, ValueTrend trend)
{
    return trend == kTrendRise ? c.rise : trend == kTrendFall ? c.fall : c.level;
}

}  // namespace

DataWindowColours SchemeDataWindowColours()
{
    DataWindowColours c;
    c.back = g_DrawTools.SchemeColor(kDwSchemeBack);
    c.text = g_DrawTools.SchemeColor(kDwSchemeText);
    c.rise = g_DrawTools.SchemeColor(kDwSchemeRise);
    c.fall = g_DrawTools.SchemeColor(kDwSchemeFall);
    c.level = g_DrawTools.SchemeColor(kDwSchemeLevel);
    c.volume = g_DrawTools.SchemeColor(kDwSchemeVolume);
    return c;
}

FW_BEGIN_MESSAGE_MAP(CDataWindowDlg, CDialog)
    FW_ON_MESSAGE(kDataWindowShowMessage, OnShowMessage)
    FW_ON_WM_NCHITTEST()
    FW_ON_WM_SYSCOMMAND()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_CTLCOLOR()
FW_END_MESSAGE_MAP()

CDataWindowDlg::CDataWindowDlg(HWND owner, const DataWindowColours& colours)
    : CDialog(IDD_DATA_WINDOW, nullptr), m_owner(owner), m_colours(colours)
{
    // One brush paints the background in OnEraseBkgnd and is handed to the controls in OnCtlColor,
    // so it has to live as long as the window.
    m_backBrush = ::CreateSolidBrush(colours.back);
}

CDataWindowDlg::~CDataWindowDlg()
{
    // The window goes first: its painting uses the brush deleted on the next line, and its
    // messages need this object still whole.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
    if (m_backBrush != nullptr) ::DeleteObject(m_backBrush);
}

bool CDataWindowDlg::Open(POINT place, bool minimised)
{
    HWND top = m_owner != nullptr ? ::GetAncestor(m_owner, GA_ROOT) : nullptr;
    // Create runs OnInitDialog, so the labels are ready and empty before the window is placed and
    // shown. The no-activate flags below leave the keyboard focus where it was.
    if (!Create(IDD_DATA_WINDOW, CWnd::FromHandle(top))) return false;
    ::SetWindowPos(m_hWnd, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_hWnd, minimised ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    return true;
}

BOOL CDataWindowDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The index ties m_labels to kDataWindowColouredIds; Label and FieldColour search by the same
    // pairing, so a new field must be added to both at the same position.
    for (size_t i = 0; i < m_labels.size(); ++i) {
        m_labels[i].SubclassDlgItem(kDataWindowColouredIds[i], this);
        m_labels[i].SetBkColor(m_colours.back);
        m_labels[i].SetTextColor(m_colours.level);
    }
    // Volume has no trend: ShowTexts changes only its text, so the colour set here stays.
    Label(IDC_DW_VOLUME).SetTextColor(m_colours.volume);
    Clear();
    return TRUE;
}

// An id outside the table would land on the first label, the open price, so callers pass coloured
// ids only.
CColorLabel& CDataWindowDlg::Label(int id)
{
    for (size_t i = 0; i < m_labels.size(); ++i)
        if (kDataWindowColouredIds[i] == id) return m_labels[i];
    return m_labels[0];
}

COLORREF CDataWindowDlg::FieldColour(int id) const
{
    for (size_t i = 0; i < m_labels.size(); ++i)
        if (kDataWindowColouredIds[i] == id) return m_labels[i].GetTextColor();
    return m_colours.text;
}

void CDataWindowDlg::Clear()
{
    if (m_hWnd == nullptr) return;
    SetWindowText("");
    for (int id : kDataWindowColouredIds) Label(id).SetText("");
    for (int id : kDataWindowPlainIds) ::SetDlgItemTextA(m_hWnd, id, "");
}

void CDataWindowDlg::ShowTexts(const DataWindowTexts& texts)
{
    if (m_hWnd == nullptr) return;
    const DataWindowView v = ComposeDataWindow(texts);
    ::SetDlgItemTextA(m_hWnd, IDC_DW_TIME_LABEL, v.timeLabel.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_DW_VALUE_LABEL, v.valueLabel.c_str());
    SetWindowText(v.caption.c_str());
    Label(IDC_DW_OPEN).SetTextColor(TrendColour(m_colours, v.openTrend)).SetText(v.open.c_str());
    Label(IDC_DW_HIGH).SetTextColor(TrendColour(m_colours, v.highTrend)).SetText(v.high.c_str());
    Label(IDC_DW_LOW).SetTextColor(TrendColour(m_colours, v.lowTrend)).SetText(v.low.c_str());
    Label(IDC_DW_CLOSE).SetTextColor(TrendColour(m_colours, v.closeTrend)).SetText(v.close.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_DW_TIME, v.time.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_DW_VALUE, v.value.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_DW_AMOUNT, v.amount.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_DW_AMOUNT_LABEL, v.amountLabel.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_DW_TURNOVER, v.turnover.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_DW_CAPITAL, v.capital.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_DW_AMPLITUDE, v.amplitude.c_str());
    Label(IDC_DW_VOLUME).SetText(v.volume.c_str());
    Label(IDC_DW_CHANGE).SetTextColor(TrendColour(m_colours, v.changeTrend)).SetText(v.change.c_str());
}

// Most fields map by name; the name becomes the caption, the date the time and cursorValue the
// value.
DataWindowTexts CDataWindowDlg::SharedTexts()
{
    const units::BarValueTexts& b = units::SharedBarValueTexts();
    DataWindowTexts t;
    t.caption = b.name;
    t.time = b.date;
    t.value = b.cursorValue;
    t.open = b.open;
    t.high = b.high;
    t.low = b.low;
    t.close = b.close;
    t.reference = b.reference;
    t.volume = b.volume;
    t.amount = b.amount;
    // The instruments whose amount slot stays empty carry their figure in the wide slot.
    t.openInterest = b.classAmount;
    t.change = b.change;
    t.changePercent = b.changePercent;
    t.amplitude = b.amplitude;
    t.turnover = b.turnover;
    t.capital = b.capital;
    return t;
}

void CDataWindowDlg::BarTextsChanged()
{
    // Sent, not posted: the fields already hold the new texts when this returns.
    if (m_hWnd != nullptr) ::SendMessageA(m_hWnd, kDataWindowShowMessage, 0, 0);
}

LRESULT CDataWindowDlg::OnShowMessage(WPARAM wParam, LPARAM)
{
    if (wParam == 1)
        Clear();
    else
        ShowTexts(SharedTexts());
    return 0;
}

POINT CDataWindowDlg::Place() const
{
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    // The normal position is the restored one, so a minimised window still reports where it will
    // reappear. Without a window the fixed point 600, 500 is returned.
    if (m_hWnd == nullptr || !::GetWindowPlacement(m_hWnd, &wp)) return POINT{600, 500};
    return POINT{wp.rcNormalPosition.left, wp.rcNormalPosition.top};
}

bool CDataWindowDlg::Minimised() const { return m_hWnd != nullptr && ::IsIconic(m_hWnd); }

void CDataWindowDlg::OnCancel()
{
    // The window does not close itself. The message is posted so that this handler can finish
    // before the owner acts on it.
    if (m_owner != nullptr && ::IsWindow(m_owner)) ::PostMessageA(m_owner, kDataWindowCloseMessage, 1, 0);
}

BOOL CDataWindowDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        // Zero means the key is not one for the main window, and it then takes the usual dialog
        // path. Otherwise the mapped key is posted on and TRUE ends its handling here.
        const unsigned key = DataWindowKeyForMain(static_cast<unsigned>(msg->wParam));
        HWND main = m_owner != nullptr ? ::GetAncestor(m_owner, GA_ROOT) : nullptr;
        if (key != 0 && main != nullptr) {
            ++m_keysPassed;
            ::PostMessageA(main, WM_KEYDOWN, key, msg->lParam);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

LRESULT CDataWindowDlg::OnNcHitTest(CPoint point)
{
    const LRESULT hit = Default();
    // The body counts as the caption: the window is dragged by any point of it.
    (void)point;
    // Only a client hit is changed, so the borders and the title bar buttons keep their own
    // behaviour.
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void CDataWindowDlg::OnSysCommand(UINT id, LPARAM)
{
    // Windows uses the low four bits of the command itself: a double click on the caption arrives
    // as 0xF032, which the mask turns into SC_MAXIMIZE, 0xF030. As the whole body counts as
    // caption, a double click anywhere on it would otherwise maximise the window.
    if ((id & 0xFFF0) == SC_MAXIMIZE) return;
    Default();
}

BOOL CDataWindowDlg::OnEraseBkgnd(CDC* dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc->m_hDC, &client, m_backBrush);
    return TRUE;
}

HBRUSH CDataWindowDlg::OnCtlColor(CDC* dc, CWnd*, UINT type)
{
    if (type == CTLCOLOR_STATIC || type == CTLCOLOR_DLG) {
        ::SetBkMode(dc->m_hDC, TRANSPARENT);
        ::SetTextColor(dc->m_hDC, m_colours.text);
        return m_backBrush;
    }
    return reinterpret_cast<HBRUSH>(Default());
}

}  // namespace chart_tools
