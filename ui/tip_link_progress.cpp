// The title tooltip, the hyperlink, the gradient progress bar and the memory device context.
#include "ui/tip_link_progress.h"

#include <cstdio>
#include <cstring>

#include <shellapi.h>

#include "core/message_box.h"
#include "framework/seams.h"

// ----- CMemoryDC -----

CMemoryDC::CMemoryDC(CDC* target, const RECT* clip) : m_target(target)
{
    // Without a given rectangle, only the part of the target that needs drawing is buffered.
    if (clip)
        m_rect = *clip;
    else
        target->GetClipBox(&m_rect);
    // A raster printer is drawn on directly, without a bitmap in between.
    m_memory = ::GetDeviceCaps(target->m_hDC, TECHNOLOGY) != DT_RASPRINTER;
    if (m_memory) {
        CreateCompatibleDC(target);
        m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
        m_oldBitmap = SelectObject(m_bitmap.m_hObject);
        // Lets callers draw in the target's coordinates: with a rectangle starting at (10, 20),
        // the point (10, 20) lands on the bitmap's first pixel.
        SetWindowOrg(m_rect.left, m_rect.top);
    } else {
        Attach(target->m_hDC);
    }
}

// The finished picture reaches the target only here, so the target must outlive this object.
CMemoryDC::~CMemoryDC()
{
    if (m_memory) {
        m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                         SRCCOPY);
        // The bitmap must be out of the device context before it can be deleted.
        SelectObject(m_oldBitmap);
    } else {
        // The handle belongs to the target. Without detaching, this object's base class would
        // delete a device context it does not own.
        Detach();
    }
}

// ----- CTitleTip -----

FW_IMPLEMENT_DYNAMIC(CTitleTip, CToolTipCtrl)

FW_BEGIN_MESSAGE_MAP(CTitleTip, CToolTipCtrl)
    FW_ON_WM_CREATE()
    FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP()

CTitleTip::CTitleTip() = default;

int CTitleTip::OnCreate(LPCREATESTRUCTA)
{
    // The tooltip control's own creation runs first, and the colours are set only if it succeeded.
    if (Default() == -1) return -1;
    m_titleBkColor = 0xCB8536;
    m_titleTextColor = 0xFFFFFF;
    m_bodyBkColor = 0xE1FFFF;
    m_bodyTextColor = 0x000000;
    m_mode = 0;
    return 0;
}

int CTitleTip::SetDelayTime(int kind, int milliseconds)
{
    // TTDT_AUTOMATIC lies below this range and is refused, because it sets all three times at once
    // and has no single old value to return.
    if (kind < TTDT_RESHOW || kind > TTDT_INITIAL) return -1;
    const int old = static_cast<int>(SendMessage(TTM_GETDELAYTIME, static_cast<WPARAM>(kind)));
    SendMessage(TTM_SETDELAYTIME, static_cast<WPARAM>(kind), MAKELPARAM(milliseconds & 0xFFFF, 0));
    return old;
}

void CTitleTip::Activate(BOOL active)
{
    m_active = active != FALSE;
    SendMessage(TTM_ACTIVATE, active);
}

// In mode 1, "Save\r\nWrites the file" becomes the title "Save" and the body "Writes the file";
// further line feeds stay in the body. In other modes, or without a line feed, the title is empty
// and the body holds everything.
void CTitleTip::SplitTipText(const char* text)
{
    CString whole(text ? text : "");
    whole.Remove('\r');
    const int feed = whole.Find('\n');
    if (m_mode == 1 && feed >= 0) {
        m_title = whole.Left(feed);
        m_body = whole.Mid(feed + 1);
    } else {
        m_title.Empty();
        m_body = whole;
    }
}

// Title and body are kept once per control, not per tool, so the latest AddTool or UpdateTipText
// decides what DrawTip shows. The control itself still gets the unsplit text.
BOOL CTitleTip::AddTool(CWnd* wnd, const char* text, LPCRECT rect, UINT_PTR toolId)
{
    SplitTipText(text);
    return CToolTipCtrl::AddTool(wnd, text, rect, toolId);
}

void CTitleTip::UpdateTipText(const char* text, CWnd* wnd, UINT_PTR toolId)
{
    CToolTipCtrl::UpdateTipText(text, wnd, toolId);
    SplitTipText(text);
}

