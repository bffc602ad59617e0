// Printing of views through a replaceable printer: the print loop over the pages into the provider's
// bitmaps, landscape by default, direct printing without the dialog, a cancelled dialog, print setup, and
// the preview window with its paging and closing.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/framework.h"
#include "framework/printpreview.h"
#include "tests/harness/bitmap_printer.h"
#include "frame_test_res.h"
#include "test_support.h"

namespace {

// Runs print, direct print, print setup and preview commands through a real frame and view, with a
// bitmap printer standing in for the device. ReportView logs each printing callback in g_calls and
// paints a colour that depends on the page, so the tests can check both the order of calls and the
// pixels. PrintTest installs the printer before it builds the frame and removes it after the frame
// is gone. Commands enter as WM_COMMAND at the frame and reach the view or the application through
// their message maps.
CSize SizeOf(HBITMAP bitmap)
{
    // Zeroed first, so a failed GetObject yields a size of 0 by 0 and the comparison fails
    // plainly.
    BITMAP info = {};
    ::GetObject(bitmap, sizeof info, &info);
    return CSize(info.bmWidth, info.bmHeight);
}

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("打印测试") {}
    FW_DECLARE_MESSAGE_MAP()
};
FW_BEGIN_MESSAGE_MAP(TestApp, CWinApp)
    FW_ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
FW_END_MESSAGE_MAP()

TestApp theApp;

class ReportDoc : public CDocument {
    FW_DECLARE_DYNCREATE(ReportDoc)
};
FW_IMPLEMENT_DYNCREATE(ReportDoc, CDocument)

const COLORREF kPageColour[] = {RGB(200, 0, 0), RGB(0, 0, 200)};
// Shared by the view's callbacks and the tests; a test that checks a second job clears it in
// between.
std::vector<std::string> g_calls;

