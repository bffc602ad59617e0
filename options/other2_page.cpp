// 设置2 (COther2Page): the common-indicator list, the interface style and the network condition.
#include "options/other2_page.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/ddx.h"
#include "res/option_pages_res.h"

namespace {

// AddSelected refuses a further name once the list holds this many. Its message text spells out
// the same 22, so the two have to change together.
constexpr size_t kMaxOften = 22;
constexpr int kConditionIcon = 148;

// Adds a row in two steps: LVM_INSERTITEMA sets the item itself with its lParam and image, and the
// second column then needs a message of its own.
void InsertRow(HWND list, int row, const std::string& name, const std::string& description, LPARAM data)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = row;
    item.pszText = const_cast<char*>(name.c_str());
    item.lParam = data;
    item.iImage = 0;
    ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // FillOften passes an empty description for its one-column list, which has no subitem 1 to
    // fill.
    if (description.empty()) return;
    LVITEMA sub = {};
    sub.iSubItem = 1;
    sub.pszText = const_cast<char*>(description.c_str());
    ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
}

// Has to run before the first InsertRow, since a report list shows no rows without a column. The
// first column is 80 pixels wide and a second one 120.
void PrepareList(HWND list, int columns)
{
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    for (int c = 0; c < columns; ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_WIDTH;
        column.cx = c == 0 ? 80 : 120;
        ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    // The condition icon, when the program carries it.
    if (HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kConditionIcon))) {
        // The icon is the first one added and so gets index 0, the index InsertRow gives its rows.
        // No handle is kept: a list view without the LVS_SHAREIMAGELISTS style destroys its image
        // list with itself.
        HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
        ImageList_AddIcon(images, icon);
        ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    }
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(COther2Page, CPropertyPage)
    FW_ON_BN_CLICKED(IDC_OPT2_ADD, OnAdd)
    FW_ON_BN_CLICKED(IDC_OPT2_REMOVE, OnRemove)
    FW_ON_BN_CLICKED(IDC_OPT2_UP, OnUp)
    FW_ON_BN_CLICKED(IDC_OPT2_DOWN, OnDown)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_OPT2_ALL, OnAllDoubleClick)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_OPT2_OFTEN, OnOftenDoubleClick)
FW_END_MESSAGE_MAP()

COther2Page::COther2Page(OptionPagesContext& context) : CPropertyPage(IDD_OPT_OTHER2), m_context(context)
{
    const UserIniSettings& user = context.user;
    // The stored count is forced into the range of the array before it drives the loop: -3 gives
    // 0, and a count above kOftenUseZbCount gives kOftenUseZbCount. strnlen stops at the slot's
    // end when a name fills it without a terminator.
    const int count = std::min(std::max(user.oftenUseCount, 0), kOftenUseZbCount);
    for (int i = 0; i < count; ++i)
        m_often.emplace_back(user.oftenUseZb[i], strnlen(user.oftenUseZb[i], sizeof user.oftenUseZb[i]));
    m_opened = m_often;
    m_netCondition =
        context.state.netCondition >= 0 && context.state.netCondition <= 3 ? context.state.netCondition : 1;
    // Taken after the correction above, so a stored 7 counts as 1 on both sides and OnOK writes
    // nothing unless the user picks another condition.
    m_openedNet = m_netCondition;
}

BOOL COther2Page::OnInitDialog()
{
    const CIniDocument& ini = m_context.host.UserIni();
    // Without a SimpleMode key, NelkStyle decides: true gives the default 0, so simple is false
    // and the radio index becomes 1. Index and key run in opposite directions, and OnOK turns the
    // index back.
    const bool simple = ini.GetInt("Other", "SimpleMode", m_context.host.NelkStyle() ? 0 : 1) != 0;
    m_simpleMode = simple ? 0 : 1;
    CPropertyPage::OnInitDialog();
    HWND all = ::GetDlgItem(m_hWnd, IDC_OPT2_ALL);
    PrepareList(all, 2);
    PrepareList(::GetDlgItem(m_hWnd, IDC_OPT2_OFTEN), 1);
    // The row number in the list doubles as the index into m_formulas, which AddSelected relies
    // on, so the list control must not sort its rows.
    m_formulas = m_context.host.IndicatorFormulas();
    for (size_t i = 0; i < m_formulas.size(); ++i)
        InsertRow(all, static_cast<int>(i), m_formulas[i].name, m_formulas[i].description,
                  static_cast<LPARAM>(m_formulas[i].specialLine));
    if (!m_formulas.empty()) SelectRow(IDC_OPT2_ALL, static_cast<int>(m_formulas.size()) - 1);
    FillOften(static_cast<int>(m_often.size()) - 1);
    return TRUE;
}

void COther2Page::DoDataExchange(CDataExchange* dx)
{
    DDX_Radio(dx, IDC_OPT2_CLASSIC, m_simpleMode);
    DDX_Radio(dx, IDC_OPT2_NET0, m_netCondition);
}

