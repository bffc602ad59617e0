/*
 * Brings a package up to date through a chain of requests and answers. OnInitDialog asks for the
 * file information, OnFileInfo settles whether the local copy will do, and each piece that OnPiece
 * takes in requests the next until the package is complete and written. TakeAnswer lets an answer
 * through only while m_outcome is UPDATE_RUNNING and only if it carries the latest request id, so
 * one request counts at a time. Close and OnCancel end the chain, drop the buffer and hand the
 * request counter on to the next dialog.
 */
#include "options/update_data_dlg.h"

#include <string>

#include "net/window_ids.h"
#include "core/logic/app_state.h"
#include "base/file_replace.h"
#include "core/message_box.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/login_download.h"
#include "net/logic/request_id.h"
#include "res/update_data_res.h"

namespace {

const char kTextWriteFailed[] = "写盘错误!";
const char kTextBadTransfer[] = "下载文件出错:主站发来的数据与其所报的长度不符!";

}  // namespace

// The constructor copies this counter, and Close and OnCancel write it back. Without that each
// dialog would start its ids over, and a late answer to an earlier dialog could pass for a reply
// to the new one.
uint16_t& UpdateRequestCounter()
{
    static uint16_t counter = 0;
    return counter;
}

FW_BEGIN_MESSAGE_MAP(CUpdateDataDlg, CDialog)
    FW_ON_MESSAGE(UM_SERVER_ANSWER, OnServerAnswer)
FW_END_MESSAGE_MAP()

CUpdateDataDlg::CUpdateDataDlg(CWnd* parent, const AppState& state, CHostCodec& codec, IUpdateDataHost& host,
                               CAnswerSinks& answers)
    : CDialog(IDD_UPDATE_DATA, parent), m_state(state), m_codec(codec), m_host(host),
      m_requestSeq(UpdateRequestCounter()), m_sinks(answers)
{}

void CUpdateDataDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_UPDATE_DATA_PROGRESS, m_progress);
}

BOOL CUpdateDataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Registered before the first request goes out, so that its answer finds a taker. The callback
    // holds this, which is why PostNcDestroy has to remove the registration.
    m_answers = m_sinks.Add(WID_UPDATE_DIALOG, CAnswerSinks::kQuoteHostOnly,
                            [this](const HostAnswer& answer) { TakeAnswer(answer); });
    m_outcome = UPDATE_RUNNING;
    m_transfer.Clear();
    m_package = UpdatePackageName(kind);
    SetStatus(kind == DATA_UPDATE_REFORM ? "正在更新股改信息数据..." : "正在更新柔性定制平台数据...");
    ::SetWindowTextA(m_hWnd, "更新数据");
    if (!m_codec.RequestFileInfo(Tag(kUpdateInfoAnswerType), m_package.c_str())) Close(UPDATE_NOT_SENT);
    return TRUE;
}

void CUpdateDataDlg::PostNcDestroy()
{
    m_answers.Remove();
    CDialog::PostNcDestroy();
}

void CUpdateDataDlg::OnCancel()
{
    // An outcome that Close has already set is kept; only a transfer still running becomes
    // cancelled.
    if (m_outcome == UPDATE_RUNNING) m_outcome = UPDATE_CANCELLED;
    m_transfer.Clear();
    UpdateRequestCounter() = m_requestSeq;
    CDialog::OnCancel();
}

// The outcome is set first, so answers that still arrive are ignored by TakeAnswer. A package the
// host does not have also ends with IDOK; callers that need the difference read Outcome().
void CUpdateDataDlg::Close(UpdateOutcome outcome)
{
    m_outcome = outcome;
    m_transfer.Clear();
    UpdateRequestCounter() = m_requestSeq;
    EndDialog(outcome == UPDATE_CURRENT || outcome == UPDATE_WRITTEN || outcome == UPDATE_NOT_ON_HOST ? IDOK
                                                                                                      : IDCANCEL);
}

void CUpdateDataDlg::SetStatus(const std::string& text)
{
    ::SetDlgItemTextA(m_hWnd, IDC_UPDATE_DATA_TEXT, text.c_str());
}

// Every call replaces m_lastId, so making a tag also invalidates the answer to the request before
// it.
RequestTag CUpdateDataDlg::Tag(uint16_t answerType)
{
    m_lastId = MakeRequestId(&m_requestSeq, WID_UPDATE_DIALOG);
    return RequestTag{m_lastId, answerType, 1};
}

LRESULT CUpdateDataDlg::OnServerAnswer(WPARAM hostKind, LPARAM lParam)
{
    const HostAnswer* answer = AnswerFromParam(lParam);
    if (answer && static_cast<int>(hostKind) == answer->kind) TakeAnswer(*answer);
    return 0;
}

