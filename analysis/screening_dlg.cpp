// The screening dialogs' shared part (see screening_dlg.h).
#include "analysis/screening_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "analysis/logic/period_list.h"
#include "base/file_replace.h"
#include "base/text_helpers.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "res/analysis_dialogs_res.h"
#include "ui/small_dialogs.h"

// Takes a screening dialog from its range through a run to the saved hits, and handles scheme
// files. RunToTJG and RunToBlock both lead to the derived class's Run, which uses BeginRun to lock
// the controls and Watch to follow the workers. A stop only raises a flag, which the next timer
// turn picks up; SetRunning(false) then frees the controls. CSelectSchemeFileDlg keeps its file
// names parallel to its list box and returns the chosen one in m_fileName.
FW_BEGIN_MESSAGE_MAP(CScreeningDlg, CDialog)
    FW_ON_WM_CLOSE()
    FW_ON_WM_TIMER()
    FW_ON_WM_DESTROY()
FW_END_MESSAGE_MAP()

CScreeningDlg::CScreeningDlg(UINT templateId, IConditionSelectHost& host, CMarketSession& session, CWnd* parent,
                             const ScreeningControls& controls)
    : CDialog(templateId, parent), m_host(host), m_session(session), m_templateId(templateId), m_controls(controls)
{
    ScreenRange sh, sz;
    sh.kind = 0;
    sh.number = 0;
    // Leaving out the last byte keeps the terminator of the zero-filled name.
    std::strncpy(sh.name, "上证Ａ股", sizeof sh.name - 1);
    sz.kind = 0;
    sz.number = 2;
    std::strncpy(sz.name, "深证Ａ股", sizeof sz.name - 1);
    m_ranges = {sh, sz};
}

CScreeningDlg::~CScreeningDlg() = default;

void CScreeningDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, m_controls.progress, m_progress);
}

BOOL CScreeningDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_progress.SetRange32(0, 0);
    ShowRangeText();
    return TRUE;
}

bool CScreeningDlg::Open(CWnd* parent)
{
    m_pParentWnd = parent;
    if (!Create(m_templateId, parent)) return false;
    ShowWindow(SW_SHOW);
    return true;
}

void CScreeningDlg::Status(const char* text) { ::SetDlgItemTextA(m_hWnd, m_controls.status, text); }

void CScreeningDlg::FillPeriods(CComboBox& box)
{
    // Entries go in by list position, so the box's selection can be used directly as a period
    // position, as ChosenPeriod does.
    for (int p = 0; p < kPeriodListSize; ++p) box.AddString(PeriodListText(p));
    box.SetCurSel(kPeriodListDay);
}

int CScreeningDlg::ChosenPeriod(const CComboBox& box)
{
    const int sel = box.GetCurSel();
    return sel < 0 ? kPeriodListDay : sel;
}

int CScreeningDlg::PickerDate(const CDateTimeCtrl& picker, SYSTEMTIME* day)
{
    SYSTEMTIME t{};
    const bool valid = picker.GetTime(&t) == GDT_VALID;
    if (day) *day = valid ? t : SYSTEMTIME{};
    // 5 March 2024 becomes 20240305, so dates compare correctly as plain integers.
    return valid ? t.wYear * 10000 + t.wMonth * 100 + t.wDay : 0;
}

// ----- The range -----

void CScreeningDlg::ShowRangeText()
{
    std::string text;
    for (const ScreenRange& r : m_ranges) text += FieldText(r.name, sizeof r.name) + " ";
    ::SetDlgItemTextA(m_hWnd, m_controls.rangeText, text.c_str());
}

void CScreeningDlg::ChangeRange()
{
    // The host edits a copy, so a cancelled dialog leaves the range as it was.
    std::vector<ScreenRange> copy = m_ranges;
    if (!m_host.ChangeRange(this, copy)) return;
    if (copy.size() > 100) copy.resize(100);
    m_ranges = copy;
    ShowRangeText();
}

std::vector<int> CScreeningDlg::RangeStocks() const
{
    if (m_ranges.empty()) return {};
    std::vector<int16_t> found(kMaxBlockStocks);
    const int n = MergeCategoryLists(m_ranges.data(), static_cast<int>(m_ranges.size()), found.data(), kMaxBlockStocks);
    // The buffer has full block size; only the first n entries count, and a negative n gives an
    // empty list.
    return std::vector<int>(found.begin(), found.begin() + std::max(n, 0));
}

