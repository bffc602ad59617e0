// The frame's traffic statistics (command 32921, tool window TW_FLUX) and online popularity (command
// 32160, TW_POPULARITY) dialogs, with what they ask of the application.
#include <winsock2.h>
#include <windows.h>

#include <memory>

#include "app/hosts/tool_dialogs_host.h"

#include "app/hosts/block_windows.h"
#include "app/hosts/frame_services.h"
#include "app/login_dlg.h"
#include "app/view_helpers.h"
#include "app/shell_state.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/bar_files.h"
#include "core/host_clock.h"
#include "core/blocks.h"
#include "core/message_box.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "net/connect_cfg.h"
#include "net/logic/host_codec.h"
#include "net/logic/traffic_counters.h"
#include "ui/select_stock_dlg.h"
#include "ui/small_dialogs.h"

// The message box is modal, so the user has read and closed the message before the client starts
// to close.
void CShellToolDialogsHost::TrafficLimitReached(const std::string& message)
{
    ShowMessageBox(m_frame.Window().m_hWnd, message.c_str(), MBX_INFORMATION);
    m_frame.CloseWithoutQuestion();
}

// Passes on the chooser's list number unchanged, without the subtraction of 2 that the screening
// windows apply.
int CShellToolDialogsHost::ChooseBlock(CWnd* parent) { return RunChooseBlock(m_frame, parent); }

// Not a plain query: it runs ClearUserBlock and reports whether that returned a non-zero value.
bool CShellToolDialogsHost::MayEmptyBlock(int blockNumber) { return ::ClearUserBlock(blockNumber) != 0; }

std::string CShellToolDialogsHost::BlockFilePath(int blockNumber) { return GetBlockFilePath(blockNumber); }

// The three strings are written only when the stock exists, so after false the caller must not use
// them. None of the pointers may be null.
bool CShellToolDialogsHost::DescribeStock(int stockIndex, std::string* code, std::string* name, std::string* key)
{
    const STOCKRECORD* s = m_frame.Session().StockData().GetStockByIndex(stockIndex);
    if (!s) return false;
    *code = std::string(s->code, strnlen(s->code, sizeof s->code));
    *name = std::string(s->name, strnlen(s->name, sizeof s->name));
    *key = FormatBlockKey(*s);
    return true;
}

// An index without a stock record is ignored and the current view stays.
void CShellToolDialogsHost::ShowStock(int stockIndex)
{
    const STOCKRECORD* s = m_frame.Session().StockData().GetStockByIndex(stockIndex);
    if (s) ShowStockInView(s->code, s->market, false);
}

// User-station mode as the frame's link rule has it: the station is configured and a registered user
// logged in through it (the station client object itself exists in every run).
bool CShellToolDialogsHost::StationMode()
{
    // Offline mode switches this off even when a user host is configured and the login is not a
    // guest's.
    return ConnectCfg.hasUserHost && !CurrentLogin.guest && !m_frame.Session().State().offlineMode;
}

// ----- the after-hours download -----

bool CShellToolDialogsHost::Online() { return m_frame.Session().State().quoteHostOnline; }

void CShellToolDialogsHost::SetDownloadRunning(bool on) { m_frame.SetDownloadRunning(on); }

bool CShellToolDialogsHost::DownloadRunning() { return m_frame.Shell().DownloadRunning(); }

// The server's time as one number, hours times 100 plus minutes: 14:05 gives 1405 and 09:05 gives
// 905. Such values can be compared, but their difference is not a number of minutes.
int CShellToolDialogsHost::ServerHhmm()
{
    SYSTEMTIME st;
    GetServerTime(&st);
    return st.wHour * 100 + st.wMinute;
}

int CShellToolDialogsHost::LastLocalDayDate() { return GetLastLocalDayDate(); }

