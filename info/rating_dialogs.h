// The reference dialogs about stocks: the institutions' ratings 机构评测 (CInstRatingDlg, modeless, owned by
// the main frame), the related instruments 关联品种 (CRelatedStockDlg, modal) and a read-only note 用法注释
// (CUsageNoteDlg, modal).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "info/logic/rating_rules.h"

namespace info {

// To the rating dialog: the chosen stock (wParam its index, -1 none) becomes the third tab's.
constexpr UINT kUmRatingStock = WM_USER + 5018;

struct RatingStock {
    int index = -1;
    int market = 0;
    std::string code;
    std::string name;
};

struct RelatedEntry {
    int market = 0;
    std::string code;
    std::string name;
    std::string type;
};

// What the dialogs need of the application.
class IRatingHost {
public:
    virtual ~IRatingHost() = default;
    // The rating table ("StockGrade.dat").
    virtual std::vector<RatingRecord> AllRatings() = 0;
    virtual bool StockByIndex(int index, RatingStock* stock) = 0;
    // The stock of a code in any market.
    virtual bool FindStockByCode(const std::string& code, RatingStock* stock) = 0;
    virtual bool FindRelated(const RelatedLookup& lookup, RatingStock* stock) = 0;
    virtual std::vector<RelatedEntry> RelatedStocks(int index) = 0;
    virtual int Today() = 0;
    // Shows the stock in a chart view.
    virtual void ShowStock(const RatingStock& stock) = 0;
    // The modeless rating dialog asks to be closed (message 0xA7 to the main frame).
    virtual void RatingClosed(CDialog& dialog) = 0;
};

class CInstRatingDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CInstRatingDlg(IRatingHost& host, int stockIndex, CWnd* parent);
    BOOL CreateModeless();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void SelectTab(int tab);
    void ClickColumn(int column);
    const std::vector<RatingRow>& Rows() const { return m_rows; }
    std::string CellText(int row, int column) const;
    std::string TabText(int tab) const;
    int ImageOfRow(int row) const;
    const RatingSort& Sort() const { return m_sort; }

protected:
    LRESULT OnChooseStock(WPARAM wParam, LPARAM lParam);
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void PostNcDestroy() override {}

private:
    void SetStockTab();
    void Fill();
    void ShowRows();

    IRatingHost& m_host;
    CImageList m_images;
    RatingSort m_sort;
    int m_tab = kRatingStock;
    bool m_hasStock = false;
    RatingStock m_stock;
    std::vector<RatingRecord> m_table;
    std::vector<RatingRow> m_rows;
};

class CRelatedStockDlg : public CDialog {
public:
    CRelatedStockDlg(IRatingHost& host, int stockIndex, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;

    struct Row {
        std::string code, name, type;
        bool found = false;
        RatingStock stock;
    };
    const std::vector<Row>& Rows() const { return m_rows; }

private:
    IRatingHost& m_host;
    int m_stockIndex;
    CImageList m_images;
    std::vector<Row> m_rows;
};

class CUsageNoteDlg : public CDialog {
public:
    explicit CUsageNoteDlg(CWnd* parent = nullptr);
    std::string text;
    std::string caption;
    bool readOnly = true;
    bool showOk = false;
    BOOL OnInitDialog() override;
};

}  // namespace info
