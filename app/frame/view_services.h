// The services the application hands every quote grid view and report view it opens: built once the
// main frame and the request codec exist (start-up, before the first view), owned by the application
// until exit. The frame's side of the report view (the grid view it opens, the all-quote refresh) and the
// indicator dialog are answered here.
#pragma once

#include "app/hosts/report_host.h"
#include "tables/grid_view.h"
#include "tables/his_view.h"

class CMainFrame;
class CHostCodec;

class CShellViewServices final : public IReportViewShell, public IIndicatorEditor {
public:
    CShellViewServices(CMainFrame& frame, CHostCodec& codec, const KeyWizardSources& wizardSources,
                       const GroupTables& pageGroups);
    CShellViewServices(const CShellViewServices&) = delete;
    CShellViewServices& operator=(const CShellViewServices&) = delete;

    const GridViewServices& Grid() const { return m_grid; }
    const HisViewServices& Report() const { return m_report; }

    CView* OpenGridView() override;
    bool AskExport(CWnd* owner, const std::string& baseName, ReportExportChoice* choice) override;
    void CheckAutoRefresh(int minutes) override;
    bool EditIndicator(CWnd* parent, int slot) override;

private:
    CMainFrame& m_frame;
    CShellCustomPages m_customPages;
    const ViewKeyWizard m_keyWizard;
    const GridAutoRefresh m_autoRefresh;
    const GridViewServices m_grid;
    const HisViewServices m_report;
};
