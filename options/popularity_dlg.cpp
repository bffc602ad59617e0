/*
 * Asks the quote host once for its popularity rankings and shows them in a tabbed list, from which
 * a ranking can be saved as a block or a stock opened. OnInitDialog registers for answers, draws
 * the empty first tab and sends the request. TakeAnswer accepts only the matching answer, copies
 * it into bounded rankings and passes them to ShowAnswer, which stores them and redraws the
 * current tab. ShowTab, SaveAsBlock and OnAnalyse share the current tab number, which is also the
 * index of its ranking. The registration ends when the window is gone.
 */
#include "options/popularity_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/file_replace.h"
#include "core/message_box.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/logic/request_id.h"
#include "net/window_ids.h"
#include "res/options_tools_res.h"

namespace {

// The order matters: the positions of the first four tabs are the indexes into m_rankings, and the
// last one is kExplainTab, which has no ranking.
const char* const kPopularityTabs[] = {"当前关注", "持续关注", "当前冷门", "持续冷门", "功能解释"};
constexpr int kExplainTab = 4;
const char kPopularityExplain[] =
    "在线人气: \r\n行情主站采集客户使用本系统的真实情况,按照一定算法统计出股票的当前关注度和持续关注度.\r\n"
    "当前关注度表示股票当前被关注的程度;持续关注度表示股票一直以来被关注的程度.当前关注与当前冷门意义相反,"
    "持续关注与持续冷门意义相反.";

}  // namespace

FW_BEGIN_MESSAGE_MAP(CPopularityDlg, CDialog)
    FW_ON_NOTIFY(TCN_SELCHANGE, IDC_POP_TABS, OnTabChange)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_POP_LIST, OnListDoubleClick)
    FW_ON_COMMAND(IDC_POP_ANALYSE, OnAnalyse)
    FW_ON_MESSAGE(UM_SERVER_ANSWER, OnServerAnswer)
FW_END_MESSAGE_MAP()

CPopularityDlg::CPopularityDlg(CWnd* parent, CHostCodec& codec, IPopularityHost& host, CAnswerSinks& answers)
    : CDialog(IDD_POPULARITY, parent), m_codec(codec), m_host(host), m_sinks(answers)
{}

CPopularityDlg::~CPopularityDlg() { FreeText(); }

BOOL CPopularityDlg::CreateModeless(CWnd* parent) { return Create(IDD_POPULARITY, parent); }

void CPopularityDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_POP_TABS, m_tabs);
    DDX_Control(dx, IDC_POP_LIST, m_list);
}

// The base call comes first, as the tab and list members are used right after it. The registration
// precedes the request, so a sink is in place before an answer can come.
BOOL CPopularityDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_answers = m_sinks.Add(WID_POPULARITY_DIALOG, CAnswerSinks::kQuoteHostOnly,
                            [this](const HostAnswer& answer) { TakeAnswer(answer); });
    ::SetDlgItemTextA(m_hWnd, IDC_POP_EXPLAIN, kPopularityExplain);
    for (int i = 0; i < 5; ++i) m_tabs.InsertItem(i, kPopularityTabs[i]);
    m_tabs.SetCurSel(0);
    m_list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // Sets up the columns and disables the buttons while the rankings are still empty; ShowAnswer
    // fills the list later.
    ShowTab(0);
    uint16_t counter = 0;
    m_lastId = MakeRequestId(&counter, WID_POPULARITY_DIALOG);
    m_codec.RequestPopularity(RequestTag{m_lastId, kPopularityAnswerType, 1});
    return TRUE;
}

// The registered callback holds this dialog's pointer, so it is removed as soon as the window is
// gone, without waiting for the destructor.
void CPopularityDlg::PostNcDestroy()
{
    m_answers.Remove();
    CDialog::PostNcDestroy();
}

// Resets the pointer after the delete, because the text can be released several times: on closing,
// before each new answer and in the destructor.
void CPopularityDlg::FreeText()
{
    delete[] m_text;
    m_text = nullptr;
}

