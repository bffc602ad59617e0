// The rating dialog 机构评测 as the shell runs it (WM_USER+5018 opens it once and forwards the message) and
// the related-instrument dialog of a stock, over the stock table and its reference tables.
#pragma once

#include <windows.h>

class IFrameServices;
class CWnd;

// WM_USER+5018 (wParam the stock index): the dialog is made once, kept in slot, and gets the message.
void OpenInstRating(IFrameServices& frame, CWnd*& slot, UINT message, WPARAM wParam, LPARAM lParam);
// 关联品种 of the stock, modal.
void ShowRelatedStocks(IFrameServices& frame, int stockIndex);
