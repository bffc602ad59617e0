// The download that runs while the login dialog waits for the quote host's answers: server
// information, the per-host backup list, the login record, the broker file, the remote message list,
// the server alert formulas, the notice, the pass information and, when the host's data are newer than
// the local stock files, the code tables of both exchanges, "block.dat", the information package, the
// base data and the capital changes; then the extended-market host's login and tables.
//
// The machine is driven by answers only: the dialog hands each UM_SERVER_ANSWER to OnAnswer with the
// answer type the host echoed. Each state parses its answer through the codec, stores what it brings,
// and sends the next request under a request id of the login dialog. What the user sees (status line,
// progress, boxes) and how a login ends goes through ILoginDownloadSite, which the dialog implements.
//
// The stock files are written when the code tables are in, but stamped with the host (what the next
// login compares to skip the download) only when every later download of the pass is through.
//
// Files it writes replace the old ones whole (a temporary file, then a rename): the two stock files with
// their companions, "base.dbf", "block.dat", the packages and what they hold, "base.map"/"gbbq.map" and
// the per-host backup list. A downloaded file is written only when exactly its announced length arrived.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <vector>

#include "core/records.h"
#include "net/codec_records.h"
#include "net/logic/host_codec.h"
#include "net/logic/login_transfer.h"
#include "net/logic/stock_code_index.h"

// What the download needs of the login dialog.
class ILoginDownloadSite {
public:
    virtual void SetStatusText(const char* text) = 0;
    // Shows the progress bar with the range 0..upper at position 0.
    virtual void StartProgress(int upper) = 0;
    virtual void SetProgress(int position) = 0;
    // A message box over the dialog (MBX_ flags of core/message_box.h).
    virtual int Message(const char* text, unsigned flags) = 0;
    // A request went out on the kind's link: its answer is timed from now.
    virtual void AnswerDue(int kind) = 0;
    // The login failed: drop the quote link and give the controls back (the status line says why).
    virtual void StopLogin() = 0;
    // The login cannot go on at all: drop the quote link and close the dialog with IDCANCEL.
    virtual void CancelLogin() = 0;
    // Every quote-host state is done: the dialog's finishing step.
    virtual void QuoteLoginDone() = 0;
    // The extended-market states ended (accepted is false when the host refused the user or the
    // tables could not be stored): the dialog closes with IDOK.
    virtual void ExtLoginDone(bool accepted) = 0;

protected:
    ~ILoginDownloadSite() = default;
};

// Answer types of the login sequence (the request ids carry the login dialog's window id).
enum LoginAnswerType : uint16_t {
    LAT_EXT_LOGIN = 101,
    LAT_EXT_SERVER_INFO = 102,
    LAT_EXT_CODE_LIST = 103,
    LAT_EXT_SESSIONS = 104,
    LAT_EXT_MARKETS = 105,
    LAT_SZ_COUNT = 107,
    LAT_SH_COUNT = 108,
    LAT_SZ_CODES = 109,
    LAT_SH_CODES = 110,
    LAT_PASS_INFO = 111,
    LAT_ALERT_FORMULAS = 112,
    LAT_GUEST_LOGIN = 116,
    LAT_BASE_DATA = 117,
    LAT_CAPITAL = 118,
    LAT_BLOCK_INFO = 119,
    LAT_BLOCK_PIECE = 120,
    LAT_PACKAGE_INFO = 121,
    LAT_PACKAGE_PIECE = 122,
    LAT_PASSWORD_LOGIN = 123,
    LAT_BROKER_INFO = 124,
    LAT_BROKER_PIECE = 125,
    LAT_BACKUP_LIST = 141,
    LAT_NOTICE = 144,
    LAT_SERVER_INFO = 145,
    LAT_RXXM_LIST = 147,
    LAT_LOGIN_RECORD = 153,
};

// The requests of a run the login keeps asked ahead (measured over links of 30 ms round trips: bench/
// responsiveness_bench --latency 30). A host connection refuses a direct request while 8 are unanswered
// (CSendQueue::kMaxOutstanding, the connection's own rule for every caller), and the login's refused
// request stops it with "请求发送失败!": no run asks more ahead than that. Measured with that limit
// lifted, the full market's 100 base-data and 250 capital-change batches at 30 ms took 1.6 s with 8,
// 0.9-1.0 s with 16 and 0.9 s with 32 (0.8-1.0 s at 0 ms with 8), and with 4 1.4-1.7 times what 8 took.
constexpr int kLoginRequestsAhead = 8;