// Does not close the window itself when there is a parent: the notice is posted, so the parent
// handles it after this handler has returned. Only a dialog without a parent destroys itself here.
void CPopularityDlg::OnCancel()
{
    FreeText();
    if (CWnd* parent = GetParent())
        parent->PostMessage(kPopularityClosedNotice, reinterpret_cast<WPARAM>(m_hWnd), 0);
    else
        DestroyWindow();
}

// The second way in for an answer, by window message. It is passed on only if the host kind in
// wParam agrees with the one in the answer itself; TakeAnswer makes the remaining checks.
LRESULT CPopularityDlg::OnServerAnswer(WPARAM hostKind, LPARAM lParam)
{
    const HostAnswer* answer = AnswerFromParam(lParam);
    if (answer && static_cast<int>(hostKind) == answer->kind) TakeAnswer(*answer);
    return 0;
}

void CPopularityDlg::TakeAnswer(const HostAnswer& answer)
{
    // Copies: the header is packed.
    const uint16_t requestId = answer.header.requestId;
    const uint16_t answerType = answer.header.answerType;
    // An answer from another host kind, to another request or of another type is dropped before
    // anything shown or held is changed.
    if (answer.kind != kQuoteHost || requestId != m_lastId || answerType != kPopularityAnswerType) return;
    FreeText();
    auto parsed = std::make_unique<PopularityAnswer>();
    // When parsing fails, the rankings on display stay as they were.
    if (!m_codec.ParsePopularity(answer, parsed.get(), &m_text)) return;
    // The parsed answer is packed: its counts sit at unaligned offsets and are read as values before
    // std::min and std::max bind references to them.
    PopularityRanking rankings[kPopularityRankings];
    for (int r = 0; r < kPopularityRankings; ++r) {
        const int announced = parsed->count[r];
        // The announced count comes from the host and sets the loop's end, so it is held within
        // the arrays. With room for 80 entries, 100 becomes 80 and -5 becomes 0.
        const int count = std::min(std::max(announced, 0), kPopularityRoom);
        rankings[r].count = count;
        for (int i = 0; i < count; ++i) {
            const PopularityEntry entry = parsed->entries[r][i];
            rankings[r].stocks[i] = static_cast<int16_t>(entry.stockIndex);
            rankings[r].values[i] = static_cast<uint32_t>(entry.value);
        }
    }
    // One byte longer than the field and zeroed, so the name is terminated even if it fills the
    // whole field.
    char name[sizeof parsed->text + 1] = {};
    std::memcpy(name, parsed->text, sizeof parsed->text);
    const int32_t online = parsed->values[0], today = parsed->values[1], seconds = parsed->values[2];
    ShowAnswer(online, today, seconds, name, rankings);
}

// Replaces all four rankings before redrawing, then shows the tab the user is on, which may have
// changed while the answer was under way. The status text depends on whether at least one ranking
// has entries.
void CPopularityDlg::ShowAnswer(int online, int today, int statisticsSeconds, const std::string& hostName,
                                const PopularityRanking (&rankings)[kPopularityRankings])
{
    bool any = false;
    for (int r = 0; r < kPopularityRankings; ++r) {
        m_rankings[r] = rankings[r];
        any = any || rankings[r].count > 0;
    }
    ::SetDlgItemTextA(m_hWnd, IDC_POP_STATUS, PopularityStatusText(any, statisticsSeconds).c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_POP_USERS,
                      PopularityUsersText(m_host.StationMode(), hostName, online, today).c_str());
    ShowTab(m_tab);
}

