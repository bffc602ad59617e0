// CDownloadDlg ("盘后数据下载", modal): fetches history from the quote host into the local market-data
// tree one stock at a time: today's quotes, day bars (with the composite index last once per window),
// extended day bars, five-minute bars, today's minute trend and the information texts. Each answer
// stores what came and sends the next request, so the whole download is a chain of answer handlers on
// the GUI thread. Its window takes the answers of window id 14 from the answer sinks while it lives.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/bar_files.h"
#include "framework/framework.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/request_id.h"
#include "options/logic/download_rules.h"

class CMarketSession;
#include "ui/tip_link_progress.h"

class CHostCodec;
struct HostAnswer;
struct STOCKRECORD;

// Answer types of the dialog's requests.
enum DownloadAnswerType : uint16_t {
    kDlDayQuotesAnswer = 133,
    kDlDayBarsAnswer = 135,
    kDlMinuteTrendAnswer = 137,
    kDlInfoSizeAnswer = 138,
    kDlInfoTextAnswer = 139,
    kDlExtDayBarsAnswer = 142,
    kDlFiveMinuteAnswer = 143,
    kDlInfoCategoriesAnswer = 157,
    kDlCategoryTextAnswer = 158,
};

// Flags of the download that other parts of the client read.
struct DownloadFlags {
    bool dayBarsFetched = false;  // a day-bar pass started: smart selection recalculates (and clears it)
    bool converting = false;      // today's bars are being built from the live quotes
};
DownloadFlags& TheDownloadFlags();

// What the dialog asks of the application.
class IDownloadHost {
public:
    virtual bool Online() = 0;
    // The download-running flag of the main frame; the frame clears it when the link is lost, and every
    // answer handler here returns at once while it is clear.
    virtual void SetDownloadRunning(bool on) = 0;
    virtual bool DownloadRunning() = 0;
    // The host's time of day as hours * 100 + minutes.
    virtual int ServerHhmm() = 0;
    // The last local day bar of the Shanghai composite index; the date from which the local five-minute
    // data is incomplete.
    virtual int LastLocalDayDate() = 0;
    virtual int FiveMinuteIncompleteFrom() = 0;
    // Login flag 0x40: the host allows five-minute downloads; connect.cfg HasExDay.
    virtual bool FiveMinuteAllowed() = 0;
    virtual bool HasExDay() = 0;
    // The information sources of the login answer; the chooser's answer (-1 Cancel).
    virtual std::vector<std::string> InfoSources() = 0;
    virtual int ChooseInfoSource(CWnd* parent, const std::vector<std::string>& names) = 0;
    // Category mode: user.ini F10Segment, the login flag 0x08 and the host's category service.
    virtual bool CategoryMode() = 0;
    // The login answer's information length code (pieces of 10,240 bytes when not 0).
    virtual int InfoLengthCode() = 0;
    // The stock picker: stock indices chosen (markets 0 and 1 only are kept by the dialog).
    virtual std::vector<int> PickStocks(CWnd* parent) = 0;
    // A download ended normally; todayIncluded: its day range ended today.
    virtual void DownloadFinished(bool todayIncluded) = 0;

protected:
    ~IDownloadHost() = default;
};

enum DownloadOutcome { DL_IDLE, DL_RUNNING, DL_DONE, DL_CANCELLED, DL_FAILED };

// A request whose answer has not come this long after it went (the link up, the answer lost) is sent once
// more; when the second one is not answered either, the download ends with kDownloadNoAnswer.
constexpr unsigned kDownloadAnswerDeadlineMs = 30000;
extern const char* const kDownloadNoAnswer;

class CDownloadDlg : public CDialog, public IAnswerTaker {
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kListRoom = 6000;

    // The dialog takes the answers of its window id from `answers` while its window lives; the bars it fetches
    // are those of the session's stock table, written into the session's folders.
    CDownloadDlg(CWnd* parent, CMarketSession& session, CHostCodec& codec, IDownloadHost& host, CAnswerSinks& answers);
    ~CDownloadDlg() override;

    int automatic = 0;  // set by AskDownloadData: tick day bars and start at once
    unsigned answerDeadlineMs = kDownloadAnswerDeadlineMs;
    // How long one slice of today's conversion writes bars before the dialog's messages have their turn
    // (at least one bar a slice).
    unsigned convertSliceMs = 30;

    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    // "开始下载" / "取消下载".
    void OnOK() override;
    // "关闭": ignored while a download runs online.
    void OnCancel() override;
    void TakeAnswer(const HostAnswer& answer) override;

