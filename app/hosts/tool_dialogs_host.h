// The application's side of the traffic statistics and the online popularity dialogs (options/): the
// limit's close of the client, the block chooser, the stock table and the views.
#pragma once

#include <string>
#include <vector>

#include "options/download_dlg.h"
#include "options/flux_dlg.h"
#include "options/popularity_dlg.h"

class IFrameServices;

class CShellToolDialogsHost final : public IFluxHost, public IPopularityHost, public IDownloadHost {
public:
    explicit CShellToolDialogsHost(IFrameServices& frame) : m_frame(frame) {}

    void TrafficLimitReached(const std::string& message) override;

    int ChooseBlock(CWnd* parent) override;
    bool MayEmptyBlock(int blockNumber) override;
    std::string BlockFilePath(int blockNumber) override;
    bool DescribeStock(int stockIndex, std::string* code, std::string* name, std::string* key) override;
    void ShowStock(int stockIndex) override;
    bool StationMode() override;

    bool Online() override;
    void SetDownloadRunning(bool on) override;
    bool DownloadRunning() override;
    int ServerHhmm() override;
    int LastLocalDayDate() override;
    int FiveMinuteIncompleteFrom() override;
    bool FiveMinuteAllowed() override;
    bool HasExDay() override;
    std::vector<std::string> InfoSources() override;
    int ChooseInfoSource(CWnd* parent, const std::vector<std::string>& names) override;
    bool CategoryMode() override;
    int InfoLengthCode() override;
    std::vector<int> PickStocks(CWnd* parent) override;
    void DownloadFinished(bool todayIncluded) override;

    // The after-hours download of command 9281 (automatic: AskDownloadData's run, day bars at once).
    void RunDownload(bool automatic);

private:
    IFrameServices& m_frame;
};

// AskDownloadData of the frame: only online; the question (Yes/No); on Yes the download in automatic mode.
// 1 when it ran.
int FrameAskDownloadData(CShellToolDialogsHost& host, HWND owner, const char* question);