// Two pages; each page fills its left half with its own colour.
class ReportView : public CView {
    FW_DECLARE_DYNCREATE(ReportView)
public:
    void OnDraw(CDC* dc) override { dc->TextOut(10, 10, "报表视图"); }
    // Logs before DoPreparePrinting runs, so a cancelled dialog still leaves one "prepare" entry.
    BOOL OnPreparePrinting(CPrintInfo* info) override
    {
        g_calls.push_back("prepare");
        info->SetMaxPage(2);
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { g_calls.push_back("begin"); }
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        g_calls.push_back("print " + std::to_string(info->m_nCurPage));
        CRect half = info->m_rectDraw;
        // On a page 1100 wide starting at 0 the fill ends at 550, so x = 100 is coloured and x =
        // 1000 stays paper white.
        half.right = half.left + half.Width() / 2;
        // Pages count from 1 and the colours from 0: page 1 takes entry 0, page 2 entry 1. The
        // modulo keeps a higher page number inside the table.
        dc->FillSolidRect(&half, kPageColour[(info->m_nCurPage - 1) % 2]);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { g_calls.push_back("end"); }
    FW_DECLARE_MESSAGE_MAP()
};
// Plain and direct printing share one handler, so the map itself does not decide whether the
// dialog appears.
FW_IMPLEMENT_DYNCREATE(ReportView, CView)
FW_BEGIN_MESSAGE_MAP(ReportView, CView)
    FW_ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    FW_ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    FW_ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
FW_END_MESSAGE_MAP()

class PrintTest : public testing::Test {
protected:
    void SetUp() override
    {
        FwSetPrintProvider(&printer);
        // The defaults outlive a single test, and the print setup test changes the orientation, so
        // each test starts from landscape again.
        FwGetPrintDefaults().landscape = TRUE;
        g_calls.clear();
        auto* doc = new ReportDoc;
        doc->SetTitle("历史行情");
        CCreateContext context;
        // The context tells LoadFrame which view class to create and which document to attach it
        // to.
        context.m_pNewViewClass = FW_RUNTIME_CLASS(ReportView);
        context.m_pCurrentDoc = doc;
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        theApp.m_pMainWnd = frame;
        frame->InitialUpdateFrame(doc, TRUE);
        view = dynamic_cast<ReportView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        // A null m_pMainWnd means the test has already destroyed the frame, as
        // ClosingTheViewClosesItsPreview does; the frame pointer must not be used then.
        if (theApp.m_pMainWnd) frame->DestroyWindow();
        // The provider is a member of this fixture and dies with it, so the framework must not
        // keep its address.
        FwSetPrintProvider(nullptr);
        MSG msg;
        // Destroying the main window can leave a WM_QUIT in the thread's queue, which would end a
        // message loop in a later test.
        while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    BitmapPrinter printer;
    CFrameWnd* frame = nullptr;
    ReportView* view = nullptr;
};

TEST_F(PrintTest, PrintLoopRendersEachPageIntoTheProvidersBitmaps)
{
    Command(ID_FILE_PRINT);
    EXPECT_EQ(printer.asked, (std::vector<bool>{true}));  // the print dialog was shown
    ASSERT_EQ(printer.pages.size(), 2u);
    EXPECT_EQ(printer.docs, (std::vector<std::string>{"历史行情"}));
    EXPECT_EQ(printer.ended, 1);
    EXPECT_EQ(printer.deleted, 1);
    // One begin and one end enclose all pages of a job, and the preparation comes before both.
    std::vector<std::string> expected{"prepare", "begin", "print 1", "print 2", "end"};
    EXPECT_EQ(g_calls, expected);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(SizeOf(printer.pages[i]), CSize(1100, 850));  // landscape unless set up otherwise
        EXPECT_EQ(PixelOf(printer.pages[i], 100, 400), kPageColour[i]) << "page " << i + 1;
        EXPECT_EQ(PixelOf(printer.pages[i], 1000, 400), RGB(255, 255, 255)) << "page " << i + 1;
    }
}

TEST_F(PrintTest, DirectPrintingSkipsTheDialogAndACancelledDialogPrintsNothing)
{
    Command(ID_FILE_PRINT_DIRECT);
    EXPECT_EQ(printer.asked, (std::vector<bool>{false}));
    EXPECT_EQ(printer.pages.size(), 2u);

    printer.Clear();
    printer.cancel = true;
    g_calls.clear();
    Command(ID_FILE_PRINT);
    EXPECT_TRUE(printer.pages.empty());
    // After a cancel neither begin nor end runs, so a view can't rely on OnEndPrinting to undo
    // work done while preparing.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"prepare"}));
}

TEST_F(PrintTest, PrintSetupChangesTheOrientationOfLaterJobs)
{
    Command(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(printer.setups, 1);
    Command(ID_FILE_PRINT);
    ASSERT_EQ(printer.pages.size(), 2u);
    // Portrait swaps the two sides of the 1100 by 850 page that the other tests get.
    EXPECT_EQ(SizeOf(printer.pages[0]), CSize(850, 1100));
}

TEST_F(PrintTest, PreviewShowsThePagesAndPagesThroughThem)
{
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewWnd* preview = view->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsWindowVisible());
    EXPECT_EQ(printer.asked.size(), 0u);  // no printer is asked for a preview
    EXPECT_EQ(preview->GetPageCount(), 2u);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    CSize page = preview->GetPageSize();
    EXPECT_GT(page.cx, page.cy);  // landscape
    HBITMAP first = preview->GetPageBitmap(1);
    ASSERT_NE(first, nullptr);
    // The preview chooses its own page size, so the probe is relative: a quarter of the width is
    // the middle of the coloured left half.
    EXPECT_EQ(PixelOf(first, page.cx / 4, page.cy / 2), kPageColour[0]);
    EXPECT_EQ(PixelOf(preview->GetPageBitmap(2), page.cx / 4, page.cy / 2), kPageColour[1]);
    // A page number past the last gives a null bitmap, not the last page again.
    EXPECT_EQ(preview->GetPageBitmap(3), nullptr);

    // Page down, page down again (stays on the last page), page up.
    MSG key = {};
    key.hwnd = preview->m_hWnd;
    key.message = WM_KEYDOWN;
    key.wParam = VK_NEXT;
    EXPECT_TRUE(theApp.PreTranslateMessage(&key));
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    preview->SendMessage(WM_COMMAND, MAKEWPARAM(FW_ID_PREVIEW_NEXT, BN_CLICKED), 0);
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    preview->SendMessage(WM_COMMAND, MAKEWPARAM(FW_ID_PREVIEW_PREV, BN_CLICKED), 0);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);

    // Print from the preview: the preview closes and the job runs.
    g_calls.clear();
    // The preview closes during this call, so the check that follows asks the view and leaves the
    // old pointer alone.
    preview->SendMessage(WM_COMMAND, MAKEWPARAM(FW_ID_PREVIEW_PRINT, BN_CLICKED), 0);
    EXPECT_EQ(view->GetPreview(), nullptr);
    EXPECT_EQ(printer.pages.size(), 2u);
    // The log was cleared while the preview was open, so this first "end" can only belong to the
    // preview, ahead of the new job's "prepare".
    EXPECT_EQ(g_calls.front(), "end");  // the preview's session ended before the job began
}

TEST_F(PrintTest, ClosingTheViewClosesItsPreview)
{
    Command(ID_FILE_PRINT_PREVIEW);
    CPreviewWnd* preview = view->GetPreview();
    ASSERT_NE(preview, nullptr);
    // The handle is kept by value because the preview object may not be touched once Escape has
    // closed it.
    HWND h = preview->m_hWnd;
    MSG key = {};
    key.hwnd = h;
    key.message = WM_KEYDOWN;
    key.wParam = VK_ESCAPE;
    EXPECT_TRUE(theApp.PreTranslateMessage(&key));
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(view->GetPreview(), nullptr);

    // Opening again shows that the view accepts a new preview after the first one closed; this one
    // is left open for the frame to take down.
    Command(ID_FILE_PRINT_PREVIEW);
    h = view->GetPreview()->m_hWnd;
    frame->DestroyWindow();
    EXPECT_FALSE(::IsWindow(h));
}

}  // namespace
