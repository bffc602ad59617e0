// Printing the copy of a view's client area (ui/capture_print.h) through a provider that prints into bitmaps:
// the question before printing on a dark background, landscape, and the page that holds the client area
// stretched over the paper.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/app.h"
#include "framework/fwres.h"
#include "framework/print.h"
#include "framework/view.h"
#include "tests/harness/bitmap_printer.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_shell_host.h"
#include "ui/capture_print.h"
#include "ui/draw_tools.h"

namespace {

CWinApp theApp("截屏打印测试");

constexpr int kClientWidth = 400, kClientHeight = 300;
constexpr COLORREF kQuarter[4] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(220, 200, 0)};
constexpr COLORREF kFrame = RGB(255, 0, 255);

// Paints its client area in four quarters (top left, top right, bottom left, bottom right) and prints
// the way the report and unit views do.
class QuarterView : public CView {
    FW_DECLARE_MESSAGE_MAP()
public:
    QuarterView() : framePen(::CreatePen(PS_SOLID, 1, kFrame)) {}
    ~QuarterView() override { ::DeleteObject(framePen); }
    void OnDraw(CDC* dc) override
    {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        const int midX = client.right / 2, midY = client.bottom / 2;
        const RECT parts[4] = {{0, 0, midX, midY},
                               {midX, 0, client.right, midY},
                               {0, midY, midX, client.bottom},
                               {midX, midY, client.right, client.bottom}};
        for (int i = 0; i < 4; ++i) dc->FillSolidRect(&parts[i], kQuarter[i]);
    }
    BOOL OnPreparePrinting(CPrintInfo* info) override { return PrepareCapturePrinting(*this, info); }
    void OnBeginPrinting(CDC*, CPrintInfo* info) override
    {
        info->SetMaxPage(1);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        copy.Capture(m_hWnd, framePen);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override { copy.PrintTo(dc, info); }

    CCaptureCopy copy;
    HPEN framePen;
};
FW_BEGIN_MESSAGE_MAP(QuarterView, CView)
    FW_ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
FW_END_MESSAGE_MAP()

class CapturePrintTest : public testing::Test {
protected:
    void SetUp() override
    {
        FwSetPrintProvider(&printer);
        view = new QuarterView;
        frame = new CFrameWnd;
        RECT r = {0, 0, kClientWidth, kClientHeight};
        ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
        ASSERT_TRUE(
            frame->Create(nullptr, "截屏打印", WS_OVERLAPPEDWINDOW, CRect(0, 0, r.right - r.left, r.bottom - r.top)));
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kClientWidth, kClientHeight), frame,
                     FW_IDW_PANE_FIRST);
        frame->SetActiveView(view);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        view->SetWindowPos(static_cast<HWND>(nullptr), 0, 0, kClientWidth, kClientHeight, SWP_NOZORDER);
        ::UpdateWindow(frame->m_hWnd);
        DispatchPending();
        saved = DefaultDrawToolsSettings();
    }
    void TearDown() override
    {
        if (frame) frame->DestroyWindow();
        FwSetPrintProvider(nullptr);
        FwGetPrintDefaults().landscape = TRUE;
        g_DrawTools.RebuildSchemeObjects(saved);
    }
    void UseBackground(COLORREF background)
    {
        DrawToolsSettings settings = DefaultDrawToolsSettings();
        settings.scheme.colors[0] = background;
        g_DrawTools.RebuildSchemeObjects(settings);
    }
    void Print() { ::SendMessageA(view->m_hWnd, WM_COMMAND, ID_FILE_PRINT_DIRECT, 0); }

    BitmapPrinter printer;
    CFrameWnd* frame = nullptr;
    QuarterView* view = nullptr;
    DrawToolsSettings saved;
    ShellAnswers answers;
};