int CShellToolDialogsHost::FiveMinuteIncompleteFrom()
{
    int incomplete = 0;
    const int date = CheckLocalLc5Data(&incomplete);
    // A date of zero or below means that the check named no starting day, and today's date is used
    // instead.
    return date > 0 ? date : m_frame.Session().State().todayDate;
}

// The connected host decides this through bit 0x40 of its info flags, so the answer can change
// with the host.
bool CShellToolDialogsHost::FiveMinuteAllowed() { return (m_frame.Codec().GetServerInfo().infoFlag & 0x40) != 0; }

bool CShellToolDialogsHost::HasExDay() { return ConnectCfg.hasExDay != 0; }

std::vector<std::string> CShellToolDialogsHost::InfoSources()
{
    std::vector<std::string> names;
    const HostServerInfo& info = m_frame.Codec().GetServerInfo();
    // At most three names are taken, whatever count the host announces: with a count of 5 only
    // entries 0 to 2 are listed.
    for (int k = 0; k < info.extraEntryCount && k < 3; ++k) names.push_back(info.extraEntryNames[k]);
    return names;
}

int CShellToolDialogsHost::ChooseInfoSource(CWnd* parent, const std::vector<std::string>& names)
{
    CChooseEntryDlg chooser(parent);
    chooser.m_prompt = "下载主站中有多种个股资料,请选择一种:";
    for (const std::string& name : names) chooser.AddString(name.c_str());
    // The result is an index into names, because the strings were added in the same order. Cancel
    // gives -1, and OK without a selection falls back to the first entry, 0.
    if (chooser.DoModal() != IDOK) return -1;
    return chooser.m_chosen >= 0 ? chooser.m_chosen : 0;
}

bool CShellToolDialogsHost::CategoryMode()
{
    // Needs both the user's own setting and bit 0x08 of the host's info flags; either one missing
    // turns it off.
    return m_frame.Settings().user.f10Segment && (m_frame.Codec().GetServerInfo().infoFlag & 0x08) != 0;
}

int CShellToolDialogsHost::InfoLengthCode() { return m_frame.Codec().GetServerInfo().infoLength; }

// Several stocks may be returned. A cancelled picker gives an empty list, which looks the same to
// the caller as picking nothing.
std::vector<int> CShellToolDialogsHost::PickStocks(CWnd* parent)
{
    CSelectGPDlg picker(m_frame.Session().StockData(), m_frame.Session().State(), m_frame.WizardSources(), parent);
    picker.m_extTab = 0;
    if (picker.DoModal() != IDOK) return {};
    return picker.m_results;
}

void CShellToolDialogsHost::DownloadFinished(bool todayIncluded)
{
    // A download without today's data leaves both session flags as they were.
    if (!todayIncluded) return;
    m_frame.Session().State().downloadRanThisSession = true;
    m_frame.Session().State().downloadedTodayFlag = true;
}

void CShellToolDialogsHost::RunDownload(bool automatic)
{
    // Checked here as well as in FrameAskDownloadData, because this method is public and can be
    // called directly.
    if (!m_frame.Session().State().quoteHostOnline) return;
    // The dialog receives this object as its host. DoModal keeps the call here until the dialog
    // has closed, so the references passed in stay valid for its whole life.
    auto dialog = std::make_unique<CDownloadDlg>(&m_frame.Window(), m_frame.Session(), m_frame.Codec(), *this,
                                                 m_frame.AnswerSinks());
    // Must be set before DoModal, since the dialog runs inside that call.
    dialog->automatic = automatic ? 1 : 0;
    dialog->DoModal();
}

// The connection is tested before the question, so an offline user is not asked about a download
// that could not start. Being offline and answering No both give 0.
int FrameAskDownloadData(CShellToolDialogsHost& host, HWND owner, const char* question)
{
    if (!host.Online()) return 0;
    if (ShowMessageBox(owner, question, MBX_YESNO | MBX_INFORMATION) != IDYES) return 0;
    host.RunDownload(true);
    return 1;
}
