// CPopularityDlg ("在线人气", modeless): the quote host's four rankings of its users' attention (at most
// 80 stocks each), the users online and today's total, and an explanation page. A ranking can be saved
// as a block and a stock opened from it. The main frame makes it once per opening and hands it the
// answers of window id 10; its close goes to the frame as the closing notice 0xA7.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/framework.h"
#include "net/logic/answer_sinks.h"
#include "options/logic/popularity_rules.h"

class CHostCodec;
struct HostAnswer;
struct PopularityAnswer;

constexpr uint16_t kPopularityAnswerType = 140;
// The closing notice to the parent (WM_NCMBUTTONDOWN's number; wParam the dialog's window).
constexpr UINT kPopularityClosedNotice = 0xA7;

// What the dialog asks of the application.
class IPopularityHost {
public:
    // The block chooser in choose mode: 0 self-selected, 1 condition stocks, 2 + k user block k; -3 none.
    virtual int ChooseBlock(CWnd* parent) = 0;
    // Asks before a block that holds stocks is emptied: true when the block may be written.
    virtual bool MayEmptyBlock(int blockNumber) = 0;
    virtual std::string BlockFilePath(int blockNumber) = 0;
    // Code, name and block key ("%d%s" or "%d#%s") of a stock index; false for none.
    virtual bool DescribeStock(int stockIndex, std::string* code, std::string* name, std::string* key) = 0;
    virtual void ShowStock(int stockIndex) = 0;
    // The client runs in user-station mode: the host's name is not shown.
    virtual bool StationMode() = 0;

protected:
    ~IPopularityHost() = default;
};

// One ranking as the dialog keeps it.
struct PopularityRanking {
    int count = 0;
    int16_t stocks[kPopularityRoom] = {};
    uint32_t values[kPopularityRoom] = {};
};

class CPopularityDlg : public CDialog, public IAnswerTaker {
    FW_DECLARE_MESSAGE_MAP()
public:
    // The dialog takes the answers of its window id from `answers` while its window lives.
    CPopularityDlg(CWnd* parent, CHostCodec& codec, IPopularityHost& host, CAnswerSinks& answers);
    ~CPopularityDlg() override;

    BOOL CreateModeless(CWnd* parent);
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    // "存为板块".
    void OnOK() override;
    // "关闭": the closing notice to the parent, which destroys the dialog.
    void OnCancel() override;

    // An answer of the quote host: only the one to the dialog's request.
    void TakeAnswer(const HostAnswer& answer) override;
    // What a parsed answer shows (the users, the time, the four rankings).
    void ShowAnswer(int online, int today, int statisticsSeconds, const std::string& hostName,
                    const PopularityRanking (&rankings)[kPopularityRankings]);
    void ShowTab(int tab);
    int CurrentTab() const { return m_tab; }
    const PopularityRanking& Ranking(int tab) const { return m_rankings[tab]; }
    uint16_t LastRequestId() const { return m_lastId; }
    CListCtrl& List() { return m_list; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnListDoubleClick(NMHDR* header, LRESULT* result);
    void OnAnalyse();
    LRESULT OnServerAnswer(WPARAM kind, LPARAM answer);

private:
    void SaveAsBlock();
    void FreeText();

    CHostCodec& m_codec;
    IPopularityHost& m_host;
    CTabCtrl m_tabs;
    CListCtrl m_list;
    uint16_t m_lastId = 0;
    PopularityRanking m_rankings[kPopularityRankings];
    char* m_text = nullptr;
    int m_tab = 0;
    CAnswerSinks& m_sinks;
    CAnswerSinks::Registration m_answers;
};
