// The question before a calculation over local history: are the local bars complete enough?
#pragma once

typedef struct HWND__* HWND;

// What the check reads from the local bar files and the after-hours download. The bar-file and
// download code fill these; until then the local data count as missing.
struct LocalDataSeams {
    int (*GetLastLocalDayDate)() = nullptr;             // newest local daily bar (yyyymmdd), 0 none
    int (*CountLocalDays)() = nullptr;                  // number of local daily bars
    // 1 when no day of the local 5-minute data is incomplete; *lastDate receives their newest date.
    int (*CheckLocalLc5Data)(int* lastDate) = nullptr;
    // Asks the question and, on yes, runs the after-hours download; 1 when it ran.
    int (*AskDownloadData)(HWND owner, const char* question) = nullptr;
    bool (*AutoDownloadAllowed)() = nullptr;
    int (*GetRequiredDate)() = nullptr;                 // the last trading date; none: DataDate
};
extern LocalDataSeams g_LocalDataSeams;

// kind 1: 5-minute data; any other kind: daily data. true when the caller goes on.
bool CheckLocalData(HWND owner, int kind);