// The control paints first; the title band and body go over it.
void CTitleTip::OnPaint()
{
    Default();
    DrawTip();
}

void CTitleTip::DrawTip()
{
    // In other modes the control's own painting, already done by OnPaint, stays as it is.
    if (m_mode != 1 || !m_hWnd) return;
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    // A window device context matches the size taken from GetWindowRect, so the picture covers the
    // border as well as the client area.
    CWindowDC target(this);
    CDC memory;
    memory.CreateCompatibleDC(&target);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&target, w, h);
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    LOGFONTA logFont = {};
    CFont font;
    // Without a usable font from the control, the memory context keeps its default font and
    // oldFont stays null, so there is nothing to put back at the end.
    if (CFont* own = GetFont(); own && own->m_hObject && own->GetLogFont(&logFont)) font.CreateFontIndirect(&logFont);
    HGDIOBJ oldFont = font.m_hObject ? memory.SelectObject(font.m_hObject) : nullptr;
    const int lineHeight = memory.GetTextExtent("永", 2).cy;

    CRect body(0, 0, w, h);
    if (!m_title.IsEmpty()) {
        // The title band is one line and 2 pixels high, and the body starts right below: a line
        // height of 14 gives a band from 0 to 16 and a body from 16.
        CRect band(0, 0, w, lineHeight + 2);
        body = CRect(0, lineHeight + 2, w, h - 1);
        memory.FillSolidRect(&band, m_titleBkColor);
        memory.FillSolidRect(&body, m_bodyBkColor);
        memory.SetBkMode(TRANSPARENT);
        memory.SetTextColor(m_titleTextColor);
        band.left = 1;
        memory.DrawText(m_title, &band, DT_SINGLELINE | DT_VCENTER);
    } else {
        memory.FillSolidRect(&body, m_bodyBkColor);
        memory.SetBkMode(TRANSPARENT);
    }
    memory.SetTextColor(m_bodyTextColor);
    body.left = 1;
    memory.DrawText(m_body, &body, 0);
    target.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    // Font and bitmap are declared after the memory context and so are destroyed before it; both
    // must be deselected by then.
    if (oldFont) memory.SelectObject(oldFont);
    memory.SelectObject(oldBitmap);
}

// ----- CHyperLink -----

FW_IMPLEMENT_DYNAMIC(CHyperLink, CStatic)

FW_BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    FW_ON_WM_CTLCOLOR_REFLECT()
    FW_ON_WM_SETCURSOR()
    FW_ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
FW_END_MESSAGE_MAP()

CHyperLink::~CHyperLink()
{
    if (m_underlineFont.m_hObject) m_underlineFont.DeleteObject();
}

void CHyperLink::SetVisited(bool visited)
{
    m_visited = visited;
    // The setters may be called before the control has a window; the value is then used at the
    // first painting.
    if (m_hWnd) Invalidate(TRUE);
}

void CHyperLink::SetUnderline(bool underline)
{
    m_underline = underline;
    if (m_hWnd) Invalidate(TRUE);
}

void CHyperLink::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // A static control reports clicks to its parent only with SS_NOTIFY; without it OnClicked
    // would never run.
    ModifyStyle(0, SS_NOTIFY);
    // Address and text stand in for each other: an empty address is taken from the window text,
    // then an empty text from the address. PositionWindow measures the text, so it has to come
    // afterwards.
    if (m_url.IsEmpty()) m_url = GetWindowText();
    if (GetWindowText().IsEmpty()) SetWindowText(m_url);
    PositionWindow();
    m_cursor = ::LoadCursorA(nullptr, IDC_ARROW);
    m_tipText = m_url;
}

void CHyperLink::MakeTip()
{
    HWND parent = ::GetParent(m_hWnd);
    if (m_tip.Create(parent ? CWnd::FromHandle(parent) : this)) {
        CRect client;
        GetClientRect(&client);
        m_tip.AddTool(this, m_tipText, &client, 1);
    }
}