// Rebuilds the list for a ranking tab, or swaps it for the explanation text. It can be called
// before an answer has come: the ranking is then empty and both buttons are disabled.
void CPopularityDlg::ShowTab(int tab)
{
    m_tab = tab;
    // Keeps the tab control in step when the call comes from code; after a user's click the
    // selection is already right.
    if (m_tabs.GetCurSel() != tab) m_tabs.SetCurSel(tab);
    if (tab == kExplainTab) {
        m_list.ShowWindow(SW_HIDE);
        ShowItem(m_hWnd, IDC_POP_EXPLAIN, true);
        EnableItem(m_hWnd, IDOK, false);
        EnableItem(m_hWnd, IDC_POP_ANALYSE, false);
        return;
    }
    ShowItem(m_hWnd, IDC_POP_EXPLAIN, false);
    m_list.ShowWindow(SW_SHOW);
    m_list.DeleteAllItems();
    // Deletes the first column until none is left. The columns are rebuilt each time because the
    // fourth title depends on the tab.
    while (m_list.DeleteColumn(0)) {}
    const char* titles[] = {"名次", "股票代码", "股票名称", PopularityValueTitle(tab), "关注比重%"};
    const int widths[] = {45, 75, 80, 90, 80};
    for (int c = 0; c < 5; ++c) m_list.InsertColumn(c, titles[c], LVCFMT_CENTER, widths[c]);
    const PopularityRanking& ranking = m_rankings[tab];
    // Computed once over the whole ranking, so that all rows' shares refer to the same divisor.
    const uint64_t divisor = PopularityDivisor(ranking.values, ranking.count);
    for (int i = 0; i < ranking.count; ++i) {
        std::string code, name, key;
        // The result is not tested here, so every entry gets a row and the rank i + 1 stays its
        // place in the ranking.
        m_host.DescribeStock(ranking.stocks[i], &code, &name, &key);
        char rank[16];
        std::snprintf(rank, sizeof rank, "%d", i + 1);
        const int row = m_list.InsertItem(i, rank);
        m_list.SetItemText(row, 1, code.c_str());
        m_list.SetItemText(row, 2, name.c_str());
        m_list.SetItemText(row, 3, std::to_string(ranking.values[i]).c_str());
        m_list.SetItemText(row, 4, PopularityShareText(ranking.values[i], divisor).c_str());
        // Keeps the stock index with its row, which is where OnAnalyse takes it from.
        m_list.SetItemData(row, static_cast<DWORD_PTR>(static_cast<uint16_t>(ranking.stocks[i])));
    }
    EnableItem(m_hWnd, IDOK, ranking.count > 0);
    EnableItem(m_hWnd, IDC_POP_ANALYSE, ranking.count > 0);
}

void CPopularityDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    const int tab = m_tabs.GetCurSel();
    // The control reports -1 when no tab is selected, and that must not be used as an index.
    if (tab >= 0 && tab <= kExplainTab) ShowTab(tab);
    *result = 0;
}

// Does not call the base method, so the dialog stays open after saving.
void CPopularityDlg::OnOK() { SaveAsBlock(); }

void CPopularityDlg::SaveAsBlock()
{
    // The tab is tested before the ranking is indexed, since the explanation tab has no entry in
    // m_rankings.
    if (m_tab >= kPopularityRankings || m_rankings[m_tab].count <= 0) return;
    const int block = m_host.ChooseBlock(this);
    // A negative number means no block was chosen; the question about emptying it is then not
    // asked.
    if (block < 0 || !m_host.MayEmptyBlock(block)) return;
    const PopularityRanking& ranking = m_rankings[m_tab];
    std::string text;
    for (int i = 0; i < ranking.count; ++i) {
        std::string code, name, key;
        // Each key is preceded by a line break, so two stocks give an empty first line and then
        // one key per line. Stocks the host cannot describe are left out of the block.
        if (m_host.DescribeStock(ranking.stocks[i], &code, &name, &key)) text += "\r\n" + key;
    }
    if (!WriteFileReplacing(m_host.BlockFilePath(block).c_str(), text.data(), text.size()))
        ShowMessageBox(m_hWnd, "存盘错误,不能将结果存盘!可能无写权限或系统资源不足!", MBX_EXCLAMATION);
}

void CPopularityDlg::OnAnalyse()
{
    // Takes the first selected row, or -1 when none is selected, as after a double click on empty
    // space.
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || m_tab >= kPopularityRankings) return;
    m_host.ShowStock(static_cast<int>(m_list.GetItemData(row)));
}

void CPopularityDlg::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    OnAnalyse();
    *result = 0;
}
