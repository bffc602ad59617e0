/*
 * Hosts two display units in a modal popup, both fixed to one stock and one date. OnInitDialog
 * registers for answers, makes the tab strip, builds the units, takes a request id and lays
 * everything out, which sends the first requests. Input goes the other way: keys reach both units,
 * the mouse only the unit under it, and a host answer the slot named in its type. Each change of
 * mode or day renews the request id first, so answers to earlier requests no longer match and are
 * dropped. Either slot may be empty, so each use of a unit checks for null.
 */
#include "options/chart_tools/tick_detail_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/seams.h"
#include "net/host_connection.h"
#include "net/logic/request_id.h"
#include "options/tool_dialogs.h"
#include "res/analysis_tools_res.h"
#include "settings/user_settings.h"
#include "ui/shaped_tab_bar.h"
#include "units/panels/tick_unit.h"
#include "units/stand_in_unit.h"
#include "units/unit_messages.h"

namespace chart_tools {

namespace {

constexpr UINT kTickIntervalStatsCommand = 33256;  // "区间统计"
constexpr UINT kTickZstIntervalCommand = 922;      // "分时区间统计\tCtrl+W"
constexpr UINT kTickExportCommand = 33233;         // "数据导出"
constexpr int kTickExportLimitMinute = 540;
constexpr int kZstUnitType = 0;

// The WORD casts keep the low 16 bits, as in a real mouse message: x = -5 travels as 0xFFFB and
// reads back as -5 when taken as a signed short.
LPARAM TickMousePoint(CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// The sign bit of the key state is set while the key is down.
bool TickKeyHeld(int key) { return ::GetKeyState(key) < 0; }

// The dialog's client area as a 24-bit bitmap file.
bool SaveClientPicture(HWND window, const std::string& path)
{
    RECT client;
    ::GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so right and bottom are its size.
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return false;
    HDC screen = ::GetDC(window);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP picture = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(mem, picture);
    ::BitBlt(mem, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height means rows stored from the bottom up, the usual order in a bitmap file.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // Each row is padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    const DWORD stride = static_cast<DWORD>((width * 3 + 3) & ~3);
    std::string pixels(static_cast<size_t>(stride) * static_cast<size_t>(height), '\0');
    // GetDIBits requires that the bitmap is not selected into a device context, hence the old
    // object was put back just before. At 24 bits there is no colour table, so the bare header is
    // enough room for the call.
    const int lines = ::GetDIBits(mem, picture, 0, static_cast<UINT>(height), &pixels[0],
                                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::DeleteObject(picture);
    ::DeleteDC(mem);
    ::ReleaseDC(window, screen);
    // Tested only after the GDI objects are released, so a failed read leaks nothing.
    if (lines != height) return false;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    // The pixels follow the two headers directly: 14 + 40 = 54 bytes. A picture 4 wide and 2 high
    // adds 2 rows of 12 bytes, for a file size of 78.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
              std::fwrite(pixels.data(), 1, pixels.size(), out) == pixels.size();
    // fclose stands first so that the file is closed even after a failed write; its result counts
    // too, since buffered data may only reach the disk here.
    ok = std::fclose(out) == 0 && ok;
    return ok;
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CTickDetailDlg, CDialog)
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_SIZE()
    FW_ON_WM_MOUSEMOVE()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_LBUTTONUP()
    FW_ON_WM_LBUTTONDBLCLK()
    FW_ON_WM_RBUTTONDOWN()
    FW_ON_WM_RBUTTONUP()
    FW_ON_WM_SETCURSOR()
    FW_ON_WM_DESTROY()
    FW_ON_MESSAGE(units::UM_REPAINTUNITS, OnRepaintUnits)
    FW_ON_MESSAGE(units::UM_UNITNOTIFY, OnUnitNotify)
FW_END_MESSAGE_MAP()

CTickDetailDlg::CTickDetailDlg(units::IUnitHost& chart, HWND ownerChart, int stockIndex, int date)
    : CDialog(IDD_TICK_DETAIL, CWnd::FromHandle(ownerChart)), m_chart(chart), m_ownerChart(ownerChart),
      m_stock(stockIndex), m_date(date), m_mode(RememberedTickDetailMode())
{}

CTickDetailDlg::~CTickDetailDlg()
{
    // The registered callback reaches into the units, so it is removed before they are deleted.
    m_answers.Remove();
    units::DeleteUnits(m_units);
}

HWND CTickDetailDlg::MainWindow() const { return m_chart.MainWindow(); }

int CTickDetailDlg::ColumnWidth() const
{
    // The stored setting may lie outside the limits; it is clamped on each read and not written
    // back.
    return std::max(kTickColumnMin, std::min(User().fixedWidth, kTickColumnMax));
}

BOOL CTickDetailDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The callback holds a bare this pointer, so the registration must end before the object does;
    // OnDestroy and the destructor both remove it. Answers that come while there is no window are
    // ignored.
    m_answers = AnswerSinks().Add(kWindowId, CAnswerSinks::kQuoteHostOnly, [this](const HostAnswer& answer) {
        if (m_hWnd) TakeAnswer(answer);
    });
    if (HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_TICK_DETAIL))) {
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    m_tabs = std::make_unique<CShapedTabBar>(m_hWnd);
    const COLORREF back = BackColor();
    m_tabs->SetColors(back, RGB(128, 0, 0), RGB(128, 128, 128), RGB(45, 45, 45), back, back, RGB(128, 255, 255), back,
                      RGB(128, 0, 0), 15, "Arial");
    // An empty rectangle will do, because LayoutUnits gives the strip its place.
    const CRect none(0, 0, 0, 0);
    if (m_tabs->Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, none, this, kTabStripId)) {
        for (int m = 0; m < kTickDetailModes; ++m)
            m_tabs->InsertTab(m, TickDetailModeOf(m).tab, WM_COMMAND, TickDetailModeOf(m).command, 0, FALSE, FALSE);
    } else {
        // Without a strip the popup still works: later code tests m_tabs, and the modes remain
        // reachable through the plus key and the commands.
        m_tabs.reset();
    }
    m_units.count = 2;
    BuildUnit(0, kZstUnitType, 0);
    BuildUnit(1, TickDetailModeOf(m_mode).unitType, TickDetailModeOf(m_mode).unitStyle);
    // The id has to be current before LayoutUnits(true) makes the units ask for data.
    RenewRequestId();
    LayoutUnits(true);
    UpdateCaption();
    return TRUE;
}

void CTickDetailDlg::BuildUnit(int slot, int type, int style)
{
    units::UnitSlot& s = m_units.slots[slot];
    delete s.unit;
    // Cleared before the factory runs, since the new unit is given a pointer to this table and
    // must not find the deleted one there. If the factory returns null the slot just stays empty.
    s.unit = nullptr;
    s.type = type;
    s.style = style;
    const units::UNITINIT init = {this, 0x10000, &m_units, slot, type, style, 0};
    s.unit = units::CreateDisplayUnit(init, m_names);
    if (s.unit == nullptr) return;
    // A stock index the table does not know is not passed on; the unit then gets only the date.
    if (Session().StockData().GetStockByIndex(m_stock) != nullptr) s.unit->SetStock(m_stock);
    s.unit->SetHisDate(m_date);
}

void CTickDetailDlg::LayoutUnits(bool request)
{
    if (m_hWnd == nullptr) return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const TickDetailLayout l = LayoutTickDetail(client.right, client.bottom, ColumnWidth());
    const TickRect places[2] = {l.chart, l.detail};
    for (int slot = 0; slot < 2; ++slot) {
        units::UnitSlot& s = m_units.slots[slot];
        // The rectangle is recorded for an empty slot too, so the table describes the whole
        // layout.
        s.rect = RECT{places[slot].left, places[slot].top, places[slot].right, places[slot].bottom};
        if (s.unit == nullptr) continue;
        // This is not the standard WM_SIZE packing: the low word of wParam carries the left edge
        // where Windows puts the size type. Width and height are in lParam as usual.
        s.unit->ProcessMsg(WM_SIZE, MAKEWPARAM(places[slot].left, 0),
                           MAKELPARAM(places[slot].Width(), places[slot].Height()));
    }
    if (m_tabs && m_tabs->m_hWnd) {
        m_tabs->SetWindowPos(nullptr, l.tabs.left, l.tabs.top, l.tabs.Width(), l.tabs.Height(), SWP_NOZORDER);
        m_tabs->SetCurTab(m_mode);
        m_tabs->Invalidate(FALSE);
    }
    // A second pass, so that no unit repaints or requests before both units and the strip have
    // their places.
    for (int slot = 0; slot < 2; ++slot) {
        if (Unit(slot) == nullptr) continue;
        if (request)
            Unit(slot)->RequestData();
        else
            Unit(slot)->Repaint(false);
    }
}

void CTickDetailDlg::RenewRequestId()
{
    // The quote host's queue is cut only when there is a codec and the host is online; the id
    // changes in either case, and TakeAnswer then refuses answers that carry the old one.
    if (OptionalRef<CHostCodec> codec = Codec(); codec && Session().State().quoteHostOnline)
        if (CSendQueue* queue = codec->Link().Queue(kQuoteHost)) queue->TruncateQueue(0);
    m_requestId = MakeRequestId(&m_requestCounter, kWindowId);
}

void CTickDetailDlg::UpdateCaption()
{
    const STOCKRECORD* record = Session().StockData().GetStockByIndex(m_stock);
    if (m_hWnd == nullptr || record == nullptr) return;
    // A name or code that fills its whole array has no terminating zero, so the length is bounded
    // by the array size.
    const std::string name(record->name, strnlen(record->name, sizeof record->name));
    const std::string code(record->code, strnlen(record->code, sizeof record->code));
    SetWindowText(TickDetailCaption(name.c_str(), code.c_str(), m_date).c_str());
}

void CTickDetailDlg::SendToUnits(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (int slot = 0; slot < 2; ++slot)
        if (Unit(slot) != nullptr) Unit(slot)->ProcessMsg(message, wParam, lParam);
}

void CTickDetailDlg::RepaintUnits(bool askFirst)
{
    for (int slot = 0; slot < 2; ++slot)
        if (Unit(slot) != nullptr) Unit(slot)->Repaint(askFirst);
}

void CTickDetailDlg::SetMode(int mode)
{
    // Choosing the current mode again does nothing, so its unit keeps its data and its pending
    // answers.
    if (mode < 0 || mode >= kTickDetailModes || mode == m_mode) return;
    m_mode = mode;
    // Both the old and the new display sit in slot 1. Without a new id, a late answer meant for
    // the old one would be handed to the new one.
    RenewRequestId();
    BuildUnit(1, TickDetailModeOf(mode).unitType, TickDetailModeOf(mode).unitStyle);
    if (Unit(1) != nullptr) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        const TickDetailLayout l = LayoutTickDetail(client.right, client.bottom, ColumnWidth());
        // The new unit learns its size before it asks for data. LayoutUnits(false) below then
        // repaints both units and moves the strip to the new tab without a second request.
        Unit(1)->ProcessMsg(WM_SIZE, MAKEWPARAM(l.detail.left, 0), MAKELPARAM(l.detail.Width(), l.detail.Height()));
        Unit(1)->RequestData();
    }
    LayoutUnits(false);
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CTickDetailDlg::StepDay(bool next)
{
    if (m_ownerChart == nullptr || !::IsWindow(m_ownerChart)) return;
    // Sent, not posted, because the chart's return value is the outcome of the step.
    const LRESULT answered = ::SendMessageA(m_ownerChart, units::UM_STEPDAYBAR, next ? 1 : 0, 0);
    // When the chart gave no new day, the popup keeps its id and the answers still due remain
    // valid.
    if (!TickDateChanged(m_date, static_cast<long long>(answered))) return;
    // Renewed before the units get the new date, so data of the day just left cannot be shown
    // under it.
    RenewRequestId();
    m_date = SteppedTickDate(m_date, static_cast<long long>(answered));
    for (int slot = 0; slot < 2; ++slot)
        if (Unit(slot) != nullptr) Unit(slot)->SetHisDate(m_date);
    UpdateCaption();
    RepaintUnits(true);
}

void CTickDetailDlg::DropBorder(int x)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The width goes into the chart's own settings object, so it also holds for the next popup.
    // The new layout only repaints; moving the border needs no new data.
    User().fixedWidth = DraggedTickColumn(client.right, x);
    LayoutUnits(false);
}

void CTickDetailDlg::TakeAnswer(const HostAnswer& answer)
{
    // An id of 0 means that none has been taken yet, so nothing can match. Each answer reaching
    // this method raises exactly one of the two counters.
    if (m_requestId == 0 || answer.header.requestId != m_requestId) {
        ++m_answersDropped;
        return;
    }
    int slot = -1, kind = 0;
    SplitUnitAnswerType(answer.header.answerType, &slot, &kind);
    // The slot comes from the host's answer and is checked before it indexes the table; only 0 and
    // 1 exist here.
    if (slot < 0 || slot > 1 || Unit(slot) == nullptr) {
        ++m_answersDropped;
        return;
    }
    ++m_answersTaken;
    Unit(slot)->OnAnswer(kind, answer);
}

uint16_t CTickDetailDlg::UnitRequestIds::RequestId()
{
    // Read through the popup on each call, so units see a renewed id at once without being told.
    if (m_popup.m_requestId == 0) m_popup.RenewRequestId();
    return m_popup.m_requestId;
}

LRESULT CTickDetailDlg::OnRepaintUnits(WPARAM, LPARAM)
{
    RepaintUnits(false);
    return 0;
}

LRESULT CTickDetailDlg::OnUnitNotify(WPARAM wParam, LPARAM lParam)
{
    // A notification with wParam 1 carries a minute in lParam and moves the right-hand display to
    // it.
    if (wParam == 1 && Unit(1) != nullptr) Unit(1)->SyncMinute(static_cast<int>(lParam));
    return 0;
}

BOOL CTickDetailDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Tabs were inserted with these same command ids, so a tab click and a command end in the same
    // SetMode call. A negative result means the id is no mode.
    const int mode = TickDetailModeOfCommand(id);
    if (mode >= 0) {
        SetMode(mode);
        return TRUE;
    }
    if (id == kTickIntervalStatsCommand || id == kTickZstIntervalCommand) {
        if (m_units.slots[0].type == kZstUnitType && Unit(0) != nullptr)
            Unit(0)->ShowIntervalStats(id == kTickIntervalStatsCommand ? 0 : 1);
        return TRUE;
    }
    if (id == kTickExportCommand) {
        Export();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CTickDetailDlg::Export()
{
    const STOCKRECORD* record = Session().StockData().GetStockByIndex(m_stock);
    CExportDlg dialog(this);
    // An unknown stock gives an empty code in the proposed file name.
    dialog.baseName = TickExportName(m_date, record != nullptr ? record->code : "");
    if (dialog.DoModal() != IDOK) return;
    ExportTo(dialog.fileName, dialog.format, true);
}

bool CTickDetailDlg::ExportTo(const std::string& path, int format, bool ask)
{
    // Path and ask are captured by value because the text export receives this function as a
    // callback and may use it after ExportTo has returned. For the same reason it checks that the
    // window still exists.
    const auto offerToOpen = [this, path, ask](bool written) {
        if (!written || !ask || m_hWnd == nullptr) return;
        if (FwMessageBox(m_hWnd, "导出成功,是否打开此文件?", nullptr, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            // Quoted so that a path with spaces stays one argument.
            const std::string quoted = "\"" + path + "\"";
            FwShellOpen(m_hWnd, quoted.c_str());
        }
    };
    if (format == kExportAsPicture) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The pixels are copied from the window itself, so the forced redraw above must come
        // first; otherwise areas the export dialog had covered could be missing from the picture.
        const bool written = SaveClientPicture(m_hWnd, path);
        offerToOpen(written);
        return written;
    }
    auto* ticks = dynamic_cast<units::panels::CTickUnit*>(Unit(1));
    if (!TickTextExportAllowed(m_mode) || ticks == nullptr) {
        FwMessageBox(m_hWnd, "仅分时成交明细能导出文本数据!", nullptr, MB_OK | MB_ICONWARNING);
        return false;
    }
    ticks->ExportText(path.c_str(), format, kTickExportLimitMinute, offerToOpen);
    // True says only that the unit was given the export. Whether the file was written is reported
    // to offerToOpen.
    return true;
}

BOOL CTickDetailDlg::PreTranslateMessage(MSG* msg)
{
    // Messages for windows outside the popup are left to the base class.
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return CDialog::PreTranslateMessage(msg);
    const WPARAM key = msg->wParam;
    switch (msg->message) {
    case WM_KEYDOWN:
        if (key == VK_ESCAPE) {
            // The chart unit gets Escape first. If it answers 1 it has used the key and the popup
            // stays open; any other answer, or no unit, closes it.
            if (Unit(0) == nullptr || Unit(0)->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 1) != 1) OnCancel();
            return TRUE;
        }
        if (key == VK_ADD) {
            SetMode(NextTickDetailMode(m_mode, TickKeyHeld(VK_SHIFT)));
            return TRUE;
        }
        // All other keys go to both units and end here, so the dialog's own keyboard handling does
        // not see them.
        SendToUnits(WM_KEYDOWN, key, 1);
        return TRUE;
    case WM_CHAR: SendToUnits(WM_CHAR, key, 1); return TRUE;
    case WM_KEYUP:
        // The day steps on release: a held key repeats WM_KEYDOWN but gives one WM_KEYUP, so one
        // press asks for one step.
        if (key == VK_PRIOR || key == VK_NEXT) {
            StepDay(key == VK_NEXT);
            return TRUE;
        }
        break;
    default: break;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CTickDetailDlg::OnPaint()
{
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    ::EndPaint(m_hWnd, &ps);
    // BeginPaint and EndPaint only mark the window as painted, without which WM_PAINT would keep
    // coming. The units then draw themselves, free of the clipping to the update region.
    RepaintUnits(false);
}

BOOL CTickDetailDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CTickDetailDlg::OnSize(UINT, int cx, int cy)
{
    // Minimising reports a size of 0 by 0; skipping it keeps the last real layout.
    if (cx > 0 && cy > 0) LayoutUnits(false);
}

void CTickDetailDlg::DrawDragLine(int x)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    HDC dc = ::GetDC(m_hWnd);
    // R2_NOT inverts the pixels, so drawing the line again at the same x restores what was there.
    // Each line drawn must therefore be drawn exactly twice.
    const int oldRop = ::SetROP2(dc, R2_NOT);
    ::MoveToEx(dc, x, 0, nullptr);
    ::LineTo(dc, x, client.bottom);
    ::SetROP2(dc, oldRop);
    ::ReleaseDC(m_hWnd, dc);
}

void CTickDetailDlg::ForwardMouse(UINT message, UINT flags, CPoint point)
{
    const int slot = units::UnitAtPoint(m_units, POINT{point.x, point.y});
    // The point stays in the popup's client coordinates; it is not shifted to the unit's corner.
    if (slot >= 0 && slot < 2 && Unit(slot) != nullptr) Unit(slot)->ProcessMsg(message, flags, TickMousePoint(point));
}

void CTickDetailDlg::OnMouseMove(UINT flags, CPoint point)
{
    if (m_dragging) {
        // -1 means that no line is on the screen yet. Otherwise the old line is erased before the
        // new one is drawn.
        if (m_dragX >= 0) DrawDragLine(m_dragX);
        m_dragX = point.x;
        DrawDragLine(m_dragX);
        return;
    }
    ForwardMouse(WM_MOUSEMOVE, flags, point);
}

void CTickDetailDlg::OnLButtonDown(UINT flags, CPoint point)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    if (NearTickBorder(client.right, ColumnWidth(), point.x)) {
        m_dragging = true;
        // The capture below keeps the moves and the release coming when the mouse leaves the
        // window.
        m_dragX = -1;
        ::SetCapture(m_hWnd);
        return;
    }
    ForwardMouse(WM_LBUTTONDOWN, flags, point);
}

void CTickDetailDlg::OnLButtonUp(UINT flags, CPoint point)
{
    if (!m_dragging) {
        ForwardMouse(WM_LBUTTONUP, flags, point);
        return;
    }
    // Erased before DropBorder repaints the units; afterwards the same call would draw a line, not
    // remove one.
    if (m_dragX >= 0) DrawDragLine(m_dragX);
    m_dragging = false;
    m_dragX = -1;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    DropBorder(point.x);
}

void CTickDetailDlg::OnLButtonDblClk(UINT flags, CPoint point) { ForwardMouse(WM_LBUTTONDBLCLK, flags, point); }
void CTickDetailDlg::OnRButtonDown(UINT flags, CPoint point) { ForwardMouse(WM_RBUTTONDOWN, flags, point); }
void CTickDetailDlg::OnRButtonUp(UINT flags, CPoint point) { ForwardMouse(WM_RBUTTONUP, flags, point); }

BOOL CTickDetailDlg::OnSetCursor(CWnd* wnd, UINT hit, UINT message)
{
    if (hit == HTCLIENT) {
        POINT p;
        ::GetCursorPos(&p);
        ::ScreenToClient(m_hWnd, &p);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // The same test as in OnLButtonDown, so the sizing cursor shows just where a press would
        // start a drag.
        if (m_dragging || NearTickBorder(client.right, ColumnWidth(), p.x)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
    }
    (void)wnd;
    (void)message;
    return static_cast<BOOL>(Default());
}

void CTickDetailDlg::OnCancel()
{
    // The units are deleted while their host window still exists; the base call then ends the
    // modal loop.
    units::DeleteUnits(m_units);
    CDialog::OnCancel();
}

void CTickDetailDlg::OnDestroy()
{
    // The next popup starts in this mode, as the constructor reads it back.
    RememberTickDetailMode(m_mode);
    if (m_tabs && m_tabs->m_hWnd) m_tabs->DestroyWindow();
    m_tabs.reset();
    m_answers.Remove();
    Default();
}

}  // namespace chart_tools
