// The states of the login-time download, in the order of a full login.
#include "net/login_download.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "net/window_ids.h"
#include "core/logic/app_state.h"
#include "core/message_box.h"
#include "core/ext_market.h"
#include "core/small_settings.h"
#include "net/logic/ext_codec.h"
#include "net/logic/quote_codec.h"
#include "net/logic/request_id.h"
#include "net/logic/send_queue.h"

// OnAlertFormulas fills this with at most 200 entries. Only the first ServerAlertFormulaCount of
// them belong to the latest answer.
ServerAlertFormula ServerAlertFormulas[200];
int ServerAlertFormulaCount = 0;

namespace {

// A market reported with fewer stocks than this counts as bad host data, and the login is
// cancelled.
const int kMinimumStocks = 100;
// Stocks asked for in one request. RequestBatch sizes its key array by the base batch and uses it
// for both kinds, so the capital batch must not grow larger than this one.
const int kBaseBatch = 50;
const int kCapitalBatch = 20;
// Rows asked for in one page of the extended-market tables. A page that comes back shorter ends
// its table.
const uint16_t kExtPage = 200;

const char kTextRefused[] = "请求被拒绝!";
const char kTextConnectFailed[] = "连接失败!";
const char kTextServiceRefused[] =
    "主站拒绝提供服务!可能原因:\n1.你用的是测试版，请下载正式版 \n2.主站端太忙 \n3.其它原因 \n请检查通讯设置.";
const char kTextRxxm[] = "提取远程消息配置...";
const char kTextSzData[] = "传输深圳初始化数据";
const char kTextShData[] = "传输上海初始化数据";
const char kTextBadCodeTable[] = "代码表数据有问题!";
const char kTextBadPiece[] = "下载文件出错:主站发来的数据与其所报的长度不符!";
const char kTextBadPackage[] = "信息包不能解开,已放弃:";
const char kTextSendFailed[] = "请求发送失败!";
const char kTextStoreFailed[] = "数据存盘失败!\n请确认运行目录有没有读写权限或磁盘空间是否足够,"
                                "\n可能病毒将磁盘文件损坏,\n必要时请用数据维护工具清除缓存。";

bool NameIs(const std::string& a, const char* b) { return _stricmp(a.c_str(), b) == 0; }

}  // namespace

CLoginDownload::CLoginDownload(CHostCodec& codec, ILoginDownloadSite& site) : m_codec(codec), m_site(site) {}

// The save running in the background holds this object's pointer, so the object may not go before
// it has ended.
CLoginDownload::~CLoginDownload() { WaitBaseSave(); }

void CLoginDownload::Reset(const LoginDownloadOptions& options, const std::string& hostAddress, int hostPort,
                           const std::string& userName, const std::string& userInfo)
{
    m_options = options;
    m_hostAddress = hostAddress;
    m_hostPort = hostPort;
    m_userName = userName;
    m_userInfo = userInfo;
    // The records the save of an earlier pass writes from are about to go.
    WaitBaseSave();
    m_finished = false;
    m_stopped = false;
    m_tablesStored = false;
    m_incomplete = false;
    for (MarketDownload& m : m_market) m = MarketDownload();
    m_codes.Clear();
    m_file = FileDownload();
    m_baseCursor = Cursor();
    m_capitalCursor = Cursor();
    m_baseTotal = m_capitalTotal = m_baseReceived = m_capitalReceived = 0;
    m_baseStarted = m_capitalStarted = false;
    m_baseInFlight = m_capitalInFlight = 0;
    m_extOffset = 0;
    m_extCodeCount = m_extSessionCount = 0;
}

uint16_t CLoginDownload::NextRequestId() { return MakeRequestId(&m_requestCounter, WID_LOGIN_DIALOG); }

// The answer type given here is what OnAnswer later dispatches on, so it has to match the request
// it is sent with.
RequestTag CLoginDownload::Tag(uint16_t answerType) { return RequestTag{NextRequestId(), answerType, 1}; }

// Takes the result of a codec request. Zero means that it did not go out, and the whole login
// stops; loops that send several requests therefore test m_stopped on each round.
int CLoginDownload::Send(int kind, int built)
{
    if (!built) {
        Stop(kTextSendFailed);
        return 0;
    }
    m_site.AnswerDue(kind);
    return 1;
}

void CLoginDownload::Finish()
{
    // The stock files were written without the host's stamp: only now that every download of the
    // login is through do they count as current, so a login cut short is done again next time.
    if (!WaitBaseSave()) m_incomplete = true;
    // A failed save or file write leaves the stamp off without a word here, and the login still
    // ends as done. The message is only for a stamp that itself fails.
    if (m_tablesStored && !m_incomplete && !StampMarketFiles()) m_site.Message(kTextStoreFailed, MBX_INFORMATION);
    m_finished = true;
    m_site.QuoteLoginDone();
}

