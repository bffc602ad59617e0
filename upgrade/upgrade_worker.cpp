// The worker thread of the upgrade program: the update information, the list, the downloads (each file
// checked against its listed digest), then the journaled replacement. It drives the dialog only with
// the messages of upgrade_state.h and passes the pause gate before each of them.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "upgrade/downloads.h"
#include "upgrade/replace_engine.h"
#include "upgrade/logic/replace_journal.h"
#include "upgrade/upgrade_files.h"
#include "upgrade/upgrade_state.h"

namespace {

// The most bytes one file of the list, or the package, may have: a longer one (the list may name up to
// 4 GB) is refused before its body.
constexpr uint32_t kMostDownloadBytes = 64u << 20;
// A transfer's time before its body, and with it the time its bytes earn as they arrive: a server that
// never ends an answer, sends it too slowly, or sends the program round in redirects, fails the step
// instead of holding it; one that sends nothing for kTransferStallMs fails it sooner.
constexpr uint32_t kTransferDeadlineMs = 60000;
constexpr uint32_t kTransferStallMs = 30000;
// Where the update information is taken to before it is read.
constexpr const char* kInfoFileName = "tmpzexupdate.dat";
// A download is written beside its target under this suffix and renamed to it once it is whole and checked.
constexpr const char* kPartSuffix = ".part";

class CUpgradeRun {
public:
    explicit CUpgradeRun(UpgradeState& state) : m_s(state) {}
    int Run();

private:
    // Waits for the pause gate; false when the run was cancelled.
    bool Gate()
    {
        ::WaitForSingleObject(m_s.pauseGate, INFINITE);
        return m_s.cancelFlag == 0;
    }
    void Send(UINT message, WPARAM w, LPARAM l)
    {
        if (Gate()) ::SendMessageA(m_s.dialog, message, w, l);
    }
    void ShowMessage(const std::string& text, const std::string& caption)
    {
        m_s.messageText = text;
        m_s.messageCaption = caption;
        Send(UM_UPGRADE_MESSAGE, 0, 0);
    }
    TransferHooks Hooks(int row);
    bool Fetch(const TransferRequest& request, int row, const std::string& file, std::string* error,
               uint32_t* received = nullptr);
    bool FetchInfo(std::string* text);
    bool ReadList(const std::string& text);
    bool DownloadFile(UpdateFileRecord& record, int row);
    int DownloadAll();
    bool ApplyPackage(std::string* error);
    int Fail();

    UpgradeState& m_s;
};

TransferHooks CUpgradeRun::Hooks(int row)
{
    TransferHooks hooks;
    hooks.gate = [this] { return Gate(); };
    hooks.progress = [this, row](int percent) {
        if (row != -2) Send(UM_UPGRADE_PROGRESS, static_cast<WPARAM>(-1), percent);
    };
    hooks.authOwner = m_s.dialog;
    hooks.stopEvent = m_s.stopEvent;
    return hooks;
}

bool CUpgradeRun::Fetch(const TransferRequest& request, int row, const std::string& file, std::string* error,
                        uint32_t* received)
{
    if (m_s.hostMode) return HostDownloadFile(request, m_s.proxy, m_s.hosts, Hooks(row), file, error, received) != 0;
    return WebDownload(request, Hooks(row), file, error, received) != 0;
}

bool CUpgradeRun::FetchInfo(std::string* text)
{
    TransferRequest request;
    request.binary = false;
    request.limit = kUpdateInfoLimit;
    request.deadlineMs = kTransferDeadlineMs;
    request.stallMs = kTransferStallMs;
    request.address = m_s.hostMode ? HostInfoPath(m_s.launch.packageName) : m_s.launch.infoAddress;
    const std::string file = m_s.tempFolder + kInfoFileName;
    std::string error;
    if (Fetch(request, -2, file, &error)) {
        if (ReadWholeFile(file, text, kUpdateInfoLimit)) {
            Send(UM_UPGRADE_STATE, 2, -1);
            return true;
        }
        error = "文件存盘失败";
    }
    m_s.messageText = "下载升级信息文件失败!";
    m_s.detailText = "下载升级信息文件失败!\r\n" + error;
    m_s.messageCaption = "出错...";
    Send(UM_UPGRADE_STATE, 3, -1);
    ShowMessage(m_s.detailText, "出错...");
    return false;
}

bool CUpgradeRun::ReadList(const std::string& text)
{
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    UpdateListContext context;
    context.infoAddress = m_s.launch.infoAddress;
    context.clientVersion = m_s.launch.clientVersion;
    context.programFolder = m_s.programFolder;
    context.workFolder = m_s.workFolder;
    context.backupFolder = BackupFolderName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour);
    context.fileDigest = FileMd5Hex;
    m_s.list = ParseUpdateInfo(text, context);
    if (m_s.list.result == UpdateListResult::Upgrade) return true;
    const bool notNeeded = m_s.list.result == UpdateListResult::NotNeeded;
    m_s.detailText = notNeeded ? m_s.list.message : "升级信息不可用: " + m_s.list.message;
    Send(UM_UPGRADE_STATE, 3, -1);
    ShowMessage(m_s.detailText, notNeeded ? "提示..." : "出错...");
    m_s.list.records.clear();
    return false;
}