// ----- The run -----

void CScreeningDlg::RunToTJG() { Run(-1); }

void CScreeningDlg::RunToBlock()
{
    const int block = m_host.ChooseBlock(this);
    // The value -1 is a real target (TJG), so only lower values mean that nothing was chosen.
    if (block < -1) return;
    // Adding 2 turns the choice back into the list number: -1 becomes 1 and user block 0 becomes
    // 2.
    if (!ClearUserBlock(block + 2)) return;
    Run(block);
}

void CScreeningDlg::ShowRunStart(int total)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d", total);
    ::SetDlgItemTextA(m_hWnd, m_controls.stocks, text);
    ::SetDlgItemTextA(m_hWnd, m_controls.selected, "0");
    m_progress.SetRange32(0, total);
    m_progress.SetPos(0);
}

void CScreeningDlg::BeginRun()
{
    // Both flags are cleared, or a stop left over from an earlier run would end this one at its
    // first timer turn.
    m_stopAsked = false;
    m_session.State().calcStopAsked = false;
    SetRunning(true);
}

void CScreeningDlg::SetRunning(bool running)
{
    m_running = running;
    EnableForRun(running);
    ::SetDlgItemTextA(m_hWnd, IDCANCEL, running ? "停止选股" : "关闭");
    // The button that started the run may have just been disabled; the focus goes to the one that
    // can stop it.
    if (running) ::SetFocus(::GetDlgItem(m_hWnd, IDCANCEL));
    m_session.State().calcBusy = running;
}

void CScreeningDlg::OnTimer(UINT_PTR id)
{
    m_watch.OnTimer(id, [this] { return m_stopAsked || m_session.State().calcStopAsked; });
}

void CScreeningDlg::OnDestroy()
{
    // Without an active watch there is nothing to undo. The two busy flags are reset directly
    // because SetRunning would also write to the controls of a window that is going away.
    if (!m_watch.Active()) return;
    m_watch.Abandon();
    m_running = false;
    m_session.State().calcBusy = false;
}

void CScreeningDlg::ShowProgress(int done) { m_progress.SetPos(done); }

void CScreeningDlg::ShowSelected(int selected, int total)
{
    char text[64];
    // For example 12 hits of 350 show as "12/3.4%". The total must not be 0.
    std::snprintf(text, sizeof text, "%d/%.1f%%", selected, selected * 100.0 / total);
    ::SetDlgItemTextA(m_hWnd, m_controls.selected, text);
}

void CScreeningDlg::ShowStopped()
{
    ShowProgress(0);
    ::SetDlgItemTextA(m_hWnd, m_controls.selected, "");
    Status("");
}

void CScreeningDlg::SaveResult(int block)
{
    // Blocks take 16-bit stock numbers; RangeStocks got its numbers from a 16-bit list too, so
    // they fit again here.
    std::vector<int16_t> hits(m_result.begin(), m_result.end());
    const BlockError error = SaveStocksToBlock(hits.data(), static_cast<int>(hits.size()), block + 2, true);
    if (error != BlockError::None) TellUser(m_hWnd, BlockErrorMessage(error));
}

// ----- Closing -----

void CScreeningDlg::OnCancel()
{
    // During a run the window stays open and only the flag is raised; closing takes another press
    // once the run has ended.
    if (m_running) {
        m_stopAsked = true;
        return;
    }
    // Closing() goes first, while the controls still exist for a derived class to read.
    Closing();
    m_session.State().calcBusy = false;
    m_host.Closed(this);
}

void CScreeningDlg::OnClose() { OnCancel(); }

// ----- Scheme files -----

std::string CScreeningDlg::AskSchemeName(const char* caption, const std::string& proposed)
{
    CInputDlg input(this);
    input.m_caption = caption;
    input.m_prompt = "请输入存盘文件名(不写扩展名):";
    input.m_text = proposed.c_str();
    // Cancelling and a blank name both give an empty string, so callers need a single test.
    if (input.DoModal() != IDOK) return std::string();
    return TrimmedText(input.m_text.GetString(), kLineBlanks);
}