// A null status keeps the text already on the status line. Otherwise the text is used before this
// returns, so callers may pass a local buffer.
void CLoginDownload::Stop(const char* status)
{
    m_stopped = true;
    m_file.transfer.Clear();
    if (status) m_site.SetStatusText(status);
    m_site.StopLogin();
}

// Unlike Stop, this leaves the status line alone: its callers here have already shown a message
// box with the reason.
void CLoginDownload::Cancel()
{
    m_stopped = true;
    m_site.CancelLogin();
}

void CLoginDownload::OnAnswer(const HostAnswer& answer)
{
    // With several requests asked ahead, answers can still arrive after a stop; they are dropped
    // here for both hosts.
    if (m_stopped) return;
    const uint16_t answerType = answer.header.answerType;
    // The extended-market steps announce their next answer themselves, so they leave before the
    // quote host's bookkeeping at the end.
    if (answer.kind == kExtMarketHost) {
        OnExtAnswer(answer, answerType);
        return;
    }
    // While base.dbf is written from the records, only capital changes are asked for: an answer of
    // an earlier step that comes now (a host that answers twice) would change the records under the
    // writer, or free them, and is not taken.
    if (m_baseSave.valid() && answerType != LAT_CAPITAL) return AnswersStillDue();
    switch (answerType) {
    case LAT_GUEST_LOGIN:
    case LAT_PASSWORD_LOGIN: OnLoginAnswer(answer, answerType); break;
    case LAT_SERVER_INFO: OnServerInfo(answer); break;
    case LAT_BACKUP_LIST: OnBackupList(answer); break;
    case LAT_LOGIN_RECORD: OnLoginRecord(answer); break;
    case LAT_BROKER_INFO:
    case LAT_BLOCK_INFO:
    case LAT_PACKAGE_INFO: OnFileInfo(answer, answerType); break;
    case LAT_BROKER_PIECE:
    case LAT_BLOCK_PIECE:
    case LAT_PACKAGE_PIECE: OnFilePiece(answer, answerType); break;
    case LAT_RXXM_LIST: OnRxxmList(answer); break;
    case LAT_ALERT_FORMULAS: OnAlertFormulas(answer); break;
    case LAT_NOTICE: OnNotice(answer); break;
    case LAT_PASS_INFO: OnPassInfo(answer); break;
    case LAT_SZ_COUNT: OnStockCount(answer, 0); break;
    case LAT_SH_COUNT: OnStockCount(answer, 1); break;
    case LAT_SZ_CODES: OnCodeChunk(answer, 0); break;
    case LAT_SH_CODES: OnCodeChunk(answer, 1); break;
    case LAT_BASE_DATA: OnBaseData(answer); break;
    case LAT_CAPITAL: OnCapitalChanges(answer); break;
    default: break;
    }
    AnswersStillDue();
}

static_assert(kLoginRequestsAhead <= CSendQueue::kMaxOutstanding, "the connection refuses what the login asks ahead");

int CLoginDownload::RequestsAhead() const
{
    // A window wider than the connection's limit would have its first request past the limit refused.
    return std::max(1, std::min(m_options.requestsAhead, CSendQueue::kMaxOutstanding));
}

bool CLoginDownload::MayAskAhead(int unanswered)
{
    // The first request of a run always goes, as when each waited for the answer before. Those asked
    // ahead go only while the connection takes them: with another request unanswered on the link the
    // login's last one would be refused, and the login stopped; the next answer sends it instead.
    return unanswered == 0 || (unanswered < RequestsAhead() && m_codec.RoomForRequests(kQuoteHost) > 0);
}

void CLoginDownload::AnswersStillDue()
{
    // A step that sends one request has announced its answer through Send. This covers the runs
    // asked ahead, where an answer may be handled without a new request while others are still to
    // come.
    if (!m_stopped && (m_baseInFlight > 0 || m_capitalInFlight > 0 || m_file.piecesAsked > m_file.piecesTaken ||
                       !m_market[0].starts.empty() || !m_market[1].starts.empty()))
        m_site.AnswerDue(kQuoteHost);
}

