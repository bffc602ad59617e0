// 设置4 (COther4Page): quote panel layout switches, the initial bar count and the four status-bar stocks.
#include "options/other4_page.h"

#include <cstring>

#include "framework/ddx.h"
#include "res/option_pages_res.h"

FW_BEGIN_MESSAGE_MAP(COther4Page, CPropertyPage)
    FW_ON_COMMAND_RANGE(IDC_OPT4_SET1, IDC_OPT4_SET1 + 3, OnSetStock)
    FW_ON_BN_CLICKED(IDC_OPT4_RESTORE, OnRestore)
    FW_ON_BN_CLICKED(IDC_OPT4_PILLAR, OnBoxes)
    FW_ON_BN_CLICKED(IDC_OPT4_BIGHQ, OnBoxes)
    FW_ON_BN_CLICKED(IDC_OPT4_BIGSTATUS, OnBoxes)
    FW_ON_BN_CLICKED(IDC_OPT4_INITK_ON, OnBoxes)
FW_END_MESSAGE_MAP()

COther4Page::COther4Page(OptionPagesContext& context)
    : CPropertyPage(IDD_OPT_OTHER4), m_values(TakeOther4Options(context.user, context.state)), m_context(context)
{}

// EnableControls reads the check boxes, so it has to follow the base call, after which they show
// the values of m_values.
BOOL COther4Page::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    ShowLabels();
    EnableControls();
    return TRUE;
}

void COther4Page::DoDataExchange(CDataExchange* dx)
{
    Other4Options& v = m_values;
    DDX_Check(dx, IDC_OPT4_PILLAR, v.pillarBsChart);
    DDX_Check(dx, IDC_OPT4_BIGHQ, v.bigHq);
    DDX_Check(dx, IDC_OPT4_BOLDLINE, v.boldZstLine);
    DDX_Check(dx, IDC_OPT4_SHOWJUNJ, v.showJunj);
    DDX_Check(dx, IDC_OPT4_LEFTINFO, v.leftHqInfo);
    DDX_Check(dx, IDC_OPT4_BIGSTATUS, v.bigStatusBar);
    DDX_Check(dx, IDC_OPT4_INITK_ON, v.initKOn);
    // The switch is exchanged just before, so v.initKOn is already the new state when saving. With
    // it off, the greyed number is neither read nor checked, and a bad entry there cannot block
    // OK; the old number stays.
    if (!dx->m_bSaveAndValidate || v.initKOn) {
        DDX_Text(dx, IDC_OPT4_INITK, v.initKNum);
        DDV_MinMaxInt(dx, v.initKNum, 5, 100000);
    }
    DDX_Check(dx, IDC_OPT4_LOCKSORT, v.lockHqSort);
    DDX_Check(dx, IDC_OPT4_SHOWBS, v.showBs);
    DDX_Check(dx, IDC_OPT4_NOPOPTIP, v.noPopTip);
    DDX_Check(dx, IDC_OPT4_BLOCKPROMPT, v.addBlockPrompt);
}

// Applies the dependencies between the boxes; each box that others depend on is routed to OnBoxes
// in the message map, and a new dependency needs an entry there too.
void COther4Page::EnableControls()
{
    const auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    GetDlgItem(IDC_OPT4_PILLAR)->EnableWindow(!checked(IDC_OPT4_BIGHQ));
    // Available only with both other boxes off: ticking either of them greys it, while its own
    // tick is kept.
    GetDlgItem(IDC_OPT4_SHOWJUNJ)->EnableWindow(!checked(IDC_OPT4_BIGHQ) && !checked(IDC_OPT4_PILLAR));
    GetDlgItem(IDC_OPT4_INITK)->EnableWindow(checked(IDC_OPT4_INITK_ON));
    // The large status bar leaves the fourth stock out of use, so its label and button, the last
    // of each run of four ids, are greyed together.
    const bool fourth = !checked(IDC_OPT4_BIGSTATUS);
    GetDlgItem(IDC_OPT4_LABEL1 + 3)->EnableWindow(fourth);
    GetDlgItem(IDC_OPT4_SET1 + 3)->EnableWindow(fourth);
}

void COther4Page::OnBoxes() { EnableControls(); }

void COther4Page::ShowLabels()
{
    for (int i = 0; i < kStatusIndexCount; ++i) {
        // The length is bounded by the field, so a script that fills it without a terminator is
        // still read correctly.
        const StatusIndexSetting& s = m_context.user.statusIndex[i];
        SetDlgItemText(IDC_OPT4_LABEL1 + i, std::string(s.script, strnlen(s.script, sizeof s.script)).c_str());
    }
}

// Writes directly into the user settings, not into m_values, so a chosen stock does not wait for
// the sheet's OK. Cancelling either dialog returns before the slot is touched.
void COther4Page::SetStatusStock(int n)
{
    if (n < 0 || n >= kStatusIndexCount) return;
    PickedStock stock;
    if (!m_context.host.PickStock(m_hWnd, stock)) return;
    // The shortened name is only the suggestion in the input dialog; what the user leaves there
    // goes into the label.
    std::string text = CutGbk(stock.name, 8);
    if (!m_context.host.AskText(m_hWnd, "显示字串", "请输入显示字串:", text)) return;
    StatusIndexSetting& slot = m_context.user.statusIndex[n];
    const std::string shown = StatusStockText(text, stock.previousClose);
    // Clearing the whole slot first removes the rest of a longer earlier text and supplies the
    // terminators, as both copies stop one byte short of their fields.
    std::memset(&slot, 0, sizeof slot);
    std::strncpy(slot.script, shown.c_str(), sizeof slot.script - 1);
    slot.setCode = static_cast<uint8_t>(stock.market);
    std::strncpy(slot.code, stock.code.c_str(), sizeof slot.code - 1);
    ShowLabels();
}

void COther4Page::RestoreStatusStocks()
{
    // The second button is the default, so pressing Enter by habit answers No and keeps the
    // stocks.
    if (MessageBox("你确定恢复到系统缺省设置吗?", nullptr, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) return;
    DefaultStatusStocks(m_context.user.statusIndex);
    ShowLabels();
}

void COther4Page::OnOK()
{
    // Used from the next start: only the file takes it.
    m_context.host.UserIni().SetString("Other", "BigStatusBar", m_values.bigStatusBar ? "1" : "0");
    m_context.host.SaveUserIni();
    CPropertyPage::OnOK();
}