// Rebuilds the control from m_often, which is the real list; edits change the vector first and
// then come here. A select of -1, as for an empty list, selects no row.
void COther2Page::FillOften(int select)
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_OPT2_OFTEN);
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < m_often.size(); ++i) InsertRow(list, static_cast<int>(i), m_often[i], std::string(), 0);
    if (select >= 0) SelectRow(IDC_OPT2_OFTEN, select);
}

void COther2Page::SelectRow(int listId, int row)
{
    HWND list = ::GetDlgItem(m_hWnd, listId);
    LVITEMA state = {};
    // The mask names the bits the message may change, so selection and focus are set together and
    // other state bits of the row stay as they are.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// A start of -1 makes the search begin before the first row. The result is -1 when nothing is
// selected, which callers have to test before using it as an index.
int COther2Page::SelectedRow(int listId) const
{
    return static_cast<int>(
        ::SendMessageA(::GetDlgItem(m_hWnd, listId), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Each refusal leaves m_often as it was. A new name goes to the end and is selected, so a
// following move acts on it.
void COther2Page::AddSelected()
{
    const int row = SelectedRow(IDC_OPT2_ALL);
    if (row < 0 || row >= static_cast<int>(m_formulas.size())) return;
    const std::string& name = m_formulas[static_cast<size_t>(row)].name;
    if (m_often.size() >= kMaxOften) {
        MessageBox("常用指标数已经达到上限22个,请先删除掉一部分再添加!", nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    if (std::find(m_often.begin(), m_often.end(), name) != m_often.end()) {
        MessageBox("此指标在常用指标中已经存在!", nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    m_often.push_back(name.substr(0, 13));
    FillOften(static_cast<int>(m_often.size()) - 1);
}

void COther2Page::RemoveSelected()
{
    const int row = SelectedRow(IDC_OPT2_OFTEN);
    if (row < 0 || row >= static_cast<int>(m_often.size())) return;
    // The list may not be emptied here; the test comes after the row check, so pressing the button
    // with no selection stays silent.
    if (m_often.size() == 1) {
        MessageBox("常用指标至少要保留一个!", nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    m_often.erase(m_often.begin() + row);
    // The selection stays at the same position, on the name that moved up. With five names,
    // removing row 1 selects row 1 again, while removing row 4 selects row 3, the new last one.
    FillOften(std::min(row, static_cast<int>(m_often.size()) - 1));
}

void COther2Page::MoveSelected(bool up)
{
    const int row = SelectedRow(IDC_OPT2_OFTEN);
    const int other = up ? row - 1 : row + 1;
    // The row needs its own test: with nothing selected, moving down gives row -1 and other 0,
    // which would pass the two range tests on other.
    if (row < 0 || other < 0 || other >= static_cast<int>(m_often.size())) return;
    std::swap(m_often[static_cast<size_t>(row)], m_often[static_cast<size_t>(other)]);
    FillOften(other);
}

void COther2Page::OnAllDoubleClick(NMHDR*, LRESULT* result)
{
    AddSelected();
    *result = 0;
}

void COther2Page::OnOftenDoubleClick(NMHDR*, LRESULT* result)
{
    RemoveSelected();
    *result = 0;
}

void COther2Page::OnOK()
{
    UserIniSettings& user = m_context.user;
    CIniDocument& ini = m_context.host.UserIni();
    // The running state and the ini key change only when the choice differs from the one at
    // opening, so the restart message does not appear on every OK.
    if (m_netCondition != m_openedNet) {
        m_context.state.netCondition = m_netCondition;
        ini.SetInt("Other", "NetCondition", m_netCondition);
        MessageBox("上网环境的设置需要重新进入系统才能生效!", nullptr, MB_OK | MB_ICONINFORMATION);
    }
    user.oftenUseCount = static_cast<int>(m_often.size());
    // Runs over all slots, not just the used ones, so names from a longer earlier list are wiped.
    // The copy stops one byte short of the slot, and the memset has already put the terminator
    // there.
    for (int i = 0; i < kOftenUseZbCount; ++i) {
        char* slot = user.oftenUseZb[i];
        std::memset(slot, 0, sizeof user.oftenUseZb[i]);
        if (i < user.oftenUseCount)
            std::strncpy(slot, m_often[static_cast<size_t>(i)].c_str(), sizeof user.oftenUseZb[i] - 1);
    }
    ini.SetInt("Other", "nOftenUseZb", user.oftenUseCount);
    // Writes one key per name, numbered from zero: three names give OftenUseZb00 to OftenUseZb02,
    // with nOftenUseZb at 3.
    for (int i = 0; i < user.oftenUseCount; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "OftenUseZb%02d", i);
        ini.SetString("Other", key, m_often[static_cast<size_t>(i)]);
    }
    ini.SetInt("Other", "SimpleMode", m_simpleMode == 0 ? 1 : 0);
    m_context.host.SaveUserIni();
    // The comparison includes the order, so swapping two names counts as a change, but moving one
    // up and down again does not.
    m_oftenChanged = m_often != m_opened;
    CPropertyPage::OnOK();
}
