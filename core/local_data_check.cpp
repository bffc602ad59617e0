#include "core/local_data_check.h"

#include "core/app_state.h"
#include "core/date_time.h"
#include "core/message_box.h"

LocalDataSeams g_LocalDataSeams;

namespace {

const int kIdCancel = 2;

bool Reaches(int date, int required)
{
    return date > 0 && (date >= required || GetPrevWeekday(date) >= required);
}

}  // namespace

bool CheckLocalData(HWND owner, int kind)
{
    const LocalDataSeams& s = g_LocalDataSeams;
    const int required = s.GetRequiredDate ? s.GetRequiredDate() : DataDate;
    if (kind == 1) {
        int lastDate = 0;
        bool complete = s.CheckLocalLc5Data && s.CheckLocalLc5Data(&lastDate) == 1;
        if ((complete && Reaches(lastDate, required)) || DownloadRanThisSession)
            return true;
        return ShowMessageBox(owner,
                              "本地数据不全,请先用[盘后数据下载]功能补充5分钟线数据,\n否则可能会导致结果不准确,\n仍旧继续吗?",
                              MBX_OKCANCEL | MBX_EXCLAMATION) != kIdCancel;
    }
    const int lastDay = s.GetLastLocalDayDate ? s.GetLastLocalDayDate() : 0;
    if (Reaches(lastDay, required) || DownloadRanThisSession) {
        if ((s.CountLocalDays ? s.CountLocalDays() : 0) < 100)
            ShowMessageBox(owner, "本地数据太少,可能会导致结果不精确!", MBX_INFORMATION);
        return true;
    }
    if (QuoteHostOnline && s.AutoDownloadAllowed && s.AutoDownloadAllowed() && s.AskDownloadData)
        return s.AskDownloadData(owner, "本地数据可能不全,需要使用完整的数据,\n是否下载?") == 1;
    return ShowMessageBox(owner,
                          "本地数据不全,请先用[盘后数据下载]功能补充日线数据,\n否则可能会导致结果不准确,\n仍旧继续吗?",
                          MBX_OKCANCEL | MBX_EXCLAMATION) != kIdCancel;
}
