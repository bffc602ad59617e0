// 外挂 (CExternPage): the outside trading, investment and information programs and the stock web
// links; its two edit dialogs are CTradeProgramDlg (trade_program_dlg.cpp) and CLinkEditDlg
// (link_edit_dlg.cpp).
#include "options/extern_page.h"

#include "framework/ddx.h"
#include "options/extern_fields.h"
#include "options/link_edit_dlg.h"
#include "options/trade_program_dlg.h"
#include "res/option_pages_res.h"

namespace {

const char kInvestFilter[] = "理财程序(*.exe)|*.exe||";
const char kInfoFilter[] = "资讯程序(*.exe)|*.exe||";

}  // namespace

FW_BEGIN_MESSAGE_MAP(CExternPage, CPropertyPage)
    FW_ON_BN_CLICKED(IDC_EXT_USE_INVEST, OnUseInvest)
    FW_ON_BN_CLICKED(IDC_EXT_USE_INFO, OnUseInfo)
    FW_ON_BN_CLICKED(IDC_EXT_TRADE_ADD, OnTradeAdd)
    FW_ON_BN_CLICKED(IDC_EXT_TRADE_EDIT, OnTradeEdit)
    FW_ON_BN_CLICKED(IDC_EXT_TRADE_DELETE, OnTradeDelete)
    FW_ON_BN_CLICKED(IDC_EXT_LINK_ADD, OnLinkAdd)
    FW_ON_BN_CLICKED(IDC_EXT_LINK_EDIT, OnLinkEdit)
    FW_ON_BN_CLICKED(IDC_EXT_LINK_DELETE, OnLinkDelete)
    FW_ON_BN_CLICKED(IDC_EXT_TRADE_BROWSE, OnTradeBrowse)
    FW_ON_BN_CLICKED(IDC_EXT_INVEST_BROWSE, OnInvestBrowse)
    FW_ON_BN_CLICKED(IDC_EXT_INFO_BROWSE, OnInfoBrowse)
FW_END_MESSAGE_MAP()

CExternPage::CExternPage(OptionPagesContext& context) : CPropertyPage(IDD_OPT_EXTERN), m_context(context) {}

// Loads the settings before the base call, because the first data exchange copies m_settings into
// the controls. EnablePaths runs last, since it reads the check boxes which that exchange has set.
BOOL CExternPage::OnInitDialog()
{
    const CIniDocument connect = m_context.host.ReadConnectCfg();
    m_settings = LoadExternSettings(connect, m_context.host.UserIni(), m_context.user.externInfo,
                                    m_context.user.externZedozo, m_context.host.StockLinks());
    CPropertyPage::OnInitDialog();
    if (m_settings.shareMode) GetDlgItem(IDC_EXT_USE_INFO)->EnableWindow(FALSE);
    // These controls are only switched on here, never off, so without tradeAllowed they keep the
    // state the dialog template gave them.
    if (m_settings.tradeAllowed)
        for (int id : {IDC_EXT_TRADE_PATH, IDC_EXT_TRADE_BROWSE, IDC_EXT_TRADE_LIST, IDC_EXT_TRADE_ADD,
                       IDC_EXT_TRADE_EDIT, IDC_EXT_TRADE_DELETE})
            GetDlgItem(id)->EnableWindow(TRUE);
    // An empty list selects -1, which CB_SETCURSEL takes as "no selection".
    m_trade = m_settings.tradePrograms.empty() ? -1 : 0;
    m_link = m_settings.links.empty() ? -1 : 0;
    FillCombo(IDC_EXT_TRADE_LIST, m_settings.tradePrograms, m_trade);
    FillCombo(IDC_EXT_LINK_LIST, m_settings.links, m_link);
    EnablePaths();
    return TRUE;
}

// Works in both directions through locals: they start from m_settings, the DDX calls pass them to
// or from the controls, and only a saving run copies them back. The locals are also needed because
// DDX works on int and CString while the settings hold other types.
void CExternPage::DoDataExchange(CDataExchange* dx)
{
    ExternSettings& s = m_settings;
    int useInvest = s.useInvest ? 1 : 0, useInfo = s.useInfo ? 1 : 0;
    CString investPath = s.investPath.c_str(), infoPath = s.infoPath.c_str(), tradePath = s.tradePath.c_str();
    DDX_Check(dx, IDC_EXT_USE_INVEST, useInvest);
    DDX_Text(dx, IDC_EXT_INVEST_PATH, investPath);
    DDV_MaxChars(dx, investPath, static_cast<int>(kProgramPathMax));
    DDX_Check(dx, IDC_EXT_USE_INFO, useInfo);
    DDX_Text(dx, IDC_EXT_INFO_PATH, infoPath);
    DDV_MaxChars(dx, infoPath, static_cast<int>(kProgramPathMax));
    DDX_Text(dx, IDC_EXT_TRADE_PATH, tradePath);
    DDV_MaxChars(dx, tradePath, 255);
    if (dx->m_bSaveAndValidate) {
        s.useInvest = useInvest != 0;
        s.useInfo = useInfo != 0;
        s.investPath = investPath.GetString();
        s.infoPath = infoPath.GetString();
        s.tradePath = tradePath.GetString();
    }
}