TEST_F(CapturePrintTest, AsksBeforePrintingOnlyWhenEveryChannelIsBelow100)
{
    struct Row {
        COLORREF background;
        int answer;
        bool asks;
        bool prints;
    };
    const Row rows[] = {
        {RGB(99, 99, 99), IDCANCEL, true, false}, {RGB(0, 0, 0), IDOK, true, true},
        {RGB(100, 0, 0), IDCANCEL, false, true},  {RGB(0, 100, 0), IDCANCEL, false, true},
        {RGB(0, 0, 100), IDCANCEL, false, true},  {RGB(255, 255, 255), IDCANCEL, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "background 0x" << std::hex << row.background);
        EXPECT_EQ(BackgroundTooDark(row.background), row.asks);
        UseBackground(row.background);
        std::vector<ShownMessage> shown;
        answers->message = [&](HWND, const char* text, const char*, unsigned flags) {
            shown.push_back({text, flags});
            return row.answer;
        };
        FwGetPrintDefaults().landscape = FALSE;
        const size_t pagesBefore = printer.pages.size();
        const size_t askedBefore = printer.asked.size();
        Print();
        if (row.asks) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, "背景太暗,建议将系统背景色调节白底再打印,要强制打印吗?");
            EXPECT_EQ(shown[0].flags, static_cast<unsigned>(MB_OKCANCEL | MB_ICONQUESTION));
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(printer.asked.size() - askedBefore, row.prints ? 1u : 0u);
        EXPECT_EQ(printer.pages.size() - pagesBefore, row.prints ? 1u : 0u);
        // A job that goes on is landscape whatever the defaults were; a cancelled one leaves them.
        EXPECT_EQ(FwGetPrintDefaults().landscape != FALSE, row.prints);
        if (row.prints) {
            EXPECT_TRUE(printer.landscape);
        }
    }
}

TEST_F(CapturePrintTest, ThePageHoldsTheClientAreaStretchedOverThePaper)
{
    UseBackground(RGB(255, 255, 255));
    Print();
    ASSERT_EQ(printer.pages.size(), 1u);
    const HBITMAP page = printer.pages[0];

    // The copy: the client area's size (its pixels show on the page below).
    const HBITMAP copy = view->copy.Bitmap();
    ASSERT_NE(copy, nullptr);
    BITMAP info = {};
    ::GetObjectA(copy, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, kClientWidth);
    EXPECT_EQ(info.bmHeight, kClientHeight);
    EXPECT_EQ(view->copy.Area().right - view->copy.Area().left, kClientWidth);
    EXPECT_EQ(view->copy.Area().bottom - view->copy.Area().top, kClientHeight);

    // The page: client point (x, y) lands on (x * 1100 / 400, y * 850 / 300) whatever the screen's size.
    struct Point {
        int clientX, clientY;
        COLORREF colour;
    };
    const Point points[] = {
        {100, 75, kQuarter[0]},  {300, 75, kQuarter[1]}, {100, 225, kQuarter[2]}, {300, 225, kQuarter[3]},
        {197, 75, kQuarter[0]},  {203, 75, kQuarter[1]}, {100, 147, kQuarter[0]}, {100, 153, kQuarter[2]},
        {392, 292, kQuarter[3]}, {8, 292, kQuarter[2]},
    };
    for (const Point& p : points) {
        const int x = p.clientX * 1100 / kClientWidth, y = p.clientY * 850 / kClientHeight;
        EXPECT_EQ(PixelOf(page, x, y), p.colour)
            << "client " << p.clientX << "," << p.clientY << " page " << x << "," << y;
    }
    // The frame one pixel inside the copy's edges: client column 1 covers page columns 3-5, column 398
    // columns 1095-1096; the outermost client column is the picture's own.
    auto frameBetween = [&](int from, int to, int y) {
        for (int x = from; x <= to; ++x)
            if (PixelOf(page, x, y) == kFrame) return true;
        return false;
    };
    EXPECT_TRUE(frameBetween(2, 6, 212));
    EXPECT_TRUE(frameBetween(1093, 1098, 637));
    EXPECT_TRUE(frameBetween(2, 6, 637));
    EXPECT_EQ(PixelOf(page, 0, 212), kQuarter[0]);
    EXPECT_EQ(PixelOf(page, 9, 212), kQuarter[0]);
    EXPECT_EQ(PixelOf(page, 1090, 637), kQuarter[3]);
    // Nothing of the page is left white: the copy covers it to its edges.
    EXPECT_EQ(PixelOf(page, 1099, 849), kQuarter[3]);
    EXPECT_EQ(PixelOf(page, 0, 0), kQuarter[0]);

    // A second job takes a new copy; Release lets it go.
    Print();
    ASSERT_EQ(printer.pages.size(), 2u);
    EXPECT_EQ(PixelOf(printer.pages[1], 275, 212), kQuarter[0]);
    view->copy.Release();
    EXPECT_EQ(view->copy.Bitmap(), nullptr);
}

}  // namespace
