// 设置1 (COtherPage): periods, highlight thresholds, chart counts, toolbar and tree positions, display
// switches, and the three restore buttons.
#include "options/other_page.h"

#include "framework/ddx.h"
#include "res/option_pages_res.h"

namespace {

constexpr uint32_t kZfPeriodCapability = 0x40;  // the host lets the user choose the rise-speed period

// The limits applied to one period field when the user leaves it; OnPeriodLeft finds the rule by
// control id.
struct PeriodRule {
    int id;
    int lowest, highest;
};
const PeriodRule kPeriodRules[] = {
    {IDC_OPT_AUTOPAGE, 1, 600}, {IDC_OPT_HQREFRESH, 4, 60}, {IDC_OPT_STATUSREFRESH, 1, 60}};

}  // namespace

// The kill-focus entry covers every id from the first to the last period field, so the ids of the
// three fields must stay inside that range.
FW_BEGIN_MESSAGE_MAP(COtherPage, CPropertyPage)
    FW_ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_OPT_AUTOPAGE, IDC_OPT_STATUSREFRESH, OnPeriodLeft)
    FW_ON_BN_CLICKED(IDC_OPT_AUTOHIDE, OnAutoHide)
    FW_ON_BN_CLICKED(IDC_OPT_VOLTQ, OnVolumeAdjust)
    FW_ON_BN_CLICKED(IDC_OPT_DEF_ORDER, OnOrder)
    FW_ON_BN_CLICKED(IDC_OPT_RESET_PARAMS, OnParams)
    FW_ON_BN_CLICKED(IDC_OPT_DEF_WIDTH, OnWidths)
FW_END_MESSAGE_MAP()

COtherPage::COtherPage(OptionPagesContext& context)
    : CPropertyPage(IDD_OPT_OTHER), m_values(TakeOtherOptions(context.user, context.state)), m_context(context)
{}

BOOL COtherPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Without the capability bit the field is greyed but still shows the period and is exchanged
    // like the others.
    GetDlgItem(IDC_OPT_ZFPERIOD)->EnableWindow((m_context.state.hostCapabilities & kZfPeriodCapability) != 0);
    EnableBarPositions();
    IOptionPagesHost& host = m_context.host;
    // Each restore button is offered only while there is something to restore; the host is asked
    // once, when the page opens.
    GetDlgItem(IDC_OPT_DEF_ORDER)->EnableWindow(!host.ColumnOrderIsDefault());
    GetDlgItem(IDC_OPT_RESET_PARAMS)->EnableWindow(!host.IndicatorParamsAreDefault());
    GetDlgItem(IDC_OPT_DEF_WIDTH)->EnableWindow(!host.ColumnWidthsAreDefault());
    return TRUE;
}

void COtherPage::DoDataExchange(CDataExchange* dx)
{
    OtherOptions& v = m_values;
    // The three periods have no range check here because they are corrected, not refused:
    // OnPeriodLeft does it on leaving the field and OnOK once more.
    DDX_Text(dx, IDC_OPT_AUTOPAGE, v.autoPageTime);
    DDX_Text(dx, IDC_OPT_HQREFRESH, v.hqRefreshTime);
    DDX_Text(dx, IDC_OPT_STATUSREFRESH, v.statusRefreshTime);
    DDX_Text(dx, IDC_OPT_HLIGHTAMOUNT, v.highlightAmount);
    DDV_MinMaxInt(dx, v.highlightAmount, 10, 100000);
    DDX_Text(dx, IDC_OPT_HLIGHTVOL, v.highlightVolume);
    DDV_MinMaxInt(dx, v.highlightVolume, 10, 100000);
    DDX_Text(dx, IDC_OPT_ZFPERIOD, v.zfPeriod);
    DDV_MinMaxInt(dx, v.zfPeriod, 1, 60);
    DDX_Text(dx, IDC_OPT_MINNNUM, v.minNNum);
    DDV_MinMaxInt(dx, v.minNNum, 1, 200);
    DDX_Text(dx, IDC_OPT_DAYNNUM, v.dayNNum);
    DDV_MinMaxInt(dx, v.dayNNum, 1, 300);
    DDX_Radio(dx, IDC_OPT_MUL4, v.mulNumChoice);
    DDX_Radio(dx, IDC_OPT_BAR_LEFT, v.toolBarPos);
    DDX_Check(dx, IDC_OPT_AUTOHIDE, v.autoHideBar);
    DDX_Radio(dx, IDC_OPT_TREE_LEFT, v.treePosition);
    DDX_Check(dx, IDC_OPT_YHIDDEN, v.yHidden);
    DDX_Check(dx, IDC_OPT_XHIDDEN, v.xHidden);
    DDX_Check(dx, IDC_OPT_VOLTQ, v.volTq);
    DDX_Check(dx, IDC_OPT_HISVIEWTQ, v.hisViewTq);
    DDX_Check(dx, IDC_OPT_SHOWHQMINE, v.showHqMine);
    DDX_Check(dx, IDC_OPT_SOLIDLINE, v.solidHighLine);
    DDX_Check(dx, IDC_OPT_DRAWBLUE, v.drawBlue);
    DDX_Check(dx, IDC_OPT_ZBFLAG, v.hasZbFlag);
    DDX_Check(dx, IDC_OPT_NOVSCROLL, v.noVScroll);
    DDX_Check(dx, IDC_OPT_NOHSCROLL, v.noHScroll);
    DDX_Check(dx, IDC_OPT_NOXHCOL, v.noXhCol);
    DDX_Check(dx, IDC_OPT_NOTIFYDOWN, v.notifyDownLoad);
    DDX_Check(dx, IDC_OPT_NOTIFYDATA, v.notifyDataIntegrity);
}

