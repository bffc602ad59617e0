// The question before a calculation over local history: are the local bars complete enough?
#pragma once

typedef struct HWND__* HWND;

// What the local bar files say (ReadLocalDataFacts, core/bar_files.h).
struct LocalDataFacts {
    int lastDayDate = 0;       // newest local daily bar (yyyymmdd), 0 none
    int dayCount = 0;          // number of local daily bars
    bool lc5Complete = false;  // no day of the local 5-minute data is incomplete
    int lc5LastDate = 0;       // the newest date of the 5-minute data
};

// kind 1: 5-minute data; any other kind: daily data. true when the caller goes on. The questions
// and the after-hours download go through the application shell.
bool CheckLocalData(HWND owner, int kind, const LocalDataFacts& facts);
// The same with the facts of the local bar files now.
bool CheckLocalData(HWND owner, int kind);
