// What the K-line chart opens outside itself: the data window beside the chart, the interval statistics,
// the history-day detail, the text of a note and the dialogs of its indicator commands. The main frame's
// shell hands them to the units of its views (IUnitShell::ChartTools); the program's side opens the chart
// tools' windows, a test records what the chart asked.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "units/kline/fxt_formula_dialogs.h"

struct BARRECORD;
struct STOCKRECORD;

namespace units {

// The data window as the chart sees it: opened beside the host view, told when the bar texts change,
// closed with its place remembered.
class IDataWindow {
public:
    virtual ~IDataWindow() = default;
    virtual void BarTextsChanged() = 0;
    // Left and top of the window's normal place, and whether it is minimised.
    virtual POINT Place() const = 0;
    virtual bool Minimised() const = 0;
};

class IKLineTools {
public:
    virtual ~IKLineTools() = default;
    // The data window beside the host view at its remembered place; null when it could not open.
    virtual std::unique_ptr<IDataWindow> OpenDataWindow(HWND parent, POINT place, bool minimised) = 0;
    // The interval statistics (区间统计) of the held bars first..last, modal.
    virtual void OpenIntervalStats(HWND parent, const STOCKRECORD* stock, const BARRECORD* bars, int count, int first,
                                   int last, int period) = 0;
    // The history-day detail of a stock at the day's close (panels::SelectedDayBar holds the day), modal.
    virtual void OpenDayDetail(HWND parent, int stockIndex, float close) = 0;
    // A note's text, colour and font size (colour and size in: the chart's; out: the chosen ones): true
    // after OK (the text may be empty).
    virtual bool AskNoteText(HWND parent, std::string* text, COLORREF* colour, int* size) = 0;
    // The dialogs of the indicator commands.
    virtual IFxtFormulaDialogs& FormulaDialogs() = 0;
};

}  // namespace units
