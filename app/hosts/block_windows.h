// The block windows as the shell runs them: the block chooser in add mode for the views' "加入到板块", the
// combination dialog of the frame's command, and the host they report to (the directory written,
// the keyboard wizard's sources, stocks shown in the views).
#pragma once

#include <windows.h>

#include <vector>

#include "options/block_windows_host.h"

class CWnd;
class IFrameServices;

// What the block windows ask of the shell, over the frame's session and wizard sources.
class CShellBlockHost final : public IBlockWindowsHost {
public:
    explicit CShellBlockHost(IFrameServices& frame) : m_frame(frame) {}
    void SaveBlockDirectory() override;
    void RefreshStockTree() override;
    CStockDataMgr& Stocks() override;
    const KeyWizardSources& WizardSources() override;
    void ShowStock(const char* code, int market) override;

private:
    IFrameServices& m_frame;
};

// The chooser adding one stock (code and market) or a list of stock indices; the button that closed it.
int RunAddStockToBlock(IFrameServices& frame, CWnd* parent, const char* code, int market);
int RunAddStocksToBlock(IFrameServices& frame, CWnd* parent, const short* stocks, int count);
// The chooser in choose mode: the block number of the block chosen (0 the self-selected stocks, 1 the
// condition stocks, 2 + k user block k), -3 for none.
int RunChooseBlock(IFrameServices& frame, CWnd* parent);
// "股票组合计算".
void RunBlockCalcDialog(IFrameServices& frame, CWnd* parent);
// "该股票包括在下列自定义板块中" for one stock.
int RunStockOwnersDialog(IFrameServices& frame, CWnd* parent, const char* code, int market);
