/*
 * Scrolls a fixed list of credit lines up a black static control, one pixel per timer tick.
 * OnTimer takes the next line when its turn comes, shifts the pixels already on screen and asks
 * for a repaint; Paint then draws just the current line or picture at the bottom edge. Lines
 * further up exist only as scrolled pixels and are not drawn again. Both sides share m_text,
 * m_pixels (the rows of the current item scrolled in so far) and m_inPicture, which holds back
 * further lines until a bitmap has passed.
 */
#include "app/credits_dlg.h"

#include <algorithm>
#include <cstdio>

#include "app/app_res.h"
#include "core/message_box.h"

// The last character of a line is a style mark and is not drawn: "\n", "\r" and "\t" choose a font
// or colour, "\b" makes the rest the name of a bitmap resource, and "\f" gets the default style. A
// line without a mark would lose its last character. Empty strings are gaps. The table must fill
// kCreditLineCount entries, since a null pointer left at the end could not be assigned to m_text.
const char* const kCreditLines[kCreditLineCount] = {"岚峪晟证券分析交易系统\n",
                                                    "",
                                                    "CREDITS_LOGO\b",
                                                    "",
                                                    "",
                                                    "项目统筹\r",
                                                    "",
                                                    "产品规划组\f",
                                                    "需求分析组\f",
                                                    "",
                                                    "",
                                                    "行情与数据\r",
                                                    "",
                                                    "行情主站接入\f",
                                                    "实时行情处理\f",
                                                    "本地数据维护\f",
                                                    "扩展市场接入\f",
                                                    "",
                                                    "",
                                                    "图表与分析\r",
                                                    "",
                                                    "分时走势图\f",
                                                    "K线与指标\f",
                                                    "公式系统\f",
                                                    "条件选股\f",
                                                    "画线工具\f",
                                                    "",
                                                    "",
                                                    "资讯与服务\r",
                                                    "",
                                                    "资讯中心\f",
                                                    "个股资料\f",
                                                    "公告与通告\f",
                                                    "",
                                                    "",
                                                    "交易接口\r",
                                                    "",
                                                    "委托程序接入\f",
                                                    "交易用户验证\f",
                                                    "",
                                                    "",
                                                    "界面与体验\r",
                                                    "",
                                                    "主窗口与菜单\f",
                                                    "版面定制\f",
                                                    "配色方案\f",
                                                    "",
                                                    "",
                                                    "测试与发布\r",
                                                    "",
                                                    "功能测试\f",
                                                    "兼容性测试\f",
                                                    "发布与升级\f",
                                                    "",
                                                    "",
                                                    "特别感谢\r",
                                                    "",
                                                    "所有参与测试的用户\t",
                                                    "所有提出建议的朋友\t",
                                                    "",
                                                    "",
                                                    "",
                                                    "谢谢使用\n",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    "",
                                                    ""};

namespace {

// This is the timer's id, not its interval, which is set to 40 ms in OnInitDialog.
constexpr UINT_PTR kScrollTimer = 150;

// Makes a new font on each call and the caller must delete it. Marks not tested here, such as
// "\f", give white text 12 high.
HFONT StyleFont(char style, COLORREF* color)
{
    int height = 12, weight = 500;
    *color = RGB(255, 255, 255);
    if (style == '\t') {
        *color = RGB(0, 255, 255);
    } else if (style == '\n') {
        height = 16;
        weight = 700;
        *color = RGB(255, 0, 0);
    } else if (style == '\r') {
        height = 14;
        *color = RGB(255, 255, 0);
    }
    return ::CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CCreditsDlg, CDialog)
    FW_ON_WM_TIMER()
    FW_ON_WM_DRAWITEM()
FW_END_MESSAGE_MAP()

CCreditsDlg::CCreditsDlg() : CDialog(IDD_CREDITS) {}

// A bitmap still selected into a device context cannot be deleted, so the original one is put back
// first. Both handles are tested because the dialog may never have been opened, or no picture may
// be in progress.
CCreditsDlg::~CCreditsDlg()
{
    if (m_memory) {
        ::SelectObject(m_memory, m_previousBitmap);
        ::DeleteDC(m_memory);
    }
    if (m_picture) ::DeleteObject(m_picture);
}

BOOL CCreditsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A line gets 12 ticks and so 12 pixels of height: at 40 ms per tick, a new one starts about
    // every 480 ms.
    m_lineTicks = 12;
    HDC screen = ::GetDC(m_hWnd);
    m_memory = ::CreateCompatibleDC(screen);
    // Kept so that the picture can be taken out of the memory context before it is deleted.
    m_previousBitmap = ::GetCurrentObject(m_memory, OBJ_BITMAP);
    ::ReleaseDC(m_hWnd, screen);
    m_next = 0;
    m_tick = 1;
    m_pixels = 0;
    m_firstPaint = true;
    m_inPicture = false;
    SetTimer(kScrollTimer, 40);
    return TRUE;
}