// Rebuilds the combo from the vector. The edit and delete methods use the combo's row as an index
// into the same vector, so the rows must stay in list order; a sorting combo style would make them
// change the wrong entry.
void CExternPage::FillCombo(int id, const std::vector<NamedPath>& list, int select)
{
    HWND combo = ::GetDlgItem(m_hWnd, id);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const NamedPath& entry : list)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
    ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
}

// Asks the check boxes and not m_settings, because a click changes the control at once while the
// settings follow only at the next saving exchange.
void CExternPage::EnablePaths()
{
    const bool invest = IsDlgButtonChecked(IDC_EXT_USE_INVEST) == BST_CHECKED;
    // Share mode overrides the box: the information path stays disabled even if the stored setting
    // has it checked.
    const bool info = IsDlgButtonChecked(IDC_EXT_USE_INFO) == BST_CHECKED && !m_settings.shareMode;
    GetDlgItem(IDC_EXT_INVEST_PATH)->EnableWindow(invest);
    GetDlgItem(IDC_EXT_INVEST_BROWSE)->EnableWindow(invest);
    GetDlgItem(IDC_EXT_INFO_PATH)->EnableWindow(info);
    GetDlgItem(IDC_EXT_INFO_BROWSE)->EnableWindow(info);
}

void CExternPage::OnUseInvest() { EnablePaths(); }
void CExternPage::OnUseInfo() { EnablePaths(); }

// Maps a browse button to its path field and its filter. The header passes its own copies of the
// button ids, which must equal the resource ids compared here; an id that matches neither of the
// first two is handled as the information button.
void CExternPage::Browse(int id)
{
    const int field = id == IDC_EXT_TRADE_BROWSE    ? IDC_EXT_TRADE_PATH
                      : id == IDC_EXT_INVEST_BROWSE ? IDC_EXT_INVEST_PATH
                                                    : IDC_EXT_INFO_PATH;
    const char* filter = id == IDC_EXT_TRADE_BROWSE    ? kTradeFilter
                         : id == IDC_EXT_INVEST_BROWSE ? kInvestFilter
                                                       : kInfoFilter;
    CString path;
    // The chosen path goes into the control only; m_settings receives it with the next saving
    // exchange.
    if (ChooseProgram(m_hWnd, filter, path)) SetDlgItemText(field, path);
}

// The entry is both input and result: it fills the dialog's fields first and is replaced only
// after OK, so a cancelled edit leaves the caller's value alone.
bool CExternPage::RunEdit(int kind, const char* caption, NamedPath& entry)
{
    // Kind 0 is the only value tested; every other kind opens the link dialog.
    if (kind == 0) {
        CTradeProgramDlg dialog(this);
        dialog.m_caption = caption;
        dialog.m_name = entry.name.c_str();
        dialog.m_path = entry.path.c_str();
        if (dialog.DoModal() != IDOK) return false;
        entry = NamedPath{dialog.m_name.GetString(), dialog.m_path.GetString()};
        return true;
    }
    CLinkEditDlg dialog(this);
    dialog.m_caption = caption;
    dialog.m_name = entry.name.c_str();
    dialog.m_address = entry.path.c_str();
    if (dialog.DoModal() != IDOK) return false;
    // A link passes through FitStockLink before it reaches the caller, while a trading program is
    // taken just as its dialog returns it.
    entry = FitStockLink(NamedPath{dialog.m_name.GetString(), dialog.m_address.GetString()});
    return true;
}

