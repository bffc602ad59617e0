// 设置2 (COther2Page), a page of the system settings sheet: the common-indicator list, the interface style
// and the network condition. It stores its values in its own OnOK.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "options/option_pages_host.h"

class COther2Page : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit COther2Page(OptionPagesContext& context);

    int m_simpleMode = 1;  // 0 传统风格, 1 超强风格 as radio index (key SimpleMode: 1 for 传统风格)
    int m_netCondition = 1;
    std::vector<std::string> m_often;  // the common-indicator list being edited
    bool m_oftenChanged = false;       // for the frame: the list differs from the one at opening

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // "=>", "<=", 上移, 下移 on the selected rows.
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(bool up);
    void SelectRow(int listId, int row);
    int SelectedRow(int listId) const;

protected:
    void OnAdd() { AddSelected(); }
    void OnRemove() { RemoveSelected(); }
    void OnUp() { MoveSelected(true); }
    void OnDown() { MoveSelected(false); }
    void OnAllDoubleClick(NMHDR*, LRESULT* result);
    void OnOftenDoubleClick(NMHDR*, LRESULT* result);
    void FillOften(int select);

    OptionPagesContext& m_context;
    std::vector<IndicatorRow> m_formulas;
    std::vector<std::string> m_opened;
    int m_openedNet = 1;
};