void CLoginDownload::OnLoginAnswer(const HostAnswer& answer, uint16_t answerType)
{
    if (answerType == LAT_GUEST_LOGIN) {
        if (!m_codec.IsLoginAccepted(answer)) return Stop(kTextRefused);
    } else {
        int status = 0;
        char text[49] = {};
        int32_t value = 0;
        // A status other than 0 refuses the login even when the answer parses. The host's own text
        // is preferred, and the fixed one serves when it sent none.
        if (!m_codec.ParseLoginAnswer(answer, &status, text, &value) || status != 0)
            return Stop(text[0] ? text : kTextRefused);
    }
    m_site.SetStatusText("初始化数据...");
    Send(kQuoteHost, m_codec.RequestServerInfo(Tag(LAT_SERVER_INFO), 0));
}

void CLoginDownload::OnServerInfo(const HostAnswer& answer)
{
    int status = 0;
    const int ok = m_codec.ParseServerInfo(answer, &m_market[0].date, &m_market[1].date, &m_market[0].value,
                                           &m_market[1].value, &status);
    // A readable answer with a nonzero status is a refusal by the host and gets the longer
    // explanation; an unreadable one only sets the status line. Stop(nullptr) keeps the text set
    // just before.
    if (ok && status) {
        m_site.SetStatusText(kTextConnectFailed);
        m_site.Message(kTextServiceRefused, MBX_INFORMATION);
        return Stop(nullptr);
    }
    if (!ok) return Stop(kTextConnectFailed);
    if (m_codec.GetServerInfo().hostListBackup) {
        m_site.SetStatusText("提取备份信息...");
        Send(kQuoteHost, m_codec.RequestFileChunk(Tag(LAT_BACKUP_LIST), "hostbak.ini", 0));
        return;
    }
    RequestLoginRecord();
}

void CLoginDownload::RequestLoginRecord()
{
    m_site.SetStatusText("提取通行证信息...");
    // The version goes as the bits of its float.
    int32_t version;
    // The bits are copied because a plain conversion would change the value: 1.5 would go out as 1
    // instead of 0x3FC00000.
    std::memcpy(&version, &m_options.clientVersion, sizeof version);
    Send(kQuoteHost, m_codec.RequestLoginRecord(Tag(LAT_LOGIN_RECORD), m_userInfo.c_str(), version));
}

void CLoginDownload::OnLoginRecord(const HostAnswer& answer)
{
    // With noHoist the answer is not looked at, so a refusal in it does not end the login.
    if (!m_options.noHoist) {
        char text[256] = {};
        if (!m_codec.ParseLoginRecord(answer, text, sizeof text)) {
            const char* shown = text[0] ? text : kTextRefused;
            m_site.SetStatusText(shown);
            m_site.Message(shown, MBX_STOP);
            return Stop(nullptr);
        }
    }
    if (!m_options.otherFileName.empty() && !m_options.debugMode) {
        RequestFile(m_options.otherFileName.c_str(), LAT_BROKER_INFO, "更新券商信息文件...");
        return;
    }
    RequestRxxmList();
}

void CLoginDownload::RequestRxxmList()
{
    m_site.SetStatusText(kTextRxxm);
    Send(kQuoteHost, m_codec.RequestRxxmList(Tag(LAT_RXXM_LIST)));
}

void CLoginDownload::OnRxxmList(const HostAnswer& answer)
{
    m_codec.SaveRxxmList(answer);
    if (m_codec.HasCapability(HOSTCAP_SERVER_ALERTS)) {
        Send(kQuoteHost, m_codec.RequestServerAlertFormulas(Tag(LAT_ALERT_FORMULAS)));
        return;
    }
    RequestNotice();
}

void CLoginDownload::OnAlertFormulas(const HostAnswer& answer)
{
    const int n = m_codec.ParseServerAlertFormulas(answer, ServerAlertFormulas, 200);
    // A negative result becomes 0, so the count can be used as a loop bound at once.
    ServerAlertFormulaCount = n > 0 ? n : 0;
    LoadSrvWarnFlags(ServerAlertFormulas, ServerAlertFormulaCount);
    RequestNotice();
}

void CLoginDownload::RequestNotice() { Send(kQuoteHost, m_codec.RequestNotice(Tag(LAT_NOTICE), m_userName.c_str())); }

void CLoginDownload::OnNotice(const HostAnswer& answer)
{
    m_codec.ParseNotice(answer);
    m_site.SetStatusText("提取通告...");
    Send(kQuoteHost, m_codec.RequestPassInfo(Tag(LAT_PASS_INFO)));
}

void CLoginDownload::OnPassInfo(const HostAnswer& answer)
{
    m_codec.ParsePassInfo(answer);
    // A result of 0 for both markets ends the login here, without code tables, block files or data
    // batches. Nothing was stored by then, so there is no stamp to write and Finish is not needed.
    if (IsMarketFileCurrent(0) == 0 && IsMarketFileCurrent(1) == 0) {
        m_finished = true;
        m_site.QuoteLoginDone();
        return;
    }
    m_site.SetStatusText(kTextSzData);
    Send(kQuoteHost, m_codec.RequestStockCount(Tag(LAT_SZ_COUNT), 0, m_market[0].date));
}