BOOL CHyperLink::PreTranslateMessage(MSG* msg)
{
    // The tip is made at the first mouse move over the link, and that same message is then relayed
    // to it.
    if (!m_tip.m_hWnd && msg->hwnd == m_hWnd && msg->message == WM_MOUSEMOVE) MakeTip();
    if (m_tip.m_hWnd) m_tip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

// Shrinks the window to its text and never enlarges it, so that only the text itself reacts to the
// mouse. Text of 80 by 13 in a window of 120 by 20 gives 80 by 13; SS_CENTER moves it 20 pixels
// right and SS_CENTERIMAGE 3 down.
void CHyperLink::PositionWindow()
{
    if (!m_autoSize || !m_hWnd) return;
    CRect rect;
    GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, but a child window is positioned in its parent's.
    if (HWND parent = ::GetParent(m_hWnd)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    const CString text = GetWindowText();
    CSize size;
    {
        CDC* dc = GetDC();
        CFont* font = GetFont();
        // The text must be measured in the control's own font, as a fresh device context has
        // another one selected.
        HGDIOBJ old = font && font->m_hObject ? dc->SelectObject(font->m_hObject) : nullptr;
        size = dc->GetTextExtent(text);
        if (old) dc->SelectObject(old);
        ReleaseDC(dc);
    }
    const DWORD style = GetStyle();
    const int width = size.cx < rect.Width() ? size.cx : rect.Width();
    const int height = size.cy < rect.Height() ? size.cy : rect.Height();
    int top = rect.top;
    if (style & SS_CENTERIMAGE) top = rect.top + (rect.Height() - height) / 2;
    int left = rect.left;
    // The static type is a number in the low bits, not a set of flags, so the whole masked value
    // is compared.
    if ((style & SS_TYPEMASK) == SS_CENTER)
        left = rect.left + (rect.Width() - width) / 2;
    else if ((style & SS_TYPEMASK) == SS_RIGHT)
        left = rect.right - width;
    ::SetWindowPos(m_hWnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Called through message reflection before the control paints. The control then draws its text
// with the colour and font chosen here, and the null brush leaves the background behind it
// untouched.
HBRUSH CHyperLink::CtlColor(CDC* dc, UINT)
{
    dc->SetTextColor(m_visited ? m_visitedColor : m_linkColor);
    if (m_underline) {
        // Built at first use and kept as a member, because the control still needs the font after
        // this method has returned.
        if (!m_underlineFont.m_hObject) {
            LOGFONTA logFont = {};
            CFont* font = GetFont();
            if (!font || !font->m_hObject || !font->GetLogFont(&logFont))
                ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
            logFont.lfUnderline = TRUE;
            m_underlineFont.CreateFontIndirect(&logFont);
        }
        dc->SelectObject(&m_underlineFont);
    }
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CHyperLink::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_cursor ? m_cursor : ::LoadCursorA(nullptr, IDC_ARROW));
    // TRUE ends the handling, so that the default processing does not set another cursor.
    return TRUE;
}

void CHyperLink::OnClicked()
{
    // With a click message set, the link acts as a button: the message is posted, not sent, so the
    // click handling finishes first, and no address is opened.
    if (m_clickMessage) {
        if (m_clickWnd) ::PostMessageA(m_clickWnd, m_clickMessage, 0, 0);
        return;
    }
    const INT_PTR result = GotoURL(m_url, SW_SHOW);
    // The shell's convention: values above 32 mean success, anything else is an error code for
    // ErrorReason.
    if (result > 32) {
        SetVisited(true);
    } else {
        FwMessageBeep(MB_ICONEXCLAMATION);
        ReportError(result);
    }
}

// Refuses what could change the meaning of a command line: a leading '-' or '/' reads as a switch,
// and a quote would end the quoted argument that GotoURL builds. Empty addresses and control
// characters are refused too.
bool CHyperLink::IsSafeAddress(const char* address)
{
    if (!address || !*address || *address == '-' || *address == '/') return false;
    for (const char* p = address; *p; ++p) {
        // Through a signed char, bytes from 0x80 up would be negative and fail the test below, and
        // with them double-byte text.
        const auto b = static_cast<unsigned char>(*p);
        if (b < 0x20 || b == '"' || b == 0x7F) return false;
    }
    return true;
}

// Takes the program path out of a registered open command and drops its arguments. A quoted path
// is the part between the first two quotes; an opening quote without a closing one gives an empty
// result, as does a path that names no file.
CString CHyperLink::BrowserFromCommand(const char* command)
{
    CString line(command ? command : "");
    line.TrimLeft();
    CString program;
    if (line.GetLength() > 0 && line[0] == '"') {
        const int close = line.Find('"', 1);
        if (close < 0) return CString();
        program = line.Mid(1, close - 1);
    } else {
        // Unquoted: the longest leading part up to a blank that names an existing file.
        for (int end = line.GetLength(); end > 0; --end) {
            // Candidates end only at a blank or at the end of the line. For C:\My Apps\view.exe %1
            // the whole line is tried first, then C:\My Apps\view.exe, so blanks inside the path
            // do no harm.
            if (end < line.GetLength() && line[end] != ' ') continue;
            CString candidate = line.Left(end);
            const DWORD attributes = ::GetFileAttributesA(candidate);
            if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return candidate;
        }
        return CString();
    }
    const DWORD attributes = ::GetFileAttributesA(program);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return CString();
    return program;
}

// Tries the shell first; if that fails, looks up the program registered for .htm files and starts
// it with the address. When the lookup finds nothing, the shell's own error code is returned, as
// it says more about the cause.
INT_PTR CHyperLink::GotoURL(const char* address, int showCommand)
{
    if (!IsSafeAddress(address)) return SE_ERR_FNF;
    const INT_PTR shell = FwShellOpen(nullptr, address, nullptr, nullptr, showCommand, "open");
    if (shell > 32) return shell;

    char documentClass[MAX_PATH] = {};
    LONG size = sizeof documentClass;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", documentClass, &size) != ERROR_SUCCESS) return shell;
    char command[MAX_PATH * 2] = {};
    // The first query has overwritten size with the length it returned, so the room must be set
    // again.
    size = sizeof command;
    const std::string key = std::string(documentClass) + "\\shell\\open\\command";
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), command, &size) != ERROR_SUCCESS) return shell;

    const CString program = BrowserFromCommand(command);
    if (program.IsEmpty()) return shell;
    // The program alone, then the address as one quoted argument: nothing in it can become a switch.
    std::string line = "\"" + program.Std() + "\" \"" + address + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION process = {};
    // The program is also passed on its own, so Windows need not work out from the command line
    // where a path with blanks ends.
    if (!::CreateProcessA(program, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? SE_ERR_FNF : 0;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Any value above 32 means success to the caller, as with the shell's own result.
    return 33;
}

CString CHyperLink::ErrorReason(INT_PTR code)
{
    switch (code) {
    case 0: return "The operating system is out\nof memory or resources.";
    case SE_ERR_FNF: return "The specified file was not found.";
    case SE_ERR_PNF: return "The specified path was not found.";
    case SE_ERR_ACCESSDENIED: return "The operating system denied\naccess to the specified file.";
    case SE_ERR_OOM: return "There was not enough memory to complete the operation.";
    case ERROR_BAD_FORMAT: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case SE_ERR_SHARE: return "A sharing violation occurred. ";
    case SE_ERR_ASSOCINCOMPLETE: return "The filename association is\nincomplete or invalid.";
    case SE_ERR_DDETIMEOUT: return "The DDE transaction could not\nbe completed because the request timed out.";
    case SE_ERR_DDEFAIL: return "The DDE transaction failed.";
    case SE_ERR_DDEBUSY:
        return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case SE_ERR_NOASSOC: return "There is no application associated\nwith the given filename extension.";
    case SE_ERR_DLLNOTFOUND: return "The specified dynamic-link library was not found.";
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "Unknown Error (%d) occurred.", static_cast<int>(code));
        // The return type is CString, so the text is copied before the local buffer goes away.
        return text;
    }
    }
}

