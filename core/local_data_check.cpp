/*
 * Decides whether a calculation may start on the local bars, asking the user when they look
 * incomplete. The newest local date is compared with a required date, and a download run in this
 * session passes without that comparison. With 20240612, a Wednesday, required, bars up to
 * 20240611 are enough.
 */
#include "core/local_data_check.h"

#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "base/date_time.h"
#include "core/message_box.h"
#include "core/shell_host.h"

namespace {

const int kIdCancel = 2;

// The newest local date reaches the required date, or the weekday before it: while the day trades, the files end
// the trading day before and are complete.
bool Reaches(int date, int required) { return date > 0 && (date >= required || date >= GetPrevWeekday(required)); }

}  // namespace

bool CheckLocalData(HWND owner, int kind) { return CheckLocalData(owner, kind, ReadLocalDataFacts()); }

bool CheckLocalData(HWND owner, int kind, const LocalDataFacts& facts)
{
    IShellHost& shell = Shell();
    const int shellDate = shell.GetRequiredDate();
    // A shell date of 0 means none is given, and the stock file's date stands in.
    const int required = shellDate ? shellDate : LiveState().dataDate;
    if (kind == 1) {
        // A recent last date is not enough here, since a day before it may have gaps.
        if ((facts.lc5Complete && Reaches(facts.lc5LastDate, required)) || LiveState().downloadRanThisSession)
            return true;
        return ShowMessageBox(
                   owner,
                   "本地数据不全,请先用[盘后数据下载]功能补充5分钟线数据,\n否则可能会导致结果不准确,\n仍旧继续吗?",
                   MBX_OKCANCEL | MBX_EXCLAMATION) != kIdCancel;
    }
    if (Reaches(facts.lastDayDate, required) || LiveState().downloadRanThisSession) {
        // Only a notice: 99 bars bring it up, 100 do not, and the caller goes on either way.
        if (facts.dayCount < 100) ShowMessageBox(owner, "本地数据太少,可能会导致结果不精确!", MBX_INFORMATION);
        return true;
    }
    if (LiveState().quoteHostOnline && shell.AutoDownloadAllowed())
        return shell.AskDownloadData(owner, "本地数据可能不全,需要使用完整的数据,\n是否下载?") == 1;
    // Reached when the quote host is offline or automatic download is not allowed; any answer but
    // Cancel goes on.
    return ShowMessageBox(owner,
                          "本地数据不全,请先用[盘后数据下载]功能补充日线数据,\n否则可能会导致结果不准确,\n仍旧继续吗?",
                          MBX_OKCANCEL | MBX_EXCLAMATION) != kIdCancel;
}