bool CScreeningDlg::WriteUserFile(const std::string& name, const void* data, size_t size, const char* errorLead)
{
    const std::string path = UserFile(m_session.State(), name);
    ::SetLastError(ERROR_SUCCESS);
    if (WriteFileReplacing(path.c_str(), data, size)) return true;
    char error[512] = {};
    // Read at once, before another call can change it. It was cleared ahead of the write, so
    // ERROR_SUCCESS here means a failure without a system reason, and the path is shown in place
    // of a message.
    const DWORD code = ::GetLastError();
    if (code == ERROR_SUCCESS || !::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                                   code, 0, error, sizeof error, nullptr))
        std::snprintf(error, sizeof error, "%s", path.c_str());
    ShowMessageBox(m_hWnd, (std::string(errorLead) + error).c_str(), MBX_EXCLAMATION);
    return false;
}

bool CScreeningDlg::ReadUserFile(const std::string& fileName, std::string& bytes)
{
    // Binary mode keeps line ends and control bytes unchanged; scheme files are decoded byte by
    // byte from this string.
    std::ifstream in(UserFile(m_session.State(), fileName), std::ios::binary);
    if (!in) {
        ShowUnreadable();
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void CScreeningDlg::ShowUnreadable() { ShowMessageBox(m_hWnd, "不能创建文件！", MBX_EXCLAMATION); }

std::string CScreeningDlg::ChooseSchemeFile(int type)
{
    CSelectSchemeFileDlg chooser(m_session.State().userFolder, this);
    chooser.m_type = type;
    return chooser.DoModal() == IDOK ? chooser.m_fileName : std::string();
}

// ----- CSelectSchemeFileDlg -----

FW_BEGIN_MESSAGE_MAP(CSelectSchemeFileDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_ANL_SCHEME_DELETE, DeleteSelectedFile)
FW_END_MESSAGE_MAP()

CSelectSchemeFileDlg::CSelectSchemeFileDlg(std::string folder, CWnd* parent)
    : CDialog(IDD_ANL_SCHEME_FILE, parent), m_folder(std::move(folder))
{}

void CSelectSchemeFileDlg::Fill(int select)
{
    m_files.clear();
    m_list.ResetContent();
    static const char* const kPatterns[] = {"*.Con", "*.Cus", "*.Czh"};
    // A type outside 0 to 2 falls back to the first pattern instead of reading beyond the table.
    const std::string pattern = m_folder + kPatterns[m_type >= 0 && m_type <= 2 ? m_type : 0];
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(pattern.c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while loop continue jumps to the condition, so the search still moves on to
            // the next file.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            // The name and its row are added together because OnOK and DeleteSelectedFile use the
            // row number as the index into m_files.
            m_files.push_back(found.cFileName);
            m_list.AddString(found.cFileName);
        } while (::FindNextFileA(h, &found));
        ::FindClose(h);
    }
    m_list.SetCurSel(std::max(select, 0));
}

void CSelectSchemeFileDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ANL_SCHEME_LIST, m_list);
}

BOOL CSelectSchemeFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    Fill(0);
    return TRUE;
}

void CSelectSchemeFileDlg::OnOK()
{
    const int sel = m_list.GetCurSel();
    // With an empty list or no selection the dialog stays open.
    if (sel < 0 || static_cast<size_t>(sel) >= m_files.size()) return;
    m_fileName = m_files[static_cast<size_t>(sel)];
    CDialog::OnOK();
}

void CSelectSchemeFileDlg::DeleteSelectedFile()
{
    const int sel = m_list.GetCurSel();
    if (sel >= 0 && static_cast<size_t>(sel) < m_files.size()) {
        const std::string path = m_folder + m_files[static_cast<size_t>(sel)];
        if (!::DeleteFileA(path.c_str())) ShowMessageBox(m_hWnd, "文件删除错误!", MBX_EXCLAMATION);
    }
    // The folder is read again, so a file that could not be deleted reappears. Deleting row 3
    // selects row 2; row 0 stays at 0.
    Fill(sel > 0 ? sel - 1 : 0);
}