void CLoginDownload::OnStockCount(const HostAnswer& answer, int market)
{
    const int count = m_codec.GetAnswerCount(answer);
    if (count < kMinimumStocks) {
        m_site.Message(market == 0 ? "深圳INF数据有问题!" : "上海初始化数据有问题!", MBX_STOP);
        return Cancel();
    }
    MarketDownload& m = m_market[market];
    m.count = count;
    m.received = 0;
    // Both arrays get their full size now, so each chunk is written straight to its place at
    // offset received and the conversion later finds a record for every entry.
    m.raw.assign(static_cast<size_t>(count), CodeTableEntry());
    m.records.assign(static_cast<size_t>(count), STOCKRECORD());
    m_site.StartProgress(count);
    m_site.SetStatusText(market == 0 ? kTextSzData : kTextShData);
    FillCodeChunks(market);
}

// Asks for as many chunks as the window allows. While the chunk size is unknown (0), just one
// request is out at a time. With 2500 stocks and a first answer of 1000, the next requests start
// at 1000 and 2000; 3000 is past the end and ends the loop.
void CLoginDownload::FillCodeChunks(int market)
{
    MarketDownload& m = m_market[market];
    // The next start follows the last chunk asked, not the last one received; otherwise a chunk
    // already on its way would be asked twice.
    int next = m.starts.empty() ? m.received : m.starts.back() + m.chunk;
    const auto mayAsk = [&] { return m.chunk > 0 ? MayAskAhead(static_cast<int>(m.starts.size())) : m.starts.empty(); };
    while (!m_stopped && next < m.count && mayAsk()) {
        m.starts.push_back(next);
        Send(kQuoteHost, m_codec.RequestCodeTable(Tag(market == 0 ? LAT_SZ_CODES : LAT_SH_CODES), market, next));
        next += m.chunk;
    }
}

void CLoginDownload::OnCodeChunk(const HostAnswer& answer, int market)
{
    MarketDownload& m = m_market[market];
    // An answer that nothing waits for is ignored: taking the front of an empty queue would be
    // undefined behaviour.
    if (m.count == 0 || m.starts.empty()) return;
    // Chunks asked ahead start where the host's chunks of the size it chose would: one that does not
    // start where the table stands (the host changed its size) is dropped, and the table is asked
    // again from there once those asked before are in.
    const int start = m.starts.front();
    m.starts.pop_front();
    if (start != m.received) {
        if (m.starts.empty()) FillCodeChunks(market);
        return;
    }
    // The room left bounds what the codec may write into raw, and also serves to check the
    // announced count before any entry is read.
    const int room = m.count - m.received;
    // A chunk that announces more entries than are left is a host out of step with its own count.
    if (m_codec.GetAnswerCount(answer) > room) return Stop(kTextBadCodeTable);
    const int n = m_codec.GetCodeTableChunk(answer, m.raw.data() + m.received, room);
    if (n < 0) return Stop(kTextBadCodeTable);
    m.received += n;
    // The first answer tells the host's chunk size; a chunk of another size short of the end leaves
    // the chunks asked after it out of step, and the next ones are asked one at a time again.
    m.chunk = m.chunk == 0 || n == m.chunk ? n : 0;
    m_site.SetProgress(m.received);
    char status[64];
    std::snprintf(status, sizeof status, "%s%3d%%", market == 0 ? kTextSzData : kTextShData,
                  static_cast<int>(static_cast<int64_t>(m.received) * 100 / m.count));
    m_site.SetStatusText(status);
    if (m.received < m.count) {
        FillCodeChunks(market);
        return;
    }
    // The markets are loaded one after the other: Shenzhen's table has to be whole before
    // Shanghai's count is asked for, and only Shanghai's last chunk leads on to the conversion.
    if (market == 0) {
        m_site.SetStatusText(kTextShData);
        Send(kQuoteHost, m_codec.RequestStockCount(Tag(LAT_SH_COUNT), 1, m_market[1].date));
        return;
    }
    CodeTablesComplete();
}

