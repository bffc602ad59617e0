// What the client does when the host closed the quote link: tell the login dialog, wait out the
// host's morning initialisation, or reconnect (silently, or after asking the user).
#include "core/logic/app_state.h"
#include "core/host_clock.h"
#include "core/message_box.h"
#include "net/host_connection.h"

namespace {

const char kTextConnectFailed[] =
    "连接失败!可能原因:\n1.与主站端不匹配的客户端!\n2.网络故障,不能连接!\n3.主站端连接数已满,请选择另一主站.\n"
    "4.主站端太忙,请稍后再试.\n5.主站端不支持该客户端拨入.\n请检查通讯设置.";
const char kTextHostInitialising[] =
    "行情连接被断开!\n原因:主站正在初始化今天数据,\n系统会过几分钟后自动重新进入,请稍等!";
const char kTextOffline[] = "行情连接被断开,进入脱机运行状态!";
const char kTextDownloadBroken[] = "行情连接被断开,下载失败,请重新连接行情主站后进行下载!";
const char kTextAskReconnect[] = "行情连接被断开,是否尝试重新连接主站?";
const char kTextAutoReconnectCheck[] = "掉线不提示,在后台自动重连几次";
const int kInitialisingWaitSeconds = 300;

}  // namespace

bool IsHostPreOpenTime()
{
    SYSTEMTIME now;
    GetServerTime(&now);
    const int second = now.wHour * 3600 + now.wMinute * 60 + now.wSecond;
    // Both ends are excluded: 08:50:01 to 09:19:59 on the clock of GetServerTime counts as
    // pre-open.
    return second > 8 * 3600 + 50 * 60 && second < 9 * 3600 + 20 * 60;
}

namespace {

// Only a frame reconnects: before it exists and after its close the login dialog owns the link.
void Reconnect(IShellHost& shell, HWND frame, bool& autoConnectRequest)
{
    if (!frame) return;
    shell.ClearDownloadRunning();
    shell.CancelPopups();
    // With automatic reconnection the frame is told by a posted message; otherwise the connect
    // command runs and the caller's request flag is raised.
    if (shell.UseAutoConnect()) {
        shell.ResetReconnectCounter();
        PostMessageA(frame, UM_CONN_LOST, 0, 0);
    } else {
        shell.RunConnectCommand();
        autoConnectRequest = true;
        shell.SetReconnectAsked();
    }
}

}  // namespace

// The first case that fits ends the call, so the order of the tests is the priority. Silent
// reconnection comes before the visibility test and therefore also works with a hidden frame.
void CHostLinks::QuoteLinkClosed(IShellHost& shell, HWND frame)
{
    if (shell.LoginConnecting()) {
        // Sent, not posted, so the dialog has dealt with the failure before the message box opens;
        // its controls are enabled after the box closes.
        if (loginDialog) SendMessageA(loginDialog, UM_CONNECT_FAILED, 0, 0);
        ShowMessageBox(loginDialog, kTextConnectFailed, MBX_EXCLAMATION);
        if (loginDialog) PostMessageA(loginDialog, UM_LOGIN_ENABLE, 0, 0);
        return;
    }
    if (LiveState().closedDayFlag && shell.PreOpenTime()) {
        shell.InfoDisconnect();
        if (frame) PostMessageA(frame, UM_START_RECONNECT_TIMER, 0, 0);
        if (shell.MainFrameVisible()) shell.ShowWaitDialog(kTextHostInitialising, kInitialisingWaitSeconds);
        return;
    }
    // A running download skips the silent way, so that the user is told below that it broke.
    if (!shell.DownloadRunning() && shell.UseAutoConnect()) {
        Reconnect(shell, frame, autoConnectRequest);
        return;
    }
    if (!shell.MainFrameVisible()) return;
    if (frame && tickerShown) {
        ShowMessageBox(frame, kTextOffline, MBX_EXCLAMATION);
        return;
    }
    // While a download is being stored, the call ends without a message or a reconnection.
    if (shell.DownloadStoring()) return;
    if (shell.DownloadRunning()) {
        ShowMessageBox(frame, kTextDownloadBroken, MBX_EXCLAMATION);
        Reconnect(shell, frame, autoConnectRequest);
        return;
    }
    bool autoConnect = shell.UseAutoConnect();
    const bool ok = shell.AskReconnect(kTextAskReconnect, kTextAutoReconnectCheck, &autoConnect);
    // Stored even when the user declines, and before Reconnect, which reads the setting to choose
    // its way.
    shell.SetUseAutoConnect(autoConnect);
    if (ok) Reconnect(shell, frame, autoConnectRequest);
}
