/*
 * Builds the service bundles handed to grid and report views, and answers what those views ask of
 * the frame. The grid bundle receives this object as well as the shared wizard, refresh and page
 * members, and the report bundle receives it twice, so the object has to outlive the views that
 * use them. The winsock2.h include stays ahead of windows.h, which could otherwise bring in the
 * older, conflicting winsock.h.
 */
#include <winsock2.h>
#include <windows.h>

#include "app/frame/view_services.h"

#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "core/outside_libraries.h"
#include "libs/ZCalc/calc_interface.h"
#include "options/tool_dialogs.h"
#include "tables/indicator_sort_dlg.h"
#include "ui/draw_tools.h"

// Members are built in the order the class declares them, so the pages, wizard and refresh must
// stay declared before the two bundles that take them.
CShellViewServices::CShellViewServices(CMainFrame& frame, CHostCodec& codec, const KeyWizardSources& wizardSources,
                                       const GroupTables& pageGroups)
    : m_frame(frame), m_customPages(pageGroups), m_keyWizard{wizardSources, frame.Commands().WizardShell()},
      m_autoRefresh{frame.AutoRefresh(), CMainFrame::RefreshTarget()}, m_grid{codec,
                                                                              DefaultDrawToolsSettings(),
                                                                              m_keyWizard,
                                                                              m_autoRefresh,
                                                                              CMainFrame::InfoMarks(),
                                                                              m_customPages,
                                                                              m_customPages,
                                                                              *this},
      m_report{*this, m_keyWizard, *this}
{}

CView* CShellViewServices::OpenGridView() { return m_frame.Commands().FindViewByName("Grid"); }

bool CShellViewServices::AskExport(CWnd* owner, const std::string& baseName, ReportExportChoice* choice)
{
    CExportDlg dialog(owner);
    dialog.baseName = baseName;
    dialog.offerAllData = true;
    // The scope goes in as the dialog's starting choice and comes back with the answer; on cancel
    // the caller's choice stays untouched.
    dialog.scope = choice->scope;
    if (dialog.DoModal() != IDOK) return false;
    choice->format = dialog.format;
    choice->scope = dialog.scope;
    choice->path = dialog.fileName;
    return true;
}

void CShellViewServices::CheckAutoRefresh(int minutes) { m_frame.RequestAutoRefresh(minutes); }

bool CShellViewServices::EditIndicator(CWnd* parent, int slot)
{
    // The dialog edits the slot the report view chose.
    CalcInterface* calc = GetCalcInterface();
    if (!calc) return false;
    TheSortIndicators.editedIndicator = slot;
    CIndexSortDlg dialog(*calc, TheSortIndicators, parent);
    // Confirming is not enough: without a formula chosen in the dialog the edit counts as not
    // made.
    return dialog.DoModal() == IDOK && dialog.formulaInfo != nullptr;
}