    // For the caller and the tests.
    DownloadOutcome Outcome() const { return m_run.outcome; }
    DownloadPhase Phase() const { return m_phase; }
    bool Running() const { return m_run.running; }
    const std::vector<int>& List(int tab) const { return m_lists[tab]; }
    void SetList(int tab, const std::vector<int>& stocks);
    DateWindow DayRange() const { return m_dayRange; }
    DateWindow DayWindow() const { return m_run.dayWindow; }
    uint16_t LastRequestId() const { return m_lastId; }
    void ShowTab(int tab);
    int CurrentTab() const { return m_tab; }
    // Sets both date controls (tab 0 or 1 shown).
    void SetDates(int from, int to);
    CGradientProgress& Progress() { return m_progress; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnDayTick();
    void OnFiveMinuteTick();
    void OnAllStocksTick();
    void OnAddStocks();
    void OnRemoveStocks();
    LRESULT OnServerAnswer(WPARAM kind, LPARAM answer);
    void OnTimer(UINT_PTR id);

private:
    static constexpr UINT_PTR kAnswerDeadlineTimer = 1;
    // The next slice of today's conversion.
    static constexpr UINT_PTR kConvertTimer = 2;

    // --- the controls (download_dlg.cpp) ---
    void FillList();
    void FillAllStocks();
    void UpdateTabControls();
    void StoreDates();
    int DateOf(int id) const;
    void SetDateOf(int id, int date);
    bool Ticked(int id) const;
    void SetStatus(const std::string& text);
    void EnableForRun(bool running);
    DownloadChoice Choice() const;
    void Start();
    void AskCancel();
    void Stop(DownloadOutcome outcome, const char* status);
    void ReportBarErrors();

    // --- the phases (download_phases.cpp) ---
    void BeginPhase(DownloadPhase phase);
    void NextPhase();
    void RequestDayQuotes();
    void RequestBarsAt();
    void AfterBarAnswer();
    void ConvertToday();
    void ConvertSlice();
    bool WriteTodayBar(const STOCKRECORD& stock);
    void RequestTrend();
    void RequestInfo();
    void OnInfoAnswer(const HostAnswer& answer, uint16_t type);
    bool OpenInfoFile(const STOCKRECORD& stock, bool append);
    void CloseInfoFile();
    void Finish();
    // Sends a request (send gets its tag) and starts its answer deadline; the request is kept to be sent
    // again when the deadline passes.
    void Ask(uint16_t answerType, std::function<void(const RequestTag&)> send);
    RequestTag Tag(uint16_t answerType);
    STOCKRECORD* StockAt(int list, int position) const;
    int IndexStock() const;
    const std::vector<int>& PhaseList() const;
    void ShowProgress(const char* format);

    CMarketSession& m_session;
    CHostCodec& m_codec;
    IDownloadHost& m_host;
    CTabCtrl m_tabs;
    CListCtrl m_list;
    CGradientProgress m_progress;

    std::vector<int> m_lists[4];
    DateWindow m_dayRange, m_fiveRange;
    bool m_fiveRangeSet = false;
    bool m_dayRangeSet = false;
    uint16_t m_requestSeq = 0;
    uint16_t m_lastId = 0;
    int m_tab = 0;
    FILE* m_infoFile = nullptr;
    int m_categoryIndex = 0;
    int m_categoryCount = 0;
    bool m_infoSearching = true;  // plain mode: sizes first; category mode: search before fetch
    // What the status shows: its step's text, window and when it was drawn (ShowProgress).
    const char* m_shownFormat = nullptr;
    DateWindow m_shownWindow;
    uint64_t m_shownAt = 0;
    // What one download holds from its start to its end; Start begins each with a fresh one.
    struct RunState {
        bool running = false;
        DownloadOutcome outcome = DL_IDLE;
        DownloadChoice choice;
        DateWindow dayWindow, fiveWindow;  // the windows of day and five-minute bars being fetched
        bool endIsToday = false;           // the day range ended today
        bool categoryMode = false;
        int infoSource = 0;
        std::vector<uint8_t> infoWanted;
        std::vector<int32_t> infoAnnouncedSizes;  // plain mode: the host's size of each text of list 3
        int64_t infoOffset = 0;
        int position = 0;  // the place in the phase's list
        bool dayPassRan = false;
        bool indexPending = false;
        bool indexSkipped = false;  // the index of the list was passed over in this window: it comes last
        // The bar files of this run that could not be written: told once, when the run ends.
        BarFileErrors barErrors;
    };
    RunState m_run;
    DownloadPhase m_phase = PHASE_END;
    // The request waiting for its answer, and whether it went out a second time.
    std::function<void(const RequestTag&)> m_asked;
    uint16_t m_askedType = 0;
    bool m_askedAgain = false;
    CAnswerSinks& m_sinks;
    CAnswerSinks::Registration m_answers;
};
