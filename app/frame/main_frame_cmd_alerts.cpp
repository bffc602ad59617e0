// The frame's alert commands: the radar and conditional-alert switches and lists, the server alert
// lists, the alert settings sheets and the add-to-price-alert flow.
#include <windows.h>

#include "app/hosts/alert_list_host.h"
#include "app/frame/logic/frame_command_rules.h"
#include "app/frame/frame_commands.h"
#include "app/frame/main_frame.h"
#include "app/hosts/radar_watch.h"
#include "app/frame/settings_sheet.h"
#include "app/view_helpers.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/outside_libraries.h"
#include "core/stock_table.h"
#include "net/connect_cfg.h"
#include "options/abs_warn_page.h"
#include "options/alert_pages_host.h"
#include "options/other_warn2_page.h"
#include "options/other_warn_page.h"
#include "options/price_warn_dlg.h"
#include "options/srv_warn_page.h"
#include "options/warn_gp_dlg.h"
#include "options/warn_info_page.h"
#include "tables/his_view.h"

namespace {

// The frame's side of the alert settings pages.
class FrameAlertSide final : public IAlertPagesFrame {
public:
    explicit FrameAlertSide(CMainFrame& frame) : m_frame(frame) {}
    void ShowStockInView(const char* code, int market) override { ::ShowStockInView(code, market, false); }
    void RaiseRadarHistory(int minutes) override { m_frame.Alerts().Radar().RaiseRetention(minutes); }
    int Message(HWND owner, const char* text, unsigned flags) override
    {
        return m_frame.ShowMessage(owner, text, nullptr, flags);
    }

private:
    // Held by reference and not owned. Both users build this object on the stack inside a frame
    // command, so the frame outlives it.
    CMainFrame& m_frame;
};

}  // namespace