bool CUpgradeRun::DownloadFile(UpdateFileRecord& record, int row)
{
    if (!Gate()) return false;
    Send(UM_UPGRADE_STATE, 1, row);
    const bool package = m_s.list.listMode == 0;
    TransferRequest request;
    request.binary = true;
    request.expected = package ? 0 : record.size;
    request.limit = package ? kMostDownloadBytes : std::min(record.size, kMostDownloadBytes);
    request.deadlineMs = kTransferDeadlineMs;
    request.stallMs = kTransferStallMs;
    if (m_s.hostMode)
        request.address =
            package ? HostPackagePath(m_s.launch.packageName) : HostFilePath(m_s.launch.packageName, record.name);
    else
        request.address = record.address;
    // Written beside its target as it arrives, and renamed to it only once it is whole and the listed file.
    const std::string target = package ? record.tempPath + record.name : record.tempPath;
    const std::string part = target + kPartSuffix;
    std::string error;
    uint32_t received = 0;
    bool ok = MakeFoldersOf(target) && Fetch(request, row, part, &error, &received);
    if (ok && !package && FileMd5Hex(part) != record.md5) ok = false;  // not the listed file: never installed
    if (ok) ok = ::MoveFileExA(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    if (!ok) ::DeleteFileA(part.c_str());
    if (ok && package) {
        record.size = received;
        m_s.list.totalBytes = record.size;
    }
    if (m_s.cancelFlag) return false;
    if (!ok) {
        Send(UM_UPGRADE_STATE, 3, row);
        Send(UM_UPGRADE_PROGRESS, static_cast<WPARAM>(-1), 0);
        return false;
    }
    record.done = 1;
    Send(UM_UPGRADE_STATE, 2, row);
    return true;
}

bool CUpgradeRun::ApplyPackage(std::string* error)
{
    const UpdateFileRecord& record = m_s.list.records[0];
    const std::string unzip = m_s.workFolder + "unzip\\";
    if (PathPresent(unzip)) RemoveTree(unzip);
    ::CreateDirectoryA(unzip.c_str(), nullptr);
    if (!ExtractZipToFolder(m_s.workFolder + record.name, unzip, error)) return false;
    std::vector<std::string> files;
    ListFolderFiles(unzip, &files, false);
    std::vector<ReplaceItem> items;
    for (const std::string& f : files) items.push_back({f, unzip + f});
    const std::string backupFolder = record.backupPath.substr(m_s.programFolder.size());
    m_s.replacing = 1;
    const bool ok = ApplyReplacement(m_s.programFolder, backupFolder, items, error);
    m_s.replacing = 0;
    RemoveTree(unzip);
    return ok;
}

int CUpgradeRun::DownloadAll()
{
    auto& records = m_s.list.records;
    uint64_t sum = 0;
    int done = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i].done) m_s.lastResult = DownloadFile(records[i], static_cast<int>(i)) ? 1 : 0;
        sum += records[i].size;
        if (!Gate()) return 0;
        const int overall = m_s.list.totalBytes ? static_cast<int>(sum * 100 / m_s.list.totalBytes + 0.5) : 100;
        Send(UM_UPGRADE_PROGRESS, overall, -1);
        if (records[i].done) ++done;
    }
    char line[64];
    std::snprintf(line, sizeof line, "文件更新:%d/%d", done, static_cast<int>(records.size()));
    m_s.messageText = line;
    if (!Gate()) return 0;
    Send(UM_UPGRADE_STATE, 0, -2);
    if (done < static_cast<int>(records.size())) {
        m_s.detailText = line;
        m_s.messageText = "更新未完成!";
        m_s.lastResult = 0;
        Send(UM_UPGRADE_STATE, 0, -3);
        return 1;
    }
    // Every file is here and checked: only now is the installation touched.
    std::string error;
    bool ok;
    if (m_s.list.listMode == 0) {
        ok = ApplyPackage(&error);
    } else {
        std::vector<ReplaceItem> items;
        for (const UpdateFileRecord& r : records) items.push_back({r.name, r.tempPath});
        const std::string backupFolder =
            records.empty() ? std::string()
                            : records[0].backupPath.substr(m_s.programFolder.size(), records[0].backupPath.size() -
                                                                                         m_s.programFolder.size() -
                                                                                         records[0].name.size());
        m_s.replacing = 1;
        ok = ApplyReplacement(m_s.programFolder, backupFolder, items, &error);
        m_s.replacing = 0;
    }
    if (!ok) {
        m_s.detailText = error;
        // A package naming a file outside the program folder is refused whole, before anything is written.
        m_s.messageText = error.find("不安全") != std::string::npos ? "升级失败!" : "更新未完成!";
        m_s.lastResult = 0;
        Send(UM_UPGRADE_STATE, 0, -3);
        return 1;
    }
    m_s.detailText = m_s.list.notes;
    Send(UM_UPGRADE_STATE, 1, -3);
    m_s.messageText = "更新文件成功!";
    return 1;
}