// Corrects the field on screen only; m_values takes the number at the next exchange.
void COtherPage::OnPeriodLeft(UINT id)
{
    for (const PeriodRule& rule : kPeriodRules) {
        // An id in the mapped range that has no rule matches nothing here and is left alone.
        if (static_cast<int>(id) != rule.id) continue;
        BOOL translated = FALSE;
        const int typed = static_cast<int>(::GetDlgItemInt(m_hWnd, rule.id, &translated, TRUE));
        // A field without a readable number, such as an empty one, counts as its lowest value: 1
        // for the page time, 4 for the quote refresh.
        const int kept = ClampOnLeave(translated ? typed : rule.lowest, rule.lowest, rule.highest);
        // The text is written back only if it was unreadable or the number changed, so a good
        // entry is not disturbed.
        if (!translated || kept != typed) ::SetDlgItemInt(m_hWnd, rule.id, static_cast<UINT>(kept), TRUE);
    }
}

void COtherPage::OnOK()
{
    // The page was opened, so its values were exchanged when it was left (or OK was pressed on it).
    // OK by the Enter key leaves no edit: the upper limits of leaving hold here too.
    m_values.autoPageTime = ClampOnLeave(m_values.autoPageTime, 1, 600);
    // The lower limit here is 1, not the 4 used on leaving the field, so that a 2 entered with the
    // Enter key still reaches the floor test below and the user is told of the change.
    m_values.hqRefreshTime = ClampOnLeave(m_values.hqRefreshTime, 1, 60);
    m_values.statusRefreshTime = ClampOnLeave(m_values.statusRefreshTime, 1, 60);
    // RaiseToFloor changes the value itself and its result says whether it did, so a message
    // appears only for a period that was too small. This has to come after the clamping.
    if (RaiseToFloor(m_values.autoPageTime, 4))
        MessageBox("你设置的自动换页时间太小,系统自动恢复成4秒钟!", nullptr, MB_OK | MB_ICONINFORMATION);
    if (RaiseToFloor(m_values.hqRefreshTime, 4))
        MessageBox("你设置的行情表刷新时间太小,系统自动恢复成4秒钟!", nullptr, MB_OK | MB_ICONINFORMATION);
    // Leaving this field accepts values from 1, so 3 stays on screen until OK, where it becomes 5
    // with a message.
    if (RaiseToFloor(m_values.statusRefreshTime, 5))
        MessageBox("你设置的状态栏刷新时间太小,系统自动恢复成5秒钟!", nullptr, MB_OK | MB_ICONINFORMATION);
    CPropertyPage::OnOK();
}

// Called when the page opens and at each click on the auto-hide box, since a bar that hides itself
// has no position to choose.
void COtherPage::EnableBarPositions()
{
    const bool autoHide = IsDlgButtonChecked(IDC_OPT_AUTOHIDE) == BST_CHECKED;
    // The loop relies on the position buttons having consecutive ids from left to bottom, each
    // with a control behind it.
    for (int id = IDC_OPT_BAR_LEFT; id <= IDC_OPT_BAR_BOTTOM; ++id) GetDlgItem(id)->EnableWindow(!autoHide);
}

void COtherPage::OnAutoHide() { EnableBarPositions(); }

void COtherPage::OnVolumeAdjust()
{
    MessageBox("成交量复权的含义是:\r\n当进行复权时,成交量也进行相应的复权折算.\r\n"
               "成交量复权对于使用某些成本类画线指标有意义,但可能会造成历史当日的换手率不正确.",
               nullptr, MB_OK | MB_ICONINFORMATION);
}

// No is the default button, so Enter alone never confirms a restore.
bool COtherPage::Ask(const char* question)
{
    return MessageBox(question, nullptr, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

// Returns false, with nothing changed, when the user declines. Otherwise the button is greyed, as
// there is nothing left to restore.
bool COtherPage::RestoreColumnOrder()
{
    if (!Ask("你确定恢复到缺省栏目顺序吗?")) return false;
    m_context.host.RestoreColumnOrder();
    GetDlgItem(IDC_OPT_DEF_ORDER)->EnableWindow(FALSE);
    return true;
}

// Takes effect through the host at once, so cancelling the sheet afterwards does not bring the old
// parameters back.
bool COtherPage::ResetIndicatorParams()
{
    if (!Ask("你确定重置指标参数吗?")) return false;
    m_context.host.ResetIndicatorParams();
    GetDlgItem(IDC_OPT_RESET_PARAMS)->EnableWindow(FALSE);
    return true;
}

// The host only posts the request, so the widths may not have changed yet on return. The button is
// therefore greyed directly instead of asking ColumnWidthsAreDefault again.
bool COtherPage::RestoreColumnWidths()
{
    if (!Ask("你确定恢复到缺省栏目宽度吗?")) return false;
    m_context.host.RestoreColumnWidths();
    GetDlgItem(IDC_OPT_DEF_WIDTH)->EnableWindow(FALSE);
    return true;
}