// The settings of one login (from connect.cfg) that choose which states run.
struct LoginDownloadOptions {
    std::string otherFileName;  // the broker file; "" none
    bool debugMode = false;
    bool noHoist = false;
    bool littleFlux = false;  // the information package is skipped
    float clientVersion = 5.57f;
    // The runs of requests (the code-table chunks, a file's pieces, the base-data and capital-change
    // batches) keep this many asked ahead of their answers (at most the connection's 8), so a link's
    // round trip is waited for once a window rather than once a request; 1 asks each after the answer
    // before. The answers are taken in the order they were asked, and the statuses, progress and files
    // are those of one request at a time.
    int requestsAhead = kLoginRequestsAhead;
};

// The server alert formulas of the login (200 entries, allocated once) and their count.
extern ServerAlertFormula ServerAlertFormulas[200];
extern int ServerAlertFormulaCount;

class CLoginDownload {
public:
    CLoginDownload(CHostCodec& codec, ILoginDownloadSite& site);
    ~CLoginDownload();
    CLoginDownload(const CLoginDownload&) = delete;
    CLoginDownload& operator=(const CLoginDownload&) = delete;

    // Forgets everything of an earlier pass; the host the stock files are tagged with, the user name
    // of the notice request and the user information text of the login record.
    void Reset(const LoginDownloadOptions& options, const std::string& hostAddress, int hostPort,
               const std::string& userName, const std::string& userInfo);

    // The request id of the dialog's next request.
    uint16_t NextRequestId();

    // One answer of either host, by the answer type it echoed. Types that are not the login's are
    // ignored.
    void OnAnswer(const HostAnswer& answer);

    // The stock file of the market is current for the host: 0 current, 1 not (the file is missing,
    // from another host, or of other data).
    int IsMarketFileCurrent(int market) const;

    // --- Exposed for the tests and the dialog ---
    int StockCount(int market) const { return m_market[market & 1].count; }
    int BaseDataTotal() const { return m_baseTotal; }
    int CapitalTotal() const { return m_capitalTotal; }
    bool Finished() const { return m_finished; }
    // The extended-market login is sent by the dialog after the link is up.
    int SendExtLogin(const char* user, const char* password);

private:
    struct MarketDownload {
        int32_t date = 0;
        int32_t value = 0;
        int count = 0;
        int received = 0;
        // The entries the host puts in a chunk (0 until an answer told), and the starts of the chunks
        // asked and not yet answered, in the order they were asked.
        int chunk = 0;
        std::deque<int> starts;
        std::vector<CodeTableEntry> raw;
        std::vector<STOCKRECORD> records;
    };
    struct FileDownload {
        std::string name;
        uint16_t pieceType = 0;
        const char* progressFormat = "";
        CFileTransfer transfer;
        // Pieces asked so far, and the pieces of the file: whole ones, then the short (maybe empty) last.
        int32_t piecesAsked = 0;
        int32_t piecesTaken = 0;
        int32_t pieces = 0;
    };
    struct Cursor {
        int market = 0;
        int index = 0;
    };

    // The next request's tag (the dialog's request id and the answer type); Send then takes the
    // builder's result: 1 sent and timed, 0 refused (the login is stopped with a status text).
    RequestTag Tag(uint16_t answerType);
    int Send(int kind, int built);

    // The states, by answer.
    void OnLoginAnswer(const HostAnswer& answer, uint16_t answerType);
    void OnServerInfo(const HostAnswer& answer);
    void OnBackupList(const HostAnswer& answer);
    void OnLoginRecord(const HostAnswer& answer);
    void OnFileInfo(const HostAnswer& answer, uint16_t answerType);
    void OnFilePiece(const HostAnswer& answer, uint16_t answerType);
    void OnRxxmList(const HostAnswer& answer);
    void OnAlertFormulas(const HostAnswer& answer);
    void OnNotice(const HostAnswer& answer);
    void OnPassInfo(const HostAnswer& answer);
    void OnStockCount(const HostAnswer& answer, int market);
    void OnCodeChunk(const HostAnswer& answer, int market);
    void OnBaseData(const HostAnswer& answer);
    void OnCapitalChanges(const HostAnswer& answer);
    void OnExtAnswer(const HostAnswer& answer, uint16_t answerType);

