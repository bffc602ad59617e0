// The application's side of the option pages (IOptionPagesHost): the quote table's columns, the
// formula engine, the stock picker and the files the pages write at once.
#pragma once

#include "options/option_pages_host.h"

class IFrameServices;

class CSettingsPagesHost : public IOptionPagesHost {
public:
    explicit CSettingsPagesHost(IFrameServices& frame) : m_frame(frame) {}

    bool ColumnOrderIsDefault() override;
    void RestoreColumnOrder() override;
    bool ColumnWidthsAreDefault() override;
    void RestoreColumnWidths() override;
    bool IndicatorParamsAreDefault() override;
    void ResetIndicatorParams() override;
    std::vector<IndicatorRow> IndicatorFormulas() override;
    bool PickStock(HWND owner, PickedStock& out) override;
    bool AskText(HWND owner, const char* title, const char* prompt, std::string& text) override;
    CIniDocument& UserIni() override;
    void SaveUserIni() override;
    CIniDocument ReadConnectCfg() override;
    void WriteConnectCfg(const CIniDocument& connect) override;
    bool NelkStyle() override;
    bool EnableClassXP() override;
    std::vector<NamedPath> StockLinks() override;
    void SetStockLinks(const std::vector<NamedPath>& links) override;

private:
    IFrameServices& m_frame;
};