// Runs once both tables are whole, so the stock files are not written from a partly received
// market. Each record is converted first and then given its market; the code index is built from
// the finished records, and ParseBaseData uses it to find them.
void CLoginDownload::CodeTablesComplete()
{
    for (int market = 0; market < 2; ++market) {
        MarketDownload& m = m_market[market];
        for (int i = 0; i < m.count; ++i) {
            STOCKRECORD& r = m.records[static_cast<size_t>(i)];
            ConvertCodeTableEntry(m.raw[static_cast<size_t>(i)], &r);
            r.market = static_cast<uint8_t>(market);
            r.klass = 1;
        }
        m_codes.Build(market, m.records.data(), m.count);
    }
    if (!SaveMarketFiles(0) || !SaveMarketFiles(1)) {
        m_site.Message(kTextStoreFailed, MBX_INFORMATION);
        return Cancel();
    }
    m_tablesStored = true;
    LoadDataMaps();
    m_baseTotal = m_capitalTotal = 0;
    for (const MarketDownload& m : m_market)
        for (const STOCKRECORD& r : m.records) {
            // The same test as in CollectKeys, so each total is the number of stocks that the
            // batches will ask for. The comparison adds 1 or 0.
            m_baseTotal += r.codeTable25 > 0;
            m_capitalTotal += r.codeTable27 > 0;
        }
    // Debug mode ends here: the tables are stored and stamped, but no block file, package or batch
    // is asked for.
    if (m_options.debugMode) return Finish();
    RequestFile("block.dat", LAT_BLOCK_INFO, "更新概念板块股...");
}

void CLoginDownload::RequestFile(const char* name, uint16_t infoType, const char* status)
{
    m_site.SetStatusText(status);
    // A fresh state sets the counts of asked and taken pieces back to 0; those of the file before
    // would make FillPieces start at a wrong offset.
    m_file = FileDownload();
    m_file.name = name;
    Send(kQuoteHost, m_codec.RequestFileInfo(Tag(infoType), name));
}

void CLoginDownload::OnFileInfo(const HostAnswer& answer, uint16_t answerType)
{
    int digestFlag = 0;
    char digest[33] = {};
    const int32_t length = m_codec.ParseFileInfo(answer, &digestFlag, digest);
    // Relies on each piece type having the value right after its info type. Renumbering one of the
    // three pairs would send the pieces to the wrong step.
    const uint16_t pieceType = static_cast<uint16_t>(answerType + 1);
    // No length means that there is nothing to fetch. The login goes on as if the file were done,
    // after removing a local cloud.cfg if that was the file asked for.
    if (length <= 0) {
        if (answerType == LAT_BROKER_INFO && NameIs(m_options.otherFileName, "cloud.cfg"))
            DeleteFileA(UserFile(LiveState(), "cloud.cfg").c_str());
        return AfterFile(pieceType);
    }
    const std::string path = std::string(LiveState().userFolder) + m_file.name;
    // A current copy skips the transfer and what follows a written file, so a package already held
    // is not extracted again.
    if (LocalCopyIsCurrent(path, length, digestFlag, digest)) return AfterFile(pieceType);
    if (!m_file.transfer.Begin(length)) return Stop(kTextBadPiece);
    m_file.pieceType = pieceType;
    m_file.progressFormat = answerType == LAT_BLOCK_INFO     ? "更新概念板块股%3d%%"
                            : answerType == LAT_PACKAGE_INFO ? "更新信息文件%3d%%"
                                                             : "更新券商信息文件%3d%%";
    // Division drops the remainder, and the 1 added covers the partial last piece. A length of
    // exactly two pieces gives 3, the third starting at the end of the file; a length below one
    // piece gives 1.
    m_file.pieces = length / CFileTransfer::kPieceBytes + 1;
    m_site.StartProgress(length);
    FillPieces();
}

void CLoginDownload::FillPieces()
{
    while (!m_stopped && m_file.piecesAsked < m_file.pieces && MayAskAhead(m_file.piecesAsked - m_file.piecesTaken)) {
        // piecesAsked is both the count and the index of the next piece, so the offset is taken
        // before it is raised. The highest offset is not above the file's length and thus fits 32
        // bits.
        const int32_t offset = m_file.piecesAsked * CFileTransfer::kPieceBytes;
        ++m_file.piecesAsked;
        Send(kQuoteHost, m_codec.RequestFileChunk(Tag(m_file.pieceType), m_file.name.c_str(), offset));
    }
}

