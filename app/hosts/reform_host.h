// The share-reform data as the shell keeps it: the one store of the run (loaded by command 33088 and by
// the data update, freed at exit), the return analysis 股改收益分析 of command 33088 and the information
// window of a stock.
#pragma once

#include <string>

#include "info/logic/reform_data.h"

class IFrameServices;
struct AppState;
class CWnd;

// The run's share-reform store.
info::ReformStore& ReformData();
// Reads "gqgg.dat" and "gqgg.tdt" of the user folder into the store; 1 loaded, 0 not.
int LoadShellReformData(const AppState& state);

// Command 33088: an open analysis is restored; with nothing loaded the data update runs first and the data
// are loaded; with records the analysis opens modelessly and is kept in slot.
void OpenReformAnalyse(IFrameServices& frame, CWnd*& slot);

// The share-reform information dialog of a stock (for the charts), modal: when the loaded data have no
// entry for it, after one data update of the share-reform package. False when it has none even then (the
// caller says so).
bool ShowStockReformInfo(IFrameServices& frame, const std::string& code, int market);