int CUpgradeRun::Fail()
{
    m_s.messageText = "升级失败!";
    m_s.finishedFlag = 1;
    ::WaitForSingleObject(m_s.pauseGate, INFINITE);
    if (!m_s.cancelFlag) ::SendMessageA(m_s.dialog, UM_UPGRADE_FINISHED, 0, 0);
    return 0;
}

int CUpgradeRun::Run()
{
    Send(UM_UPGRADE_PHASE, 1, 0);
    std::string text;
    if (!FetchInfo(&text) || !ReadList(text)) return Fail();
    if (m_s.list.listMode == 1 && m_s.list.records.empty()) {
        m_s.detailText = m_s.list.notes;
        m_s.messageCaption = "提示";
        m_s.messageText = "已是最新版本,不需要更新.";
        Send(UM_UPGRADE_MESSAGE, 0, 0);
        m_s.finishedFlag = 1;
        Send(UM_UPGRADE_FINISHED, 0, 0);
        m_s.restartFlag = 1;
        return 1;
    }
    ::Sleep(500);
    Send(UM_UPGRADE_STATE, static_cast<WPARAM>(-1), -1);
    Send(UM_UPGRADE_PHASE, 2, 0);
    ::WaitForSingleObject(m_s.listConfirmed, INFINITE);
    if (m_s.cancelFlag) return 0;
    ::ResetEvent(m_s.answerEvent);
    if (!m_s.cancelFlag && DownloadAll() == 0) {
        ::WaitForSingleObject(m_s.answerEvent, INFINITE);
        ::ResetEvent(m_s.answerEvent);
    }
    m_s.finishedFlag = 1;
    if (m_s.cancelFlag) return m_s.lastResult;
    Send(UM_UPGRADE_FINISHED, 0, 0);
    m_s.restartFlag = 1;
    return m_s.lastResult;
}

}  // namespace

DWORD WINAPI UpgradeThreadProc(void* parameter)
{
    UpgradeState& state = *static_cast<UpgradeState*>(parameter);
    state.finishedFlag = 0;
    state.lastResult = 1;
    ::ResetEvent(state.workerEnded);
    CUpgradeRun run(state);
    state.lastResult = run.Run();
    state.finishedFlag = 1;
    ::SetEvent(state.workerEnded);
    return static_cast<DWORD>(state.lastResult);
}