void CHyperLink::ReportError(INT_PTR code)
{
    const CString text = CString("Unable to open hyperlink:\n\n") + ErrorReason(code);
    ShowMessageBox(m_hWnd, text, MBX_EXCLAMATION);
}

// ----- CGradientProgress -----

FW_IMPLEMENT_DYNAMIC(CGradientProgress, CProgressCtrl)

FW_BEGIN_MESSAGE_MAP(CGradientProgress, CProgressCtrl)
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
FW_END_MESSAGE_MAP()

CGradientProgress::CGradientProgress() : m_bkColor(::GetSysColor(COLOR_BTNFACE)) {}

// A new range puts the position back to its lower end. Range and position are kept in members
// because OnPaint draws from them, and so that they can be set before the window exists.
void CGradientProgress::SetRange(short lower, short upper)
{
    m_lower = lower;
    m_upper = upper;
    m_pos = lower;
    if (m_hWnd) CProgressCtrl::SetRange(lower, upper);
}

void CGradientProgress::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_pos = lower;
    if (m_hWnd) CProgressCtrl::SetRange32(lower, upper);
}

int CGradientProgress::SetPos(int position)
{
    const int old = m_pos;
    m_pos = position;
    if (m_hWnd) {
        CProgressCtrl::SetPos(position);
        // No erasing is needed, as OnPaint covers the area through a memory bitmap.
        Invalidate(FALSE);
    }
    return old;
}

