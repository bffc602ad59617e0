// Where a jump into a quote grid lands: a list of stocks with the stock to make current (the keyboard wizard's
// blocks, the block panel, the block dialog's block hits), or a row of a custom quote page (the block dialog's
// page hits).
#pragma once

#include <cstdint>

struct WizardTarget {
    // The list in the grid's numbering: 0 and up the block of that sub-index, and these.
    static constexpr int kSelfSelected = -2;
    static constexpr int kConditionStocks = -1;
    static constexpr int kPageRow = -3;

    int list = 0;
    // The stock to make current in the list (a stock index; one the list lacks leaves the first row current).
    int stock = 0;
    // For kPageRow: (page x 64 + section) x 2^21 + row number, as PageHitJumpKey makes it.
    int64_t pageKey = 0;

    static WizardTarget List(int list, int stock)
    {
        WizardTarget t;
        t.list = list;
        t.stock = stock;
        return t;
    }
    static WizardTarget PageRow(int64_t key)
    {
        WizardTarget t;
        t.list = kPageRow;
        t.pageKey = key;
        return t;
    }
    // What the views' jump message (9001) carries: wParam the list, lParam the stock, or the page key for
    // kPageRow.
    static WizardTarget FromMessage(intptr_t wParam, intptr_t lParam)
    {
        const int list = static_cast<int>(wParam);
        return list == kPageRow ? PageRow(static_cast<int64_t>(lParam)) : List(list, static_cast<int>(lParam));
    }
};