    // Steps between the states.
    void RequestLoginRecord();
    void RequestRxxmList();
    void RequestNotice();
    void RequestFile(const char* name, uint16_t infoType, const char* status);
    void AfterFile(uint16_t pieceType);
    void CodeTablesComplete();
    void AfterBlockFile();
    void DataBatches();
    // Keeps up to requestsAhead batches of base-data (base) or capital-change keys asked and not yet
    // answered: 1 while some are, 0 when every batch has been answered.
    int FillBatches(bool base);
    // The next batch of base-data (base) or capital-change keys: 1 sent, 0 none left.
    int RequestBatch(bool base);
    // The batch status line ("更新基本资料库 n%") at what has come so far.
    void BatchStatus(bool base);
    // Asks the file's next pieces until requestsAhead of them are unanswered or all are asked.
    void FillPieces();
    // Asks the market's next code-table chunks: one at a time until an answer told the host's chunk
    // size, then until requestsAhead are unanswered or the table is all asked.
    void FillCodeChunks(int market);
    // Requests of a run are still unanswered after an answer: the next answer is timed from now (the
    // dialog stops its reply timer at every answer).
    void AnswersStillDue();
    // requestsAhead within 1 and what the host connection takes unanswered.
    int RequestsAhead() const;
    // Another request of a run, with unanswered of it on their way, may go now.
    bool MayAskAhead(int unanswered);
    void AfterBaseData();
    // The base data's files ("base.dbf", then "Base.map") are written on a thread of their own while
    // the capital changes are asked for: on the full market they take a fifth of a second, which the
    // login dialog spent unable to answer. The thread touches only the records' base data and their
    // base-data versions, which nothing else reads or writes until it has been waited for.
    void StartBaseSave();
    // Waits for the base data's files: false when one of them could not be written (true when no
    // save was started).
    bool WaitBaseSave();
    // Walks the records from the cursor and collects up to limit keys whose version at offset is positive.
    int CollectKeys(Cursor& cursor, bool base, int limit, QuoteKey* keys);
    // The quote-host states are through: the stock files are stamped current and the dialog told.
    void Finish();
    void Stop(const char* status);
    void Cancel();

    // Files (net/login_files.cpp).
    bool WriteDownloadedFile();
    void BrokerFileWritten();
    // Writes the market's stock file with its companions. The header carries the host's data date
    // and value but no host address, so IsMarketFileCurrent holds only after StampMarketFiles.
    bool SaveMarketFiles(int market);
    // Puts the host's address and port into both stock files' headers.
    bool StampMarketFiles();
    void LoadDataMaps();
    bool SaveVersionMap(bool base, const std::string& path);
    int SaveBaseDbf(const std::string& path);
    // The first record of market 0, else of market 1, with the code.
    STOCKRECORD* FindRecord(const std::string& code);
    // The first record of market 0, else of market 1, with the code and a positive base-data version.
    STOCKRECORD* FindBaseDataDue(const std::string& code);

    CHostCodec& m_codec;
    ILoginDownloadSite& m_site;
    LoginDownloadOptions m_options;
    std::string m_hostAddress;
    int m_hostPort = 0;
    std::string m_userName;
    std::string m_userInfo;
    uint16_t m_requestCounter = 0;
    bool m_finished = false;
    bool m_stopped = false;
    // The stock files of this pass are written (unstamped); a step after them failed without
    // stopping the login (a file that could not be written), so they stay unstamped.
    bool m_tablesStored = false;
    bool m_incomplete = false;

    MarketDownload m_market[2];
    // The two tables' records by code, once the code tables are in.
    CStockCodeIndex m_codes;
    FileDownload m_file;
    Cursor m_baseCursor;
    Cursor m_capitalCursor;
    int m_baseTotal = 0;
    int m_capitalTotal = 0;
    int m_baseReceived = 0;
    int m_capitalReceived = 0;
    bool m_baseStarted = false;
    bool m_capitalStarted = false;
    int m_baseInFlight = 0;
    int m_capitalInFlight = 0;
    // The capital changes of every answer so far; gbbq is written once, when the last one has come.
    std::vector<StockEvents> m_capitalChanges;
    std::future<bool> m_baseSave;

    // The extended-market tables.
    int32_t m_extOffset = 0;
    int m_extCodeCount = 0;
    int m_extSessionCount = 0;
};

// Unpacks a package into folder through the ZIP reader's safe target paths; every entry name is
// checked before anything is written, and each file is written whole (temporary file, rename).
struct PackageContents {
    bool embwtCfg = false;
    bool newHostList = false;
    bool cloudCfg = false;
    int files = 0;
};
// false with a reason when the package cannot be read or names an entry outside the folder (then
// nothing is unpacked). A read-only file in the way loses its read-only attribute and is replaced.
bool ExtractZipPackage(const std::string& package, const std::string& folder, PackageContents* contents,
                       std::string* error);
// 1 when the name ends in ".zip" in any letter case, else 0.
int IsZipFileName(const char* name);

// The local copy of a host's file is current: it has the announced length and, when the host sent a
// digest (flag 1 and a text), the MD5 of its content matches that text (the host's letter case or not).
bool LocalCopyIsCurrent(const std::string& path, int32_t length, int digestFlag, const char* digest);
