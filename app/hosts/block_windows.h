// The block windows as the shell runs them: the block chooser in add mode for the views' "加入到板块", the
// combination dialog of the frame's command, and the host they report to (the directory written,
// the keyboard wizard's sources, stocks shown in the views).
#pragma once

#include <windows.h>

#include <vector>

class CWnd;
class IBlockWindowsHost;

IBlockWindowsHost& ShellBlockHost();

// The chooser adding one stock (code and market) or a list of stock indices; the button that closed it.
int RunAddStockToBlock(CWnd* parent, const char* code, int market);
int RunAddStocksToBlock(CWnd* parent, const short* stocks, int count);
// The chooser in choose mode: the block number of the block chosen (0 the self-selected stocks, 1 the
// condition stocks, 2 + k user block k), -3 for none.
int RunChooseBlock(CWnd* parent);
// "股票组合计算".
void RunBlockCalcDialog(CWnd* parent);
// "该股票包括在下列自定义板块中" for one stock.
int RunStockOwnersDialog(CWnd* parent, const char* code, int market);
