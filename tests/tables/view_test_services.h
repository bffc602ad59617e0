// What the quote-table tests hand the grid and report views they open in place of the application: the
// frame's side of the report view, and a frame around a view the test made.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/frame.h"
#include "tables/his_view.h"
#include "ui/draw_tools.h"

// The report view's frame: the grid view it opens is the one the test names; the all-quote refreshes it
// asks for are counted.
class TestReportShell final : public IReportViewShell {
public:
    CView* OpenGridView() override { return grid; }
    void CheckAutoRefresh(int minutes) override { refreshes.push_back(minutes); }
    // The export dialog's answer the test sets (none: cancelled); the base names asked with.
    bool AskExport(CWnd*, const std::string& baseName, ReportExportChoice* choice) override
    {
        exportAsked.push_back(baseName);
        if (!exportAnswer) return false;
        *choice = *exportAnswer;
        return true;
    }

    CView* grid = nullptr;
    std::vector<int> refreshes;
    const ReportExportChoice* exportAnswer = nullptr;
    std::vector<std::string> exportAsked;
};

// A new visible frame of that size around `view`; the view has its window and its first update. Null
// (the view deleted with its failed window) when the frame cannot be made.
template <class View>
View* OpenInNewFrame(View* view, const char* title, int width, int height, CFrameWnd** frameOut = nullptr)
{
    CCreateContext context;
    context.m_pNewView = view;
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width, height), nullptr, nullptr,
                       0, &context))
        return nullptr;
    if (frameOut) *frameOut = frame;
    frame->InitialUpdateFrame(nullptr, TRUE);
    return view;
}