// Adds to m_settings only; the list is stored when OnOK runs. The limit is tested before the
// dialog opens, so nobody fills in an entry that cannot be kept.
void CExternPage::AddTradeProgram()
{
    if (m_settings.tradePrograms.size() >= static_cast<size_t>(kMaxTradePrograms)) {
        // The text spells out the limit as 10, so a change of kMaxTradePrograms needs a change
        // here too.
        MessageBox("最多只能加入10个委托程序!", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    NamedPath entry;
    if (!RunEdit(0, "添加新委托", entry)) return;
    m_settings.tradePrograms.push_back(entry);
    // The new entry is the last one and becomes the selection: with three programs already listed,
    // it gets index 3.
    m_trade = static_cast<int>(m_settings.tradePrograms.size()) - 1;
    FillCombo(IDC_EXT_TRADE_LIST, m_settings.tradePrograms, m_trade);
}

// Fetches the selection from the combo first, because the message map has no handler for a
// selection change and m_trade may be out of date.
void CExternPage::EditTradeProgram()
{
    m_trade = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, IDC_EXT_TRADE_LIST), CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when nothing is selected, which ends the edit here.
    if (m_trade < 0 || m_trade >= static_cast<int>(m_settings.tradePrograms.size())) return;
    // The dialog works on a copy, so the list changes only after OK.
    NamedPath entry = m_settings.tradePrograms[static_cast<size_t>(m_trade)];
    if (!RunEdit(0, "修改委托", entry)) return;
    m_settings.tradePrograms[static_cast<size_t>(m_trade)] = entry;
    FillCombo(IDC_EXT_TRADE_LIST, m_settings.tradePrograms, m_trade);
}

// Needs a valid index, which both callers check beforehand. The selection stays on the same row,
// now holding the next entry, unless the last row went: deleting row 2 of three selects row 1, and
// deleting the sole entry gives -1.
void CExternPage::DeleteEntry(std::vector<NamedPath>& list, int& selected)
{
    list.erase(list.begin() + selected);
    if (selected >= static_cast<int>(list.size())) selected = static_cast<int>(list.size()) - 1;
}

void CExternPage::DeleteTradeProgram()
{
    m_trade = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, IDC_EXT_TRADE_LIST), CB_GETCURSEL, 0, 0));
    if (m_trade < 0 || m_trade >= static_cast<int>(m_settings.tradePrograms.size())) return;
    // The question comes after the index check, so an empty list never asks for a confirmation.
    if (MessageBox("你确定删除此外挂委托吗?", nullptr, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    DeleteEntry(m_settings.tradePrograms, m_trade);
    FillCombo(IDC_EXT_TRADE_LIST, m_settings.tradePrograms, m_trade);
}

void CExternPage::AddLink()
{
    // Links have their own limit, and its message also carries the number as text.
    if (m_settings.links.size() >= static_cast<size_t>(kMaxStockLinks)) {
        MessageBox("最多只能加入10个网页链接!", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    NamedPath entry;
    if (!RunEdit(1, "添加个股相关网站链接", entry)) return;
    m_settings.links.push_back(entry);
    m_link = static_cast<int>(m_settings.links.size()) - 1;
    FillCombo(IDC_EXT_LINK_LIST, m_settings.links, m_link);
}

// Follows the same steps as EditTradeProgram, with kind 1 and the link list.
void CExternPage::EditLink()
{
    m_link = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, IDC_EXT_LINK_LIST), CB_GETCURSEL, 0, 0));
    if (m_link < 0 || m_link >= static_cast<int>(m_settings.links.size())) return;
    NamedPath entry = m_settings.links[static_cast<size_t>(m_link)];
    if (!RunEdit(1, "修改个股相关网站链接", entry)) return;
    m_settings.links[static_cast<size_t>(m_link)] = entry;
    FillCombo(IDC_EXT_LINK_LIST, m_settings.links, m_link);
}

// m_link is read afresh from the combo, then DeleteEntry moves it to a row that still exists, or
// to -1.
void CExternPage::DeleteLink()
{
    m_link = static_cast<int>(::SendMessageA(::GetDlgItem(m_hWnd, IDC_EXT_LINK_LIST), CB_GETCURSEL, 0, 0));
    if (m_link < 0 || m_link >= static_cast<int>(m_settings.links.size())) return;
    if (MessageBox("你确定删除此个股相关网站链接?", nullptr, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    DeleteEntry(m_settings.links, m_link);
    FillCombo(IDC_EXT_LINK_LIST, m_settings.links, m_link);
}

// Stores the page in the user options, both ini documents and the host's link table. Until then
// the added, edited and deleted entries exist only in m_settings.
void CExternPage::OnOK()
{
    ExternSettings& s = m_settings;
    m_context.user.externInfo = s.useInfo;
    // externZedozo carries the investment check box; OnInitDialog passes the same two flags to
    // LoadExternSettings.
    m_context.user.externZedozo = s.useInvest;
    // The connect settings are read again instead of being kept from OnInitDialog, so values
    // changed in the meantime are not overwritten with old ones. SaveExternSettings must fill the
    // document before WriteConnectCfg stores it.
    CIniDocument connect = m_context.host.ReadConnectCfg();
    SaveExternSettings(s, connect, m_context.host.UserIni());
    m_context.host.WriteConnectCfg(connect);
    m_context.host.SaveUserIni();
    m_context.host.SetStockLinks(s.links);
    if (s.tradeAllowed) s.tradePrograms.clear();
    CPropertyPage::OnOK();
}