void CLoginDownload::OnFilePiece(const HostAnswer& answer, uint16_t answerType)
{
    CFileTransfer& transfer = m_file.transfer;
    // Pieces that come after the transfer was cleared, or that belong to another file, are ignored
    // and not counted as taken.
    if (!transfer.Active() || answerType != m_file.pieceType) return;
    // The pieces come in the order they were asked: each whole piece is the one the next offset names.
    ++m_file.piecesTaken;
    const CFileTransfer::Step step = transfer.TakePiece(m_codec, answer);
    // A bad piece, or a last one that leaves the file short of its announced length.
    if (step == CFileTransfer::Step::Bad) return Stop(kTextBadPiece);
    if (step == CFileTransfer::Step::More) {
        char status[64];
        // The product is computed in 64 bits: as a 32-bit int it would overflow once more than
        // 21,474,836 bytes had come.
        std::snprintf(status, sizeof status, m_file.progressFormat,
                      static_cast<int>(static_cast<int64_t>(transfer.Received()) * 100 / transfer.Length()));
        m_site.SetStatusText(status);
        m_site.SetProgress(transfer.Received());
        FillPieces();
        return;
    }
    const bool written = WriteDownloadedFile();
    transfer.Clear();
    if (!written) {
        // A failed write does not stop the login, but it keeps Finish from stamping the stock
        // files, so the download is done again next time.
        m_incomplete = true;
        m_site.Message("写盘错误!", MBX_EXCLAMATION);
    }
    if (answerType == LAT_BROKER_PIECE && written) BrokerFileWritten();
    // The handling of the broker file may have stopped the login; going on would send requests for
    // a login that has ended.
    if (m_stopped) return;
    if (answerType == LAT_PACKAGE_PIECE && written) {
        m_site.SetStatusText("正在处理信息文件...");
        PackageContents contents;
        std::string error;
        if (!ExtractZipPackage(std::string(LiveState().userFolder) + m_file.name, LiveState().userFolder, &contents,
                               &error)) {
            // A package that cannot be unpacked must not stay: at the next login it could pass as
            // the current copy, and its extraction would then be skipped.
            DeleteFileA((std::string(LiveState().userFolder) + m_file.name).c_str());
            return Stop((kTextBadPackage + error).c_str());
        }
    }
    AfterFile(answerType);
}

// Leads on to the step after a file, named by its piece type. It is reached after a download and
// also when the file was absent or current, so each file has one way on.
void CLoginDownload::AfterFile(uint16_t pieceType)
{
    switch (pieceType) {
    case LAT_BROKER_PIECE: RequestRxxmList(); break;
    case LAT_BLOCK_PIECE: AfterBlockFile(); break;
    case LAT_PACKAGE_PIECE: DataBatches(); break;
    default: break;
    }
}

void CLoginDownload::AfterBlockFile()
{
    if (m_options.littleFlux) return DataBatches();
    RequestFile("zhb.zip", LAT_PACKAGE_INFO, "更新信息文件...");
}

void CLoginDownload::DataBatches()
{
    // Capital changes are asked for here only when no stock needs base data. Otherwise the last
    // base answer starts them, through AfterBaseData.
    if (FillBatches(true)) return;
    if (FillBatches(false)) return;
    Finish();
}

// Gathers up to limit stocks that are due, Shenzhen's first and then Shanghai's, and returns how
// many. The cursor stays behind the last record looked at, so the next call goes on from there and
// no record is handed out twice in a pass. A result of 0 means that both tables are used up.
int CLoginDownload::CollectKeys(Cursor& cursor, bool base, int limit, QuoteKey* keys)
{
    int n = 0;
    while (cursor.market < 2 && n < limit) {
        MarketDownload& m = m_market[cursor.market];
        if (cursor.index >= m.count) {
            ++cursor.market;
            cursor.index = 0;
            continue;
        }
        const STOCKRECORD& r = m.records[static_cast<size_t>(cursor.index++)];
        // Only positive values are due. Zero and negative ones are passed over without using a
        // place in the batch.
        if ((base ? r.codeTable25 : r.codeTable27) <= 0) continue;
        keys[n].market = r.market;
        std::memcpy(keys[n].code, r.code, 6);
        keys[n].code[6] = 0;
        ++n;
    }
    return n;
}

int CLoginDownload::FillBatches(bool base)
{
    int& inFlight = base ? m_baseInFlight : m_capitalInFlight;
    while (!m_stopped && MayAskAhead(inFlight) && RequestBatch(base)) ++inFlight;
    // Tells whether batches are unanswered, not whether this call sent one. Since the first
    // request of a run may always go, 0 means that no stock is left to ask for, or that the login
    // has stopped.
    return inFlight > 0 ? 1 : 0;
}

void CLoginDownload::BatchStatus(bool base)
{
    const int total = base ? m_baseTotal : m_capitalTotal;
    const int received = base ? m_baseReceived : m_capitalReceived;
    char status[64];
    // A total of 0 shows 0% instead of dividing by zero.
    std::snprintf(status, sizeof status, base ? "更新基本资料库%3d%%" : "更新权息资料库%3d%%",
                  total ? static_cast<int>(static_cast<int64_t>(received) * 100 / total) : 0);
    m_site.SetStatusText(status);
}

