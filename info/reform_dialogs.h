// The share-reform dialogs: the return analysis 股改收益分析 (CReformAnalyseDlg, modeless: every reform in a
// list of eleven columns with a filter by state and the scheme text of the chosen row) and the information
// window 股改信息 (CReformInfoDlg, modal: one stock's coloured report).
#pragma once

#include <windows.h>

#include <string>

#include "framework/framework.h"
#include "info/logic/reform_data.h"
#include "libs/ZList/zlist.h"
#include "ui/draw_tools.h"
#include "ui/lists.h"
#include "ui/rich_edit.h"

namespace info {

// The list's messages to the analysis dialog (its settings record): the selection changed, a row was
// clicked, a row was opened (double click or Enter). wParam the row.
constexpr UINT kUmReformSelect = WM_USER + 1351;
constexpr UINT kUmReformClick = WM_USER + 1352;
constexpr UINT kUmReformOpen = WM_USER + 1353;

// What the dialogs need of the application.
class IReformHost {
public:
    virtual ~IReformHost() = default;
    // The stock of a record in the stock table: its name and prices (found false when it is not there),
    // and its index (-1 none).
    virtual ReformStockQuote StockQuote(const std::string& code, int market, int* stockIndex) = 0;
    // Shows the stock in a chart view.
    virtual void ShowStock(int stockIndex) = 0;
    // A typed character for the active view, which opens its keyboard wizard.
    virtual void TypeToActiveView(char typed) = 0;
    // When online, the periodic full-quote refresh with the threshold in minutes.
    virtual void RefreshQuotesIfDue(int minutes) = 0;
    virtual const DrawToolsSettings& Look() = 0;
    // The modeless analysis asks to be closed: the owner destroys and deletes it.
    virtual void AnalyseClosed(CDialog& dialog) = 0;
};

class CReformAnalyseDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CReformAnalyseDlg(IReformHost& host, const ReformStore& store, CWnd* parent);
    ~CReformAnalyseDlg() override;
    BOOL CreateModeless();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // Fills the list with the records the filter (0 all, 1-7 the states) lists.
    void Fill(int filter);
    int Filter() const { return m_filter; }
    CVListCtrlEx* List() { return m_list; }
    std::string TitleText() const;
    std::string DetailText() const;
    // The record of a shown row, -1 none.
    int RecordOfRow(int row);

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnClose();
    void OnDestroy();
    void OnMore();
    void OnFilter(UINT id);
    LRESULT OnListSelect(WPARAM wParam, LPARAM lParam);
    LRESULT OnListOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnListClick(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override {}

private:
    void Layout();
    void SetUpList();

    IReformHost& m_host;
    const ReformStore& m_store;
    CColorLabel m_title;
    CVListCtrlEx* m_list = nullptr;
    CSkinRichEdit m_detail;
    int m_filter = 0;
};

class CReformInfoDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // record: the index in the store (-1 none).
    CReformInfoDlg(IReformHost& host, const ReformStore& store, int record, CWnd* parent);

    BOOL OnInitDialog() override;
    // The report as shown (empty before the first timer tick).
    std::string ReportText() const;
    // The report's segments with their colours, once built.
    const std::vector<ReformSegment>& Segments() const { return m_segments; }
    COLORREF SegmentColor(int kind) const;

protected:
    void OnTimer(UINT_PTR id);
    void OnSize(UINT type, int cx, int cy);

private:
    void ShowReport();

    IReformHost& m_host;
    const ReformStore& m_store;
    int16_t m_index;
    const ReformRecord* m_record = nullptr;
    CSkinRichEdit m_report;
    std::vector<ReformSegment> m_segments;
};

}  // namespace info
