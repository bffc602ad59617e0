// CUpdateDataDlg ("更新数据") brings one of the reference packages of the quote host into the user
// folder: it asks for the package's file information, keeps a local copy of the same length and digest,
// else fetches the package piece by piece, writes it and unpacks it there. The main frame runs it
// modally for its command 33501 and hands it the answers of window id 16 meanwhile.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/framework.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/request_id.h"
#include "options/logic/update_package.h"
#include "ui/tip_link_progress.h"

struct AppState;
class CHostCodec;
struct HostAnswer;

// Answer types of the dialog's two requests.
constexpr uint16_t kUpdateInfoAnswerType = 126;
constexpr uint16_t kUpdatePieceAnswerType = 127;

// What the dialog needs of the application once a package is current in the user folder.
class IUpdateDataHost {
public:
    // Kind 0: the share-reform data in the user folder are current; load them again.
    virtual void ReloadReformData() = 0;
    // Kind 1: the custom-page data are current for this run; the pages stop asking for the update.
    virtual void PageDataUpdated() = 0;

protected:
    ~IUpdateDataHost() = default;
};

// How a dialog ended (for the caller's log and the tests).
enum UpdateOutcome {
    UPDATE_RUNNING,
    UPDATE_NOT_ON_HOST,   // the host has no such package
    UPDATE_CURRENT,       // the local copy is current: nothing downloaded
    UPDATE_WRITTEN,       // downloaded, written and unpacked
    UPDATE_WRITE_FAILED,  // "写盘错误!": the old copy stays
    UPDATE_BAD_TRANSFER,  // the pieces did not give the announced length: nothing written
    UPDATE_NOT_SENT,      // a request could not be sent
    UPDATE_CANCELLED,
};

class CUpdateDataDlg : public CDialog, public IAnswerTaker {
    FW_DECLARE_MESSAGE_MAP()
public:
    // The dialog takes the answers of its window id from `answers` while its window lives; it writes the
    // package into the user folder of `state`.
    CUpdateDataDlg(CWnd* parent, const AppState& state, CHostCodec& codec, IUpdateDataHost& host,
                   CAnswerSinks& answers);

    int kind = DATA_UPDATE_REFORM;  // set by the opener

    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    void OnCancel() override;

    const std::string& PackageName() const { return m_package; }
    UpdateOutcome Outcome() const { return m_outcome; }
    const CPackageTransfer& Transfer() const { return m_transfer; }
    uint16_t LastRequestId() const { return m_lastId; }
    CGradientProgress& Progress() { return m_progress; }
    // An answer of the quote host; answers of other requests than the last one are ignored.
    void TakeAnswer(const HostAnswer& answer) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // UM_SERVER_ANSWER (wParam the host kind, lParam the answer) when the dialog is the answer window.
    LRESULT OnServerAnswer(WPARAM kind, LPARAM answer);

private:
    void OnFileInfo(const HostAnswer& answer);
    void OnPiece(const HostAnswer& answer);
    // The next request's tag: the dialog's next request id and the answer type.
    RequestTag Tag(uint16_t answerType);
    void RequestPiece();
    // Writes the received package and unpacks it; false when it could not be written.
    bool WritePackage();
    // The package is current in the user folder: tell the application.
    void PackageCurrent();
    void Close(UpdateOutcome outcome);
    void SetStatus(const std::string& text);

    const AppState& m_state;
    CHostCodec& m_codec;
    IUpdateDataHost& m_host;
    CGradientProgress m_progress;
    uint16_t m_requestSeq = 0;
    uint16_t m_lastId = 0;
    CPackageTransfer m_transfer;
    std::string m_package;
    UpdateOutcome m_outcome = UPDATE_RUNNING;
    CAnswerSinks& m_sinks;
    CAnswerSinks::Registration m_answers;
};

// The request counter of window id 16, continued from one dialog to the next.
uint16_t& UpdateRequestCounter();