int CLoginDownload::RequestBatch(bool base)
{
    QuoteKey keys[kBaseBatch];
    const int n = CollectKeys(base ? m_baseCursor : m_capitalCursor, base, base ? kBaseBatch : kCapitalBatch, keys);
    if (n == 0) return 0;
    // The status line tells what has come: it is set before the first batch and after each answer that
    // leaves batches to come, as when each batch was asked after the answer before.
    bool& started = base ? m_baseStarted : m_capitalStarted;
    if (!started) {
        started = true;
        m_site.StartProgress(base ? m_baseTotal : m_capitalTotal);
        BatchStatus(base);
    }
    const RequestTag tag = Tag(base ? LAT_BASE_DATA : LAT_CAPITAL);
    Send(kQuoteHost, base ? m_codec.RequestBaseData(tag, n, keys) : m_codec.RequestCapitalChanges(tag, n, keys));
    return 1;
}

void CLoginDownload::OnBaseData(const HostAnswer& answer)
{
    // The next batches are asked before this answer is read, so the host works on them meanwhile; a bad
    // answer stops the login and what comes after it is not read.
    if (m_baseInFlight > 0) --m_baseInFlight;
    // With 120 stocks due the batches hold 50, 50 and 20. The third answer brings the count in
    // flight to 0 and finds nothing more to ask, so more is false and the save begins.
    const bool more = FillBatches(true) != 0;
    const int n = m_codec.ParseBaseData(answer, m_market[0].count, m_market[1].count, m_market[0].records.data(),
                                        m_market[1].records.data(), &m_codes);
    if (n < 0) return Stop("基本资料数据有问题!");
    m_baseReceived += n;
    m_site.SetProgress(m_baseReceived);
    if (more) return BatchStatus(true);
    m_site.SetStatusText("正在将更新结果存盘...");
    StartBaseSave();
    AfterBaseData();
}

void CLoginDownload::StartBaseSave()
{
    WaitBaseSave();
    // The paths are worked out on this thread and copied into the task, so the writer does not
    // read the program's state for them. The version map is written only if base.dbf was.
    const std::string dbfPath = UserFile(LiveState(), "base.dbf");
    const std::string mapPath = UserFile(LiveState(), "Base.map");
    auto save = [this, dbfPath, mapPath] { return SaveBaseDbf(dbfPath) && SaveVersionMap(true, mapPath); };
    try {
        // The async policy makes the save start at once; under the default policy it could be put
        // off until WaitBaseSave asks for its result.
        m_baseSave = std::async(std::launch::async, save);
    } catch (const std::system_error&) {
        // No thread for it: the files are written now.
        std::promise<bool> done;
        // The finished result goes into a future as well, so WaitBaseSave and the test in OnAnswer
        // work the same with or without a thread.
        done.set_value(save());
        m_baseSave = done.get_future();
    }
}

bool CLoginDownload::WaitBaseSave()
{
    if (!m_baseSave.valid()) return true;
    // get() waits for the writer and empties the future. A failure is therefore reported once;
    // later calls return true, and OnAnswer takes all answer types again.
    return m_baseSave.get();
}

void CLoginDownload::AfterBaseData()
{
    // The capital batches go out while base.dbf may still be being written. If there are none,
    // Finish waits for the writer.
    if (FillBatches(false)) return;
    Finish();
}

void CLoginDownload::OnCapitalChanges(const HostAnswer& answer)
{
    // As with the base data, the next batches are asked before this answer is read.
    if (m_capitalInFlight > 0) --m_capitalInFlight;
    const bool more = FillBatches(false) != 0;
    int stocks = 0;
    // The changes of all batches gather in m_capitalChanges and are stored in one go after the
    // last, so a login stopped halfway leaves the store as it was.
    if (!m_codec.ParseCapitalChanges(answer, &m_capitalChanges, &stocks)) return Stop("权息资料库不能存盘!");
    m_capitalReceived += stocks;
    m_site.SetProgress(m_capitalReceived);
    if (more) return BatchStatus(false);
    // Every batch has come: the stocks are current once gbbq holds them.
    const bool stored = m_codec.StoreCapitalChanges(m_capitalChanges) != 0;
    m_capitalChanges.clear();
    if (!stored) return Stop("权息资料库不能存盘!");
    // Turning the value negative marks the stock as done and keeps its number: 12 becomes -12,
    // which CollectKeys passes over. It has to come before the version map is saved.
    for (MarketDownload& m : m_market)
        for (STOCKRECORD& r : m.records)
            if (r.codeTable27 > 0) r.codeTable27 = static_cast<int16_t>(-r.codeTable27);
    if (!SaveVersionMap(false, UserFile(LiveState(), "Gbbq.map"))) m_incomplete = true;
    Finish();
}