void CUpdateDataDlg::TakeAnswer(const HostAnswer& answer)
{
    if (answer.kind != kQuoteHost || m_outcome != UPDATE_RUNNING) return;
    // Copies: the header is packed.
    const uint16_t requestId = answer.header.requestId;
    const uint16_t answerType = answer.header.answerType;
    // Drops late and repeated answers: once the next piece is requested, a second copy of the
    // previous one no longer matches and cannot be appended twice.
    if (requestId != m_lastId) return;
    if (answerType == kUpdateInfoAnswerType)
        OnFileInfo(answer);
    else if (answerType == kUpdatePieceAnswerType)
        OnPiece(answer);
}

void CUpdateDataDlg::OnFileInfo(const HostAnswer& answer)
{
    int digestFlag = 0;
    char digest[33] = {};
    const int32_t length = m_codec.ParseFileInfo(answer, &digestFlag, digest);
    // A length of zero or less means there is nothing to fetch. The page data are reported as
    // updated even so, which stops the pages from asking again; the reform data are not reloaded.
    if (length <= 0) {
        if (kind == DATA_UPDATE_PAGES) m_host.PageDataUpdated();
        return Close(UPDATE_NOT_ON_HOST);
    }
    if (LocalCopyIsCurrent(UserFile(m_state, m_package), length, digestFlag, digest)) {
        PackageCurrent();
        return Close(UPDATE_CURRENT);
    }
    // A length beyond what the client holds in memory is refused like a transfer that cannot be right.
    if (!m_transfer.Start(length)) {
        ShowMessageBox(m_hWnd, kTextBadTransfer, MBX_EXCLAMATION);
        return Close(UPDATE_BAD_TRANSFER);
    }
    // The range is the length in bytes, so the received count serves directly as the position.
    m_progress.SetRange32(0, length);
    m_progress.SetPos(0);
    RequestPiece();
}

// The offset is the number of bytes received so far: after 3000 bytes the next piece is asked from
// offset 3000. Took must therefore have counted a piece before this runs.
void CUpdateDataDlg::RequestPiece()
{
    if (!m_codec.RequestFileChunk(Tag(kUpdatePieceAnswerType), m_package.c_str(), m_transfer.Received()))
        Close(UPDATE_NOT_SENT);
}

void CUpdateDataDlg::OnPiece(const HostAnswer& answer)
{
    if (!m_transfer.Active()) return;
    // The piece is decoded straight into the free part of the transfer's buffer, bounded by
    // RoomLeft; Took then counts it and decides how to go on.
    const int piece = m_codec.GetAnswerText2(answer, m_transfer.Room(), m_transfer.RoomLeft());
    switch (m_transfer.Took(piece)) {
    case CPackageTransfer::STEP_MORE:
        SetStatus(UpdateProgressText(m_transfer.Received(), m_transfer.Length()));
        m_progress.SetPos(m_transfer.Received());
        RequestPiece();
        return;
    case CPackageTransfer::STEP_COMPLETE:
        m_progress.SetPos(m_transfer.Received());
        if (!WritePackage()) {
            ShowMessageBox(m_hWnd, kTextWriteFailed, MBX_EXCLAMATION);
            return Close(UPDATE_WRITE_FAILED);
        }
        PackageCurrent();
        return Close(UPDATE_WRITTEN);
    case CPackageTransfer::STEP_SHORT:
    case CPackageTransfer::STEP_REFUSED:
        // The bytes the host did not send are not made up: the old copy stays as it was.
        ShowMessageBox(m_hWnd, kTextBadTransfer, MBX_EXCLAMATION);
        return Close(UPDATE_BAD_TRANSFER);
    }
}

bool CUpdateDataDlg::WritePackage()
{
    const std::string path = UserFile(m_state, m_package);
    // The file is written before Clear, which gives up the data being written. Only a failure here
    // returns false; the result of unpacking does not affect the return value.
    if (!WriteFileReplacing(path.c_str(), m_transfer.Data(), static_cast<size_t>(m_transfer.Length()))) return false;
    m_transfer.Clear();
    SetStatus("正在处理信息...");
    if (IsZipFileName(m_package.c_str())) {
        // A damaged package leaves what the user folder had; the data are reloaded all the same.
        PackageContents contents;
        std::string error;
        ExtractZipPackage(path, m_state.userFolder, &contents, &error);
    }
    return true;
}

// Runs for a local copy found current as well as for a fresh download, so the application is told
// in both cases.
void CUpdateDataDlg::PackageCurrent()
{
    if (kind == DATA_UPDATE_REFORM)
        m_host.ReloadReformData();
    else
        m_host.PageDataUpdated();
}