int CGradientProgress::SetStep(int step)
{
    const int old = m_step;
    m_step = step;
    if (m_hWnd) CProgressCtrl::SetStep(step);
    return old;
}

int CGradientProgress::StepIt()
{
    const int old = m_pos;
    // The position is not held within the range here; once it reaches m_upper, OnPaint draws the
    // plain background.
    m_pos += m_step;
    if (m_hWnd) {
        CProgressCtrl::StepIt();
        Invalidate(FALSE);
    }
    return old;
}

// The largest difference among the three channels: from RGB(0, 0, 255) to RGB(0, 200, 100) they
// are 0, 200 and 155, which gives 200 steps.
int CGradientProgress::ColorSteps(COLORREF start, COLORREF end)
{
    auto span = [](int a, int b) { return a > b ? a - b : b - a; };
    int n = span(GetRValue(end), GetRValue(start));
    if (span(GetGValue(end), GetGValue(start)) > n) n = span(GetGValue(end), GetGValue(start));
    if (span(GetBValue(end), GetBValue(start)) > n) n = span(GetBValue(end), GetBValue(start));
    return n;
}

// Draws bands of five steps from the left and clears the rest after the first band that passes
// `filled`. With 400 pixels and 200 steps a band is 10 wide; for filled = 95 the last band ends at
// 100 and the background runs from there to 400.
void CGradientProgress::DrawGradient(CDC* dc, const RECT& client, int filled)
{
    const int n = ColorSteps(m_startColor, m_endColor);
    // Equal colours have no steps, and n is a divisor below.
    if (n == 0) return;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int r1 = GetRValue(m_startColor), g1 = GetGValue(m_startColor), b1 = GetBValue(m_startColor);
    const int r2 = GetRValue(m_endColor), g2 = GetGValue(m_endColor), b2 = GetBValue(m_endColor);
    const double stepWidth = static_cast<double>(width) / n;
    for (int i = 0; i < n; i += 5) {
        const int left = static_cast<int>(i * stepWidth);
        const int right = static_cast<int>((i + 5) * stepWidth);
        // Multiplying before dividing keeps the whole-number result useful: step 50 of 200 over a
        // difference of 155 gives 38, while dividing first would give 0.
        const COLORREF colour = RGB(r1 + i * (r2 - r1) / n, g1 + i * (g2 - g1) / n, b1 + i * (b2 - b1) / n);
        RECT band = {left, 0, right, height + 1};
        dc->FillSolidRect(&band, colour);
        if (right > filled) {
            RECT rest = {right, 0, width, height + 1};
            dc->FillSolidRect(&rest, m_bkColor);
            break;
        }
    }
}

void CGradientProgress::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // Declared after the paint context, so it is destroyed first and copies its picture while that
    // context is still valid.
    CMemoryDC dc(&paint, &client);
    // Both ends are excluded, so with a range of 0 to 100 the positions 0 and 100 show a plain
    // background. The zero test protects the divisions by m_upper, as a range from -10 to 0 would
    // otherwise pass.
    if (m_lower < m_pos && m_pos < m_upper && m_upper != 0) {
        // Position 25 of 100 on 400 pixels gives 100. The share is taken from zero, not from
        // m_lower, and the cast keeps it from being cut to 0.
        const int filled = static_cast<int>(static_cast<double>(m_pos) / m_upper * client.Width());
        DrawGradient(&dc, client, filled);
        if (m_showPercent) {
            char text[32];
            std::snprintf(text, sizeof text, "%.0f%%", m_pos * 100.0 / m_upper);
            CFont* font = GetFont();
            HGDIOBJ old = font && font->m_hObject ? dc.SelectObject(font->m_hObject) : nullptr;
            dc.SetTextColor(m_textColor);
            dc.SetBkMode(TRANSPARENT);
            dc.DrawText(text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            if (old) dc.SelectObject(old);
        }
    } else {
        dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    }
}
