// CTickDetailDlg (502): one past trading day of one stock in detail. On the left the intraday chart of the
// day (slot 0, ZST_UNIT), on the right a column with one of four displays (slot 1: 分笔, 分钟, 详盘, 数值),
// switched by the tab strip under it. The K-line chart opens it modally for the day bar under its cursor
// (through its chart tools, chart_openers.h); PageUp and PageDown step the day through the chart (message
// 5097 to the owner chart view). The popup is a small unit host: it builds its two units with the unit
// factory, places them, forwards keys, mouse and host answers to them and lets the user drag the border.
// Its requests carry window id 12; it registers for their answers in the chart's answer sinks while it runs.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "analysis/logic/chart_tool_rules.h"
#include "framework/dialog.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/request_id.h"
#include "net/window_ids.h"
#include "units/logic/layout_file.h"
#include "units/unit_base.h"
#include "units/unit_host.h"

class CShapedTabBar;

namespace chart_tools {

class CTickDetailDlg : public CDialog, public units::IUnitHost, public IAnswerTaker {
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kWindowId = WID_TICK_POPUP;
    static constexpr int kTabStripId = 196;

    // chart: the unit host of the owner chart (its session, settings, codec and colours); ownerChart: the
    // chart's host view window, which answers message 5097.
    CTickDetailDlg(units::IUnitHost& chart, HWND ownerChart, int stockIndex, int date);
    ~CTickDetailDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    BOOL PreTranslateMessage(MSG* msg) override;
    void TakeAnswer(const HostAnswer& answer) override;

    // units::IUnitHost
    HWND HostWindow() const override { return m_hWnd; }
    CMarketSession& Session() const override { return m_chart.Session(); }
    UserIniSettings& User() const override { return m_chart.User(); }
    OptionalRef<CHostCodec> Codec() const override { return m_chart.Codec(); }
    // The popup offers its units no shell.
    OptionalRef<units::IUnitShell> Shell() const override { return {}; }
    CAnswerSinks& AnswerSinks() const override { return m_chart.AnswerSinks(); }
    IRequestIds& RequestIds() override { return m_unitIds; }
    HWND MainWindow() const override;
    COLORREF BackColor() const override { return m_chart.BackColor(); }
    COLORREF FrameColor() const override { return m_chart.FrameColor(); }
    COLORREF TextColor() const override { return m_chart.TextColor(); }

    // The detail display (mode 0-3) chosen as by its tab or command.
    void SetMode(int mode);
    // PageUp (false) or PageDown (true): the chart steps its cursor; a new day is shown when it gave one.
    void StepDay(bool next);
    // The splitter released at client x: the column width clamped and kept in FixedWidth.
    void DropBorder(int x);
    // 33233: the export dialog, then the picture or the text (decided by the export kind).
    void Export();
    // The export itself: kind as CExportDlg's format (text, sheet: text; picture otherwise); false when
    // refused or not written. Asks whether to open the file afterwards when ask is set.
    bool ExportTo(const std::string& path, int format, bool ask);

    // What the tests read.
    int Mode() const { return m_mode; }
    int Date() const { return m_date; }
    int StockIndex() const { return m_stock; }
    uint16_t RequestId() const { return m_requestId; }
    int ColumnWidth() const;
    const units::UnitTable& Units() const { return m_units; }
    CShapedTabBar* Tabs() const { return m_tabs.get(); }
    bool Dragging() const { return m_dragging; }
    int AnswersTaken() const { return m_answersTaken; }
    int AnswersDropped() const { return m_answersDropped; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
    void OnDestroy();
    LRESULT OnRepaintUnits(WPARAM wParam, LPARAM lParam);
    LRESULT OnUnitNotify(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Where the units take their request id: the popup's current one (taken when it has none).
    class UnitRequestIds : public IRequestIds {
    public:
        explicit UnitRequestIds(CTickDetailDlg& popup) : m_popup(popup) {}
        uint16_t RequestId() override;

    private:
        CTickDetailDlg& m_popup;
    };

    // Builds the slot's unit with the unit factory (deleting the one it held), gives it the stock and the day.
    void BuildUnit(int slot, int type, int style);
    // Places both units and the tab strip; then each unit repaints (request false) or asks for its data.
    void LayoutUnits(bool request);
    void RenewRequestId();
    void UpdateCaption();
    void ForwardMouse(UINT message, UINT flags, CPoint point);
    void DrawDragLine(int x);
    void SendToUnits(UINT message, WPARAM wParam, LPARAM lParam);
    void RepaintUnits(bool askFirst);
    units::CUnitBase* Unit(int slot) const { return m_units.slots[slot].unit; }

    units::IUnitHost& m_chart;
    HWND m_ownerChart;
    int m_stock;
    int m_date;
    int m_mode;
    units::UnitTable m_units;
    units::CUnitNameMaps m_names;
    std::unique_ptr<CShapedTabBar> m_tabs;
    bool m_dragging = false;
    int m_dragX = -1;
    uint16_t m_requestId = 0;
    uint16_t m_requestCounter = 0;
    int m_answersTaken = 0;
    int m_answersDropped = 0;
    UnitRequestIds m_unitIds{*this};
    CAnswerSinks::Registration m_answers;
};

}  // namespace chart_tools