// Handles the ids listed in the switch and ignores the rest. The radar and the conditional alerts
// share their branches: the id picks which switch, list slot and wording are used, so a change to
// one branch touches both features.
void FrameCommands::OnAlertCommand(UINT id)
{
    UserIniSettings& user = m_parts.settings.user;
    switch (id) {
    case 33093:
    case 33619:
    case 33621: OnAlertSheet(id); return;
    case 33094:
    case 33617:
        if (id == 33094)
            user.warnSwitch = !user.warnSwitch;
        else
            user.tjWarnSwitch = !user.tjWarnSwitch;
        // The rebuild comes after the flip and before the list is told, so both work from the new
        // switch value.
        m_frame.Alerts().BuildWarnStockList();
        m_alertLists->SwitchChanged(id == 33094 ? WARN_LIST_RADAR : WARN_LIST_CONDITION);
        return;
    case 33000:
    case 33618: {
        const int slot = id == 33000 ? TW_RADAR_LIST : TW_CONDITION_LIST;
        // An open list is only restored: the question belongs to its creation.
        if (m_alertLists->List(slot)) {
            m_alertLists->OpenList(slot);
            return;
        }
        // A reference, so that a Yes below writes straight into the chosen setting. With the quote
        // host offline no question is asked, and the list opens with its switch still off.
        bool& on = id == 33000 ? user.warnSwitch : user.tjWarnSwitch;
        if (!on && RunState().quoteHostOnline) {
            const char* question =
                id == 33000 ? "市场雷达还没有打开,你是否想打开?" : "条件预警还没有打开,你是否想打开?";
            // Any answer but Yes leaves both the switch and the list as they were; the list does
            // not open.
            if (m_frame.ShowMessage(m_frame.m_hWnd, question, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
            on = true;
            if (id == 33000) m_frame.Alerts().BuildWarnStockList();
        }
        m_alertLists->OpenList(slot);
        return;
    }
    case 33620:
        // A minimized frame is restored first, before the two server lists are opened.
        if (::IsIconic(m_frame.m_hWnd)) m_frame.ShowWindow(SW_RESTORE);
        m_alertLists->OpenList(TW_SERVER_LIST);
        m_alertLists->OpenList(TW_SERVER_SELF_LIST);
        return;
    case 5400: {
        if (!RunState().quoteHostOnline) {
            m_frame.ShowMessage(m_frame.m_hWnd, "没有连接行情,不能使用此功能!", nullptr, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        const int stock = CurrentStockIndex();
        // A negative index means there is no current stock. It is kept away from the table lookup
        // and ends the command silently, as a missing record does.
        const STOCKRECORD* record = stock >= 0 ? m_parts.session.StockData().GetStockByIndex(stock) : nullptr;
        if (!record) return;
        ColumnTables& columns = m_parts.settings.columns;
        const bool conditional = user.tjWarnSwitch;
        // The switch is off while the modal dialog runs, since messages are still handled then and
        // code that tests it would otherwise see it on. The old value is kept in conditional, and
        // every path from here has to reach the line that puts it back.
        user.tjWarnSwitch = false;
        FrameAlertSide side(m_frame);
        CClientAlertPagesHost host(
            AlertPagesServices{m_parts.session, columns, {}, RunState().userFolder, m_parts.wizardSources, side});
        // A record appended for the dialog goes again after Cancel (AddStockToPriceAlerts).
        const AddAlertResult result = AddStockToPriceAlerts(
            columns.priceAlerts, columns.priceAlertCount, record->code, record->market, [&](PriceAlertValues& v) {
                // The callback copies the values into the dialog and back out only after OK. On
                // Cancel it returns false with v untouched.
                CPriceWarnDlg dialog(&m_frame, &host);
                dialog.m_up = v.up;
                dialog.m_down = v.down;
                dialog.m_upHint = v.upHint;
                dialog.m_downHint = v.downHint;
                // The length is bounded by the array size, so a code that fills its whole field
                // without a terminating zero is still copied correctly.
                dialog.m_code.assign(record->code, strnlen(record->code, sizeof record->code));
                dialog.m_name.assign(record->name, strnlen(record->name, sizeof record->name));
                if (host.RunDialog(dialog) != IDOK) return false;
                v.up = dialog.m_up;
                v.down = dialog.m_down;
                // The hints are narrowed to one byte for the record: 1 stays 1, but 256 would
                // become 0.
                v.upHint = static_cast<uint8_t>(dialog.m_upHint);
                v.downHint = static_cast<uint8_t>(dialog.m_downHint);
                return true;
            });
        // Restored before the result is examined: the question below tests this switch, and would
        // otherwise be put to a user who already had it on.
        user.tjWarnSwitch = conditional;
        // The run state keeps its own copy of the count, so it is refreshed whatever the result
        // was.
        RunState().priceAlertCount = columns.priceAlertCount;
        if (result == AddAlertResult::Full)
            m_frame.ShowMessage(m_frame.m_hWnd, "条件预警的股票太多,不能再加入!", nullptr, MB_OK | MB_ICONEXCLAMATION);
        else if (result == AddAlertResult::Saved && !user.tjWarnSwitch &&
                 m_frame.ShowMessage(m_frame.m_hWnd, "条件预警还没有打开,你是否想打开?", nullptr,
                                     MB_YESNO | MB_ICONINFORMATION) == IDYES)
            user.tjWarnSwitch = true;
        return;
    }
    case 5401:
    case 5402: {
        // The two address templates start empty and nothing in this system fills them.
        const int stock = CurrentStockIndex();
        // The record's code takes the place of xxxxxx in the template: with code 600000, id=xxxxxx
        // becomes id=600000. Command 5401 uses the first template and 5402 the second.
        const STOCKRECORD* record = stock >= 0 ? m_parts.session.StockData().GetStockByIndex(stock) : nullptr;
        if (record)
            OpenWebInfoPage(
                ReplaceAll(id == 5401 ? stockPageTemplates[0] : stockPageTemplates[1], "xxxxxx", record->code).c_str());
        return;
    }
    default: return;
    }
}

// Runs one of three modal sheets; an id other than 33093 and 33619 gets the server sheet. The side
// object, the host and the pages are locals, declared in that order so that the pages are
// destroyed first.
void FrameCommands::OnAlertSheet(UINT id)
{
    UserIniSettings& user = m_parts.settings.user;
    ColumnTables& columns = m_parts.settings.columns;
    FrameAlertSide side(m_frame);
    CClientAlertPagesHost host(AlertPagesServices{m_parts.session, columns,
                                                  OptionalRef<CalcInterface>::FromPointer(GetCalcInterface()),
                                                  RunState().userFolder, m_parts.wizardSources, side});
    if (id == 33093) {
        COtherWarnPage options(host);
        CWarnInfoPage scope(host);
        CPropertyPage* const pages[] = {&options, &scope};
        if (RunSettingsSheet(&m_frame, "市场雷达设置", pages, 2, 0) != IDOK) return;
        if (!user.warnSwitch && RunState().quoteHostOnline &&
            m_frame.ShowMessage(m_frame.m_hWnd, "市场雷达还没有打开,你是否想打开?", nullptr,
                                MB_YESNO | MB_ICONINFORMATION) == IDYES) {
            user.warnSwitch = true;
            m_alertLists->SwitchChanged(WARN_LIST_RADAR);
        }
        // The next scans start from a first pass over the new scope.
        m_frame.Alerts().BuildWarnStockList();
        m_frame.Supervision().radarPasses = 0;
        return;
    }
    if (id == 33619) {
        CAbsWarnPage stocks(host, CAbsWarnPage::STOCK_MODE, "预警股票");
        CAbsWarnPage conditions(host, CAbsWarnPage::CONDITION_MODE, "条件设置");
        COtherWarn2Page other(host, COtherWarn2Page::CONDITIONAL_MODE);
        CPropertyPage* const pages[] = {&stocks, &conditions, &other};
        const INT_PTR result = RunSettingsSheet(&m_frame, "条件预警设置", pages, 3, 0);
        // The list's buttons changed the records at once, whatever closed the sheet.
        RunState().priceAlertCount = columns.priceAlertCount;
        if (result != IDOK) return;
        // With no stocks the user gets just the notice. The offer to switch on sits in the else
        // branch, so it needs at least one stock as well as an online host.
        if (RunState().priceAlertCount <= 0)
            m_frame.ShowMessage(m_frame.m_hWnd, "你没有指定股票,条件预警将不会生效!", nullptr,
                                MB_OK | MB_ICONINFORMATION);
        else if (!user.tjWarnSwitch && RunState().quoteHostOnline &&
                 m_frame.ShowMessage(m_frame.m_hWnd, "条件预警还没有打开,你是否想打开?", nullptr,
                                     MB_YESNO | MB_ICONINFORMATION) == IDYES) {
            user.tjWarnSwitch = true;
            m_alertLists->SwitchChanged(WARN_LIST_CONDITION);
        }
        // Rebuilt after every OK, even with the switch unchanged, because the sheet may have
        // changed the stocks or their conditions.
        m_frame.Alerts().BuildWarnStockList();
        return;
    }
    CSrvWarnCheckPage conditions("条件选择", RunState());
    COtherWarn2Page other(host, COtherWarn2Page::SERVER_MODE);
    CPropertyPage* const pages[] = {&conditions, &other};
    // The result is not used: OK and Cancel end alike here, with no watch list rebuild and no
    // question about a switch.
    RunSettingsSheet(&m_frame, "服务器预警设置", pages, 2, 0);
}