void CCreditsDlg::OnTimer(UINT_PTR id)
{
    if (id != kScrollTimer) {
        Default();
        return;
    }
    // While a picture scrolls in, the line counter stands still but m_pixels goes on growing,
    // because a picture can be much taller than a line.
    if (!m_inPicture) {
        const int taken = m_tick++;
        // Counting starts at 1, so the first line is taken on the 12th tick. The counter then
        // returns to 1 and the next line follows 12 ticks later.
        if (taken % m_lineTicks == 0) {
            m_tick = 1;
            m_text = kCreditLines[m_next];
            // Wraps to the first line after the last, so the credits repeat without end.
            m_next = (m_next + 1) % kCreditLineCount;
            m_pixels = 0;
            m_newLine = true;
        }
    }
    HWND text = ::GetDlgItem(m_hWnd, IDC_CREDITS_TEXT);
    ::ScrollWindow(text, 0, -1, nullptr, nullptr);
    // Counted after the shift, so a line just taken has m_pixels = 1 at its first paint: its top
    // row shows.
    ++m_pixels;
    ::InvalidateRect(text, nullptr, FALSE);
}

void CCreditsDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (id == IDC_CREDITS_TEXT) Paint(item->hDC, item->rcItem);
}

void CCreditsDlg::Paint(HDC dc, const RECT& area)
{
    ::SetBkMode(dc, TRANSPARENT);
    const char style = m_text.empty() ? 0 : m_text.back();
    // Entered once per picture, since m_inPicture is set below and later paints skip the load.
    if (style == '\b' && !m_inPicture) {
        const std::string name = m_text.substr(0, m_text.size() - 1);
        m_picture =
            static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), name.c_str(), IMAGE_BITMAP, 0, 0, 0));
        if (!m_picture) {
            // Without the bitmap the scrolling stops for good. The text is cleared before the
            // message box opens, so a repaint while it is up does not try the load and report the
            // failure again.
            KillTimer(kScrollTimer);
            char message[256];
            std::snprintf(message, sizeof message,
                          "Could not find bitmap resource \"%s\". Be sure to assign the bitmap a QUOTED resource name",
                          name.c_str());
            m_text.clear();
            ShowMessageBox(m_hWnd, message, MBX_EXCLAMATION);
            return;
        }
        ::SelectObject(m_memory, m_picture);
        BITMAP info = {};
        ::GetObjectA(m_picture, sizeof info, &info);
        m_pictureWidth = info.bmWidth;
        m_pictureHeight = info.bmHeight;
        // Centres the picture: an area 200 wide and a picture 120 wide give 100 - 60 = 40.
        m_pictureLeft = (area.right - area.left) / 2 - m_pictureWidth / 2;
        m_inPicture = true;
    }
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    // The whole area is blackened once. Later paints clear just the bottom row that the scroll
    // left behind, since filling everything would wipe out the lines still moving up.
    if (m_firstPaint) {
        ::FillRect(dc, &area, black);
        m_firstPaint = false;
    } else {
        RECT strip = {area.left, area.bottom - 1, area.right, area.bottom};
        ::FillRect(dc, &strip, black);
    }
    if (m_inPicture) {
        // Copies the top rows of the picture to the bottom of the area: with m_pixels = 10 its
        // first 10 rows stand in the lowest 10.
        const int rows = std::min(m_pixels, m_pictureHeight);
        ::BitBlt(dc, m_pictureLeft, area.bottom - rows, m_pictureWidth, rows, m_memory, 0, 0, SRCCOPY);
        // Once the picture is fully in, it is released and the line counter restarts, so the next
        // line follows 12 ticks later.
        if (m_pixels > m_pictureHeight) {
            ::SelectObject(m_memory, m_previousBitmap);
            ::DeleteObject(m_picture);
            m_picture = nullptr;
            m_inPicture = false;
            m_pixels = 0;
            m_text.clear();
            m_tick = 1;
        }
        // m_text still holds the resource name at this point and must not reach the text drawing
        // below.
        return;
    }
    // An empty line draws nothing, so the cleared bottom rows scroll up as a gap.
    if (m_text.empty()) return;
    COLORREF color;
    HFONT font = StyleFont(style, &color);
    // The old font is kept to be selected again before the new one is deleted; a font made for
    // each paint would otherwise pile up.
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetTextColor(dc, color);
    // The band grows with m_pixels and the text hangs from its top: at 5 pixels, the upper 5 rows
    // of the line are visible.
    RECT line = {area.left, area.bottom - m_pixels, area.right, area.bottom};
    // The line's band is cleared first: when ticks come faster than paints, earlier copies of the line
    // lie a few pixels apart in it.
    ::FillRect(dc, &line, black);
    ::DrawTextA(dc, m_text.c_str(), static_cast<int>(m_text.size()) - 1, &line,
                DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    m_newLine = false;
}
