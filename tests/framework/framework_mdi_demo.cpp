// An MDI frame with its menu and two child views drawing text, tiled; with "--preview" the print preview of
// the first view opens beside it. For a look at the screen (tools/screenshot); not a test.
#include <cstring>

#include "framework/framework.h"
#include "frame_test_res.h"

namespace {

// Starts an MDI program whose two child views draw a heading and a few fixed lines of text. Both
// views share one drawing method in TextViewBase and supply only their strings; printing adds a
// border and a page number around that same drawing. DemoApp registers a template for each view,
// loads the main frame, opens one document from each template and tiles them. The preview, if
// asked for, comes last because it needs the first document's view.
class DemoDoc : public CDocument {
    FW_DECLARE_DYNCREATE(DemoDoc)
};
FW_IMPLEMENT_DYNCREATE(DemoDoc, CDocument)

class TextViewBase : public CView {
    FW_DECLARE_DYNAMIC(TextViewBase)
public:
    virtual const char* Heading() const = 0;
    // Has to return nullptr just past the last text: OnDraw counts up from 0 and has no other way
    // to stop.
    virtual const char* Line(int i) const = 0;
    void OnDraw(CDC* dc) override
    {
        CFont font;
        font.CreatePointFont(120, "宋体", dc);
        CFont* old = dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 160));
        dc->TextOut(12, 10, Heading());
        dc->SetTextColor(RGB(0, 0, 0));
        TEXTMETRICA tm;
        ::GetTextMetricsA(dc->m_hDC, &tm);
        // With a tmHeight of 16 the rows land at y = 36, 56 and 76, so the first clears the
        // heading drawn at 10.
        for (int i = 0; Line(i); ++i) dc->TextOut(12, 16 + (i + 1) * (tm.tmHeight + 4), Line(i));
        // The font must leave the DC before its destructor runs, since GDI objects may not be
        // deleted while selected.
        dc->SelectObject(old);
    }
    BOOL OnPreparePrinting(CPrintInfo* info) override
    {
        // The page limit goes into info before DoPreparePrinting receives it.
        info->SetMaxPage(2);
        return DoPreparePrinting(info);
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override
    {
        // A copy, so shrinking it by 40 on each side leaves info's own rectangle unchanged.
        CRect page = info->m_rectDraw;
        page.DeflateRect(40, 40);
        CBrush border(RGB(0, 0, 0));
        dc->FrameRect(&page, &border);
        OnDraw(dc);
        CString foot;
        foot.Format("第 %u 页", info->m_nCurPage);
        CFont font;
        font.CreatePointFont(100, "宋体", dc);
        CFont* old = dc->SelectObject(&font);
        dc->TextOut(page.left + 10, page.bottom - 30, foot);
        dc->SelectObject(old);
    }
    FW_DECLARE_MESSAGE_MAP()
};
FW_IMPLEMENT_DYNAMIC(TextViewBase, CView)
FW_BEGIN_MESSAGE_MAP(TextViewBase, CView)
    FW_ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    FW_ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
FW_END_MESSAGE_MAP()

class GridDemoView : public TextViewBase {
    FW_DECLARE_DYNCREATE(GridDemoView)
public:
    const char* Heading() const override { return "行情报价"; }
    const char* Line(int i) const override
    {
        static const char* lines[] = {"600000 岚峪科技   10.52  +1.25%", "600036 衡川化工   35.18  -0.42%",
                                      "000001 青禾电力   12.07  +0.83%", nullptr};
        return lines[i];
    }
};
FW_IMPLEMENT_DYNCREATE(GridDemoView, TextViewBase)

class NewsDemoView : public TextViewBase {
    FW_DECLARE_DYNCREATE(NewsDemoView)
public:
    const char* Heading() const override { return "资讯"; }
    const char* Line(int i) const override
    {
        static const char* lines[] = {"上证综指收涨0.6%，成交额放大", "深证成指震荡走高", nullptr};
        return lines[i];
    }
};
FW_IMPLEMENT_DYNCREATE(NewsDemoView, TextViewBase)

class DemoChild : public CMDIChildWnd {
    FW_DECLARE_DYNCREATE(DemoChild)
};
FW_IMPLEMENT_DYNCREATE(DemoChild, CMDIChildWnd)

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("行情测试") {}
    BOOL InitInstance() override
    {
        auto* grid = new CMultiDocTemplate(IDR_GRIDTYPE, FW_RUNTIME_CLASS(DemoDoc), FW_RUNTIME_CLASS(DemoChild),
                                           FW_RUNTIME_CLASS(GridDemoView));
        auto* news = new CMultiDocTemplate(IDR_TEXTTYPE, FW_RUNTIME_CLASS(DemoDoc), FW_RUNTIME_CLASS(DemoChild),
                                           FW_RUNTIME_CLASS(NewsDemoView));
        AddDocTemplate(grid);
        AddDocTemplate(news);
        auto* main = new CMDIFrameWnd;
        if (!main->LoadFrame(IDR_MAINFRAME)) return FALSE;
        m_pMainWnd = main;
        // The command line may be null, and strstr must not be given a null pointer.
        bool preview = m_lpCmdLine && std::strstr(m_lpCmdLine, "--preview");
        // In preview mode the frame spans x = 10 to 630, which leaves a gap of 10 before the
        // preview at 640.
        main->SetWindowPos(static_cast<HWND>(nullptr), 10, 10, preview ? 620 : 800, 560, SWP_NOZORDER);
        main->ShowWindow(SW_SHOW);
        CDocument* first = grid->OpenDocumentFile(nullptr);
        news->OpenDocumentFile(nullptr);
        // Tiling follows both opens so that it arranges both children.
        main->MDITile(MDITILE_VERTICAL);
        main->UpdateWindow();
        // Each step can come back empty: no document, or a document without views.
        if (preview && first && !first->GetViews().empty()) {
            CView* view = first->GetViews().front();
            view->OnFilePrintPreview();
            if (CPreviewWnd* p = view->GetPreview())
                p->SetWindowPos(static_cast<HWND>(nullptr), 640, 10, 620, 560, SWP_NOZORDER);
        }
        return TRUE;
    }
};

DemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}