// --- The extended-market host ---

int CLoginDownload::SendExtLogin(const char* user, const char* password)
{
    m_extOffset = 0;
    const int built = m_codec.LoginExtMarket(Tag(LAT_EXT_LOGIN), user, password, 1, 0, 0);
    // A login request that could not be built is reported through the return value alone; the
    // quote login is not stopped.
    if (built) m_site.AnswerDue(kExtMarketHost);
    return built;
}

void CLoginDownload::OnExtAnswer(const HostAnswer& answer, uint16_t answerType)
{
    // A request that fails on this host ends only the extended login, as failed, where Send would
    // stop the quote login too.
    auto sendExt = [this](int built) {
        if (!built) return m_site.ExtLoginDone(false);
        m_site.AnswerDue(kExtMarketHost);
    };
    auto requestSessions = [&] {
        m_site.StartProgress(m_extSessionCount);
        m_extOffset = 0;
        sendExt(m_codec.RequestExtTable9202(Tag(LAT_EXT_SESSIONS), 0, kExtPage));
    };
    switch (answerType) {
    case LAT_EXT_LOGIN: {
        char text[256] = {};
        if (!m_codec.ParseExtMarketLogin(answer, text, sizeof text)) {
            m_site.SetStatusText(text);
            return m_site.ExtLoginDone(false);
        }
        m_site.SetStatusText("请求第三方市场服务...");
        sendExt(m_codec.RequestExtMarkets(Tag(LAT_EXT_MARKETS)));
        break;
    }
    case LAT_EXT_MARKETS:
        // From here on the login itself has been accepted, so a missing table still ends it as
        // successful.
        if (!m_codec.SaveExtMarkets(answer)) return m_site.ExtLoginDone(true);
        sendExt(m_codec.RequestExtServerInfo(Tag(LAT_EXT_SERVER_INFO)));
        break;
    case LAT_EXT_SERVER_INFO: {
        ExtServerInfo info;
        if (!m_codec.GetExtServerInfo(answer, &info)) return m_site.ExtLoginDone(true);
        LiveExtSide().codeListHeader = ExtServerInfoToHeader(info);
        CheckCodeListHeader();
        m_extCodeCount = LiveExtSide().codeListHeader.stockCount;
        m_extSessionCount = LiveExtSide().codeListHeader.sessionCount;
        m_site.SetStatusText("请求第三方市场商品信息...");
        // The code list comes first, and its last page goes on to the sessions if those are to be
        // reloaded too. With neither flag set nothing is fetched.
        if (LiveExtSide().reloadCodeList) {
            m_site.StartProgress(m_extCodeCount);
            m_extOffset = 0;
            sendExt(m_codec.RequestExtTable9205(Tag(LAT_EXT_CODE_LIST), 0, kExtPage));
        } else if (LiveExtSide().reloadSessions) {
            requestSessions();
        } else {
            m_site.ExtLoginDone(true);
        }
        break;
    }
    case LAT_EXT_CODE_LIST: {
        std::vector<CODELISTRECORD> rows(kExtPage);
        const int n = m_codec.GetExtTable64(answer, rows.data(), kExtPage);
        // The header goes in ahead of the first rows, even when the first page is empty; later
        // pages are only appended.
        if (m_extOffset == 0) WriteCodeListHeader();
        if (n > 0) AppendCodeList(n, rows.data());
        m_site.SetProgress(m_extOffset);
        // A full page means that more may follow. 450 rows come as 200, 200 and 50, asked at
        // offsets 0, 200 and 400; exactly 400 rows need a third, empty page to end. A failed page
        // ends the list like a short one.
        if (n >= kExtPage) {
            m_extOffset += n;
            sendExt(m_codec.RequestExtTable9205(Tag(LAT_EXT_CODE_LIST), m_extOffset, kExtPage));
        } else if (LiveExtSide().reloadSessions) {
            requestSessions();
        } else {
            m_site.ExtLoginDone(true);
        }
        break;
    }
    case LAT_EXT_SESSIONS: {
        std::vector<SESSIONRECORD> rows(kExtPage);
        const int n = m_codec.GetExtTable18(answer, rows.data(), kExtPage);
        if (n > 0) AppendSessionRecords(n, rows.data());
        // The sessions are paged by the same rule, and a short, empty or failed page completes the
        // extended login.
        if (n == kExtPage) {
            m_extOffset += kExtPage;
            m_site.SetProgress(m_extOffset);
            sendExt(m_codec.RequestExtTable9202(Tag(LAT_EXT_SESSIONS), m_extOffset, kExtPage));
        } else {
            m_site.ExtLoginDone(true);
        }
        break;
    }
    default: break;
    }
}
